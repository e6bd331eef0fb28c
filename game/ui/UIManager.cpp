/*
 * Switches the registered menu and popup panels, the top bar, the loading screen and the message
 * box, and carries out the button operations that content binds. A request hides the panels of its
 * kind, shows the entries whose Type matches and remembers the last match, which later steers
 * BackButtonClick and LoadAd. Popup requests also set the time scale, so they decide whether
 * scaled time runs. Calls through MenuScreens::hooks, filled in onCreate, reach the current
 * `instance`. The ads, audio and game managers are looked up at each use and skipped when absent.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/AddressOpener.h"
#include "engine/device/Application.h"
#include "game/audio/AudioManager.h"
#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/MenuScreens.h"
#include "game/flow/Singleton.h"
#include "game/flow/playerPref.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsEvents.h"
#include "game/ui/MessageBox.h"
#include "game/ui/MessageTexts.h"
#include "game/ui/RequirementCheck.h"
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

engine::Ref<UIManager> UIManager::instance;

namespace {
// Exists for its initialiser, which hands `instance` to Singleton::clearOnReset during static
// initialisation. Variables of one source file are initialised from top to bottom, so it stays
// below the definition of `instance`.
const bool uIManagerRegistered = Singleton::clearOnReset(UIManager::instance);

constexpr double BagReturnDelay = 2.0;     // [Units: s]
constexpr double FakeLoadingSeconds = 4.0; // [Units: s]
constexpr std::string_view HideInventoryBagPopupCall = "HideInventoryBagPopup";

// Uses the number behind `value` as an index into `names`. A value outside the table gives the
// number itself: with nine names, 12 reads "12" and -1 reads "-1". Such values can arrive because
// content sends plain ints (see registerType).
template <class E, std::size_t N>
std::string nameOf(E value, const std::array<std::string_view, N>& names) {
    const auto index = static_cast<std::int64_t>(value);
    if (index >= 0 && std::size_t(index) < N)
        return std::string(names[std::size_t(index)]);
    return std::to_string(index);
}

// "menu MainMenu", or "menu Dailyreward unregistered" when a value other than None showed nothing.
template <class E, std::size_t N>
void traceRequest(std::string_view kind, E value, bool shown, const std::array<std::string_view, N>& names) {
    const bool unregistered = !shown && value != E::None;
    engine::Trace::record(
        "ui", fmt::format("{} {}{}", kind, nameOf(value, names), unregistered ? " unregistered" : ""));
}

// A reference that yields no entity is skipped, so a registered entry without a panel still counts
// as a match in LoadMenu and LoadPopup.
void setActive(const engine::Ref<engine::Entity>& panel, bool active) {
    if (engine::Entity* e = panel.get())
        e->setActive(active);
}

AudioManager* audio() {
    return AudioManager::instance.get();
}

void design(std::string_view eventId) {
    analytics::Analytics::designEvent(eventId);
}
} // namespace

void UIManager::UIMenus::describe(engine::Fields<UIMenus>& f) {
    f("Name", &UIMenus::Name)("Menu", &UIMenus::Menu)("Type", &UIMenus::Type);
}

void UIManager::PopUp::describe(engine::Fields<PopUp>& f) {
    f("Name", &PopUp::Name)("Popup", &PopUp::Popup)("Type", &PopUp::Type);
}

void UIManager::onCreate() {
    (void)uIManagerRegistered;
    Singleton::persistent(instance, *this);
    // The hooks capture nothing and look up `instance` at each call. They do nothing while there
    // is no manager, and running this again from a later copy installs equivalent ones.
    MenuScreens::hooks = MenuScreens{[](bool active) {
                                         if (UIManager* ui = instance.get())
                                             ui->LoadLoadingScreen(active);
                                     },
                                     [](bool active) {
                                         if (UIManager* ui = instance.get())
                                             ui->ActiveDeavtiveTopBar(active);
                                     },
                                     [](Menus type) {
                                         if (UIManager* ui = instance.get())
                                             ui->LoadMenu(type);
                                     },
                                     [](Popups type) {
                                         if (UIManager* ui = instance.get())
                                             ui->LoadPopup(type);
                                     }};
    engine::Application::setCursorLock(engine::Application::CursorLock::None);
}

void UIManager::onStart() {
    engine::Application::setScreenNeverSleep(true);
    ActiveDeavtiveTopBar(true);
    playerPref::loadData();
}

void UIManager::LoadMenu(Menus type) {
    // Hiding is a pass of its own: if one panel is registered under two types, a single pass could
    // hide it again after the matching entry had shown it.
    for (const UIMenus& entry : _Menus)
        setActive(entry.Menu, false);
    bool shown = false;
    for (const UIMenus& entry : _Menus) {
        if (entry.Type != type)
            continue;
        setActive(entry.Menu, true);
        // Assigned only on a match, so after LoadMenu(Menus::None) the back button still goes by
        // the menu that was shown before.
        _currentMenu = entry;
        shown = true;
    }
    traceRequest("menu", type, shown, MenusNames);
}

void UIManager::LoadPopup(Popups ty) {
    for (const PopUp& entry : _Popups)
        setActive(entry.Popup, false);
    bool shown = false;
    for (const PopUp& entry : _Popups) {
        if (entry.Type != ty)
            continue;
        // Set before LoadAd, which takes no argument and decides by this field.
        _currentPopup = entry;
        setActive(entry.Popup, true);
        shown = true;
        LoadAd();
    }
    traceRequest("popup", ty, shown, PopupsNames);
    // The pause takes effect at once, so nothing is pending for another popup to cancel: it only has
    // to bring normal speed back. Without a pause panel on screen there is no way to resume, so time
    // freezes only when one shows.
    if (ty == Popups::Pause) {
        // Sent for the request itself, even when no panel shows. In that case the time scale also
        // stays as it was, frozen or not.
        design(AnalyticsEvents::PauseButtonClicked);
        if (shown)
            engine::Time::setTimeScale(0.0f);
    } else {
        engine::Time::setTimeScale(1.0f);
    }
}

// Sets a flag and nothing more, so running it once per matching HUD entry has no further effect.
// Other popups leave isPlaying as it is; it is not cleared here.
void UIManager::LoadAd() {
    if (_currentPopup.Type != Popups::HUD)
        return;
    if (GameManager* game = GameManager::instance.get())
        game->isPlaying = true;
}

void UIManager::DisplayMessageBox(MessageBoxType typ, std::string txt, bool yes, bool no, bool close,
                                  std::function<void()> OkPopup, std::function<void()> NoPopup,
                                  std::function<void()> ClosePopup) {
    engine::Entity* panel = Message.get();
    MessageBox* box = panel ? panel->getComponent<MessageBox>() : nullptr;
    if (!box) {
        // On this path the callbacks are dropped without being called, so a caller must not count
        // on getting an answer.
        engine::Log::error(
            fmt::format("UIManager: no message panel with a MessageBox; \"{}\" is not shown", txt));
        return;
    }
    panel->setActive(true);
    box->MessageDisplayText(typ, std::move(txt), yes, no, close, std::move(OkPopup), std::move(NoPopup),
                            std::move(ClosePopup));
}

void UIManager::BackButtonClick() {
    if (AudioManager* a = audio())
        a->BackButtonSound();
    // With LastMenu still at its default, the first press opens the main menu whatever menu is
    // current. If that menu is registered, it is then _currentMenu, and the second press asks the
    // quit question.
    if (LastMenu != Menus::None) {
        const Menus target = LastMenu;
        // Reset before LoadMenu runs, so a back click arriving while the target opens cannot use
        // the same target twice.
        LastMenu = Menus::None;
        LoadMenu(target);
        return;
    }
    // There is no default case: a Menus value that is not listed makes the back button do nothing
    // after its sound, so a new menu needs a case here.
    switch (_currentMenu.Type) {
    case Menus::None:
        return;
    case Menus::MainMenu:
        DisplayMessageBox(MessageBoxType::Quit, std::string(MessageTexts::Quit), true, true, false, {}, {},
                          {});
        return;
    case Menus::LevelSelection:
        LoadMenu(Menus::PlayerSelection);
        return;
    case Menus::MissionSelection:
    case Menus::PlayerSelection:
    case Menus::ModeSelection:
    case Menus::MainStore:
    case Menus::InApp:
    case Menus::Dailyreward:
        LoadMenu(Menus::MainMenu);
        return;
    }
}

void UIManager::ShowInventoryBagPopup() {
    // Opening the bag also sets the time scale to 1, so the scaled delay started below runs even
    // if time was frozen before.
    LoadPopup(Popups::Bag);
    if (AudioManager* a = audio())
        a->TapSound();
    HideInventoryBagWithDelay();
}

void UIManager::HideInventoryBagWithDelay() {
    // The delay stands still while the game is paused: with the pause popup opened 1.5 s after the
    // bag, the remaining 0.5 s runs once time moves again.
    invoke(HideInventoryBagPopupCall, BagReturnDelay, [this] { HideInventoryBagPopup(); });
}

// Does not check that the bag is still open. It goes through LoadPopup, so it replaces whichever
// popup is showing by then, sets the time scale to 1 and, with a HUD entry registered, marks the
// game as playing.
void UIManager::HideInventoryBagPopup() {
    LoadPopup(Popups::HUD);
    if (AudioManager* a = audio())
        a->TapSound();
}

void UIManager::LoadLoadingScreen(bool active) {
    setActive(LoadingScreen, active);
    // Records the request rather than the result: the line appears even when no loading screen is
    // set. The top bar below works the same way.
    engine::Trace::record("ui", active ? "loading on" : "loading off");
}

void UIManager::ActiveDeavtiveTopBar(bool value) {
    setActive(TopBar, value);
    engine::Trace::record("ui", value ? "topbar on" : "topbar off");
}

void UIManager::LoadMainMenu() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowImageInterstitial();
    design(AnalyticsEvents::HomeButtonClicked);
    // The scene change belongs to the game manager. Without one, the interstitial and the event
    // still happen but the player stays in the current scene.
    if (GameManager* game = GameManager::instance.get())
        game->LoadMainMenu(Menus::MainMenu);
}

void UIManager::LoadNextLevel() {
    LoadPopup(Popups::LevelRequirment);
    // Uses the level number as it stands and does not advance it, so it must already hold the
    // level to check when the button is pressed.
    RequirementCheck::run(Constant::CurrentSelectedLevel);
    design(AnalyticsEvents::NextLevelButtonClicked);
}

void UIManager::PlayerSelection_NextButton() {
    design(AnalyticsEvents::PlayButtonClicked);
    const GameManager* game = GameManager::instance.get();
    // Without a game manager the progress is read under Modes::MainMenu. The clamp below keeps the
    // result a valid index: with a TotalMission of 10, a saved 10 becomes 9 and a saved -3 becomes
    // 0.
    const Modes mode = game ? game->CurrentMode : Modes::MainMenu;
    // The level list reads the same key as a count of unlocked levels: "10" (all unlocked) is no index.
    Constant::CurrentSelectedLevel =
        std::clamp(LevelProgress::read(mode, LevelProgress::PlayDefault), 0, Constant::TotalMission - 1);
    // The level is stored before this point because the check below takes it from
    // Constant::CurrentSelectedLevel.
    LoadPopup(Popups::LevelRequirment);
    RequirementCheck::run(Constant::CurrentSelectedLevel);
}

void UIManager::RestartLevel() {
    design(AnalyticsEvents::RestartLevelButtonClicked);
    if (GameManager* game = GameManager::instance.get())
        game->Restart();
}

void UIManager::LevelFail() {
    LoadPopup(Popups::LevelFail);
}

// A coroutine: it has to be handed to startSequence, as the operation in registerType does, for
// the wait to be resumed.
engine::Task UIManager::ShowFakeLoadingScreen() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowImageInterstitial();
    LoadLoadingScreen(true);
    // Nothing is loaded during the wait. It counts scaled time, so a freeze keeps the loading
    // screen up for longer, and a sequence stopped here never reaches the line that hides it.
    co_await engine::wait(FakeLoadingSeconds);
    LoadLoadingScreen(false);
}

void UIManager::ShowRewardedAd() {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRewardedAd();
}

void UIManager::OpenLinks(std::string links) {
    if (AudioManager* a = audio())
        a->PopupSound();
    engine::AddressOpener::open(links);
}

// Shared by the three address buttons. The result of opening is not looked at, so the tap sound
// and the event follow in either case; the event counts clicks, not opened pages.
void UIManager::openAddress(const std::string& address, std::string_view designEvent) {
    engine::AddressOpener::open(address);
    if (AudioManager* a = audio())
        a->TapSound();
    design(designEvent);
}

void UIManager::OpenRateUs() {
    const AdsManager* ads = AdsManager::instance.get();
    // Without an ads manager an empty address is passed on instead of returning early, which keeps
    // the sound and the event. The temporary string lives until openAddress returns.
    openAddress(ads ? ads->AndroidAdData().RateUs : std::string(), AnalyticsEvents::RatesUsButtonClicked);
}

void UIManager::OpenMoreGames() {
    const AdsManager* ads = AdsManager::instance.get();
    openAddress(ads ? ads->AndroidAdData().MoreGames : std::string(),
                AnalyticsEvents::MoreGamesButtonClicked);
}

void UIManager::OpenPrivacy() {
    const AdsManager* ads = AdsManager::instance.get();
    openAddress(ads ? ads->AndroidAdData().PrivacyPolicy : std::string(),
                AnalyticsEvents::PrivacyButtonClicked);
}

void UIManager::registerType() {
    using engine::Argument;
    using engine::ArgumentKind;
    // The strings are the names by which content refers to fields and operations, so changing one
    // breaks content that uses it, while renaming a C++ member does not. The ints for LoadMenu and
    // LoadPopup are cast unchecked: a number that no entry has hides every panel of that kind, and
    // one beyond the names table is traced as, say, "menu 42 unregistered".
    engine::Registry::add<UIManager>("UIManager")
        .field("_Menus", &UIManager::_Menus)
        .field("_Popups", &UIManager::_Popups)
        .field("TopBar", &UIManager::TopBar)
        .field("LoadingScreen", &UIManager::LoadingScreen)
        .field("Message", &UIManager::Message)
        .field("LastMenu", &UIManager::LastMenu)
        .field("gameUiCanvas", &UIManager::gameUiCanvas)
        .field("Coin2xObject", &UIManager::Coin2xObject)
        .field("Spinner", &UIManager::Spinner)
        .operation("LoadMenu", ArgumentKind::Int,
                   [](UIManager& m, const Argument& a) { m.LoadMenu(static_cast<Menus>(std::get<int>(a))); })
        .operation(
            "LoadPopup", ArgumentKind::Int,
            [](UIManager& m, const Argument& a) { m.LoadPopup(static_cast<Popups>(std::get<int>(a))); })
        .operation("BackButtonClick", &UIManager::BackButtonClick)
        .operation("ShowInventoryBagPopup", &UIManager::ShowInventoryBagPopup)
        .operation("HideInventoryBagWithDelay", &UIManager::HideInventoryBagWithDelay)
        .operation("LoadLoadingScreen", &UIManager::LoadLoadingScreen)
        .operation("ActiveDeavtiveTopBar", &UIManager::ActiveDeavtiveTopBar)
        .operation("LoadMainMenu", &UIManager::LoadMainMenu)
        .operation("LoadNextLevel", &UIManager::LoadNextLevel)
        .operation("PlayerSelection_NextButton", &UIManager::PlayerSelection_NextButton)
        .operation("RestartLevel", &UIManager::RestartLevel)
        .operation("LevelFail", &UIManager::LevelFail)
        .operation("ShowFakeLoadingScreen", ArgumentKind::None,
                   [](UIManager& m, const Argument&) { m.startSequence(m.ShowFakeLoadingScreen()); })
        .operation("ShowRewardedAd", &UIManager::ShowRewardedAd)
        .operation("OpenLinks", &UIManager::OpenLinks)
        .operation("OpenRateUs", &UIManager::OpenRateUs)
        .operation("OpenMoreGames", &UIManager::OpenMoreGames)
        .operation("OpenPrivacy", &UIManager::OpenPrivacy);
}
