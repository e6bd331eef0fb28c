#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Canvas.h"
#include "game/flow/Menus.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/Popups.h"

#include <functional>
#include <string>
#include <vector>

// Owns every full-screen menu and overlay popup, the top bar, the loading screen and the message box.
// Other components never show or hide these panels themselves: they ask for a Menus or Popups value, and
// exactly the panels registered for it (in `_Menus` / `_Popups`, set in content) are shown. A value with
// no registered panel hides everything of its kind and leaves the current entry as it was.
//
// Time: opening the Pause popup freezes scaled game time (time scale 0); opening any other popup, None
// included, restores normal speed (time scale 1), undoing a freeze set elsewhere too.
//
// Trace (kind "ui"): "menu <Type>" and "popup <Type>" for each request, with " unregistered" appended when
// a value other than None has no panel; "loading on|off" and "topbar on|off" when the loading screen or
// the top bar is shown or hidden. Design events of the buttons go straight to the analytics SDK.
//
// Persistent: lives from the first scene to the end of the run; the first manager created becomes
// `instance` and later copies destroy their own objects. Its panels must survive scene loads with it (they
// sit below its object). Every operation is safe from inside any hook, button click or message-box answer;
// main thread only.
class UIManager : public engine::Component {
public:
    // A menu panel and the value that shows it.
    struct UIMenus {
        std::string Name; // label only
        engine::Ref<engine::Entity> Menu;
        Menus Type = Menus::None;

        static void describe(engine::Fields<UIMenus>& f);
    };
    // A popup panel and the value that shows it.
    struct PopUp {
        std::string Name; // label only
        engine::Ref<engine::Entity> Popup;
        Popups Type = Popups::None;

        static void describe(engine::Fields<PopUp>& f);
    };

    // Empty until the first manager is created, and again once it is destroyed.
    static engine::Ref<UIManager> instance;

    std::vector<UIMenus> _Menus;
    std::vector<PopUp> _Popups;
    UIMenus _currentMenu; // the entry shown by the last LoadMenu that matched; Type None before any
    PopUp _currentPopup;  // the entry shown by the last LoadPopup that matched; Type None before any
    engine::Ref<engine::Entity> TopBar;
    engine::Ref<engine::Entity> LoadingScreen; // carries LoadingMenu
    engine::Ref<engine::Entity> Message;       // carries MessageBox
    // One-shot target of the back button, reset to None once used.
    Menus LastMenu = Menus::MainMenu;
    // Kept for the content; nothing here uses them.
    engine::Ref<engine::Canvas> gameUiCanvas;
    engine::Ref<engine::Entity> Coin2xObject;
    engine::Ref<engine::Entity> Spinner;

    // Hides every menu, then shows every entry of `type` (the last one becomes _currentMenu).
    void LoadMenu(Menus type);
    // Hides every popup, then shows every entry of `ty` (each becomes _currentPopup in turn and runs
    // LoadAd); then sets the time scale (see the class comment). Pause also sends its design event.
    void LoadPopup(Popups ty);
    // The HUD popup marks the game as playing.
    void LoadAd();
    // Shows the message panel with `txt` and exactly the buttons asked for; the callbacks (each may be
    // empty) answer it (see MessageBox). Without a MessageBox on the panel: one error line, nothing shown.
    void DisplayMessageBox(MessageBoxType typ, std::string txt, bool yes, bool no, bool close,
                           std::function<void()> OkPopup, std::function<void()> NoPopup,
                           std::function<void()> ClosePopup);
    // The back sound; then LastMenu once, else by the current menu: the quit question on the main menu,
    // the character screen from the level list, the main menu from any other menu, nothing without one.
    void BackButtonClick();
    // The bag popup and the tap sound, then a return to the HUD two seconds later. Each call schedules
    // its own return.
    void ShowInventoryBagPopup();
    // Schedules a return to the HUD popup in 2 s of scaled game time.
    void HideInventoryBagWithDelay();
    void LoadLoadingScreen(bool active);
    void ActiveDeavtiveTopBar(bool value);
    // The home button: an image interstitial, its design event, then the menu scene on the main menu.
    void LoadMainMenu();
    // The next-level button of the level-complete popup: opens the level-requirement popup and runs its
    // check on Constant::CurrentSelectedLevel (RequirementCheck).
    void LoadNextLevel();
    // The play button of the character screen: the level to play from the mode's saved progress (0 when
    // absent; limited to 0..TotalMission - 1), then the level-requirement popup and its check.
    void PlayerSelection_NextButton();
    // Its design event, then the game manager's restart.
    void RestartLevel();
    void LevelFail();
    // A sequence for startSequence(): an image interstitial and the loading screen for 4 s of scaled time.
    engine::Task ShowFakeLoadingScreen();
    void ShowRewardedAd();
    // The pop-up sound, then opens `links` in the browser: http and https only, one error line otherwise.
    void OpenLinks(std::string links);
    // Open the rate-us, more-games and privacy addresses of the ads configuration, with the tap sound and
    // their design events.
    void OpenRateUs();
    void OpenMoreGames();
    void OpenPrivacy();

    // "UIManager": the fields above as content fields; every operation but DisplayMessageBox as one
    // content may bind (LoadMenu and LoadPopup take the value as an int).
    static void registerType();

protected:
    void onCreate() override;
    void onStart() override;

private:
    void HideInventoryBagPopup();
    void openAddress(const std::string& address, std::string_view designEvent);
};
