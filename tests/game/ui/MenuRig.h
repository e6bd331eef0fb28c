/*
 * Builds the managers' object for menu tests and offers lookups to ask which panels are showing.
 * The constructor adds the components, then creates one hidden panel per requested menu and popup
 * and registers it with the UI manager. Panels are named after the number of their enum value, and
 * the lookups rebuild that name to find them. The rig holds only references to objects that live
 * in the World, so it must not be used after the World is cleared.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Menus.h"
#include "game/flow/Popups.h"
#include "game/ui/LoadingMenu.h"
#include "game/ui/MessageBox.h"
#include "game/ui/UIManager.h"

#include <initializer_list>
#include <string>

// The persistent managers on one object, as the start-up scene has them: the game manager, the audio
// manager with its sounds, and the UI manager with one panel per menu and popup asked for, the top bar,
// the loading screen and the message box. Every panel sits below the managers' object and starts hidden.
struct MenuRig {
    // Members are initialised in this order, whatever the constructor's list says. `root` has to
    // stay first, because all the others are added to it or below it.
    engine::Entity& root;
    GameManager& game;
    AudioManager& audio;
    UIManager& ui;
    MessageBox& box;
    engine::Image& bar;

    static constexpr std::initializer_list<Menus> AllMenus = {
        Menus::MainMenu,        Menus::LevelSelection, Menus::MissionSelection,
        Menus::PlayerSelection, Menus::ModeSelection,  Menus::MainStore,
        Menus::InApp,           Menus::Dailyreward};
    static constexpr std::initializer_list<Popups> SomePopups = {
        Popups::Pause, Popups::Settings, Popups::LevelComplete,  Popups::LevelFail,
        Popups::HUD,   Popups::Bag,      Popups::LevelRequirment};

    // A test can pass shorter lists; a menu or popup left out gets no panel and no entry in the UI
    // manager.
    explicit MenuRig(std::initializer_list<Menus> menus = AllMenus,
                     std::initializer_list<Popups> popups = SomePopups)
        : root(world().createEntity("Managers")), game(root.addComponent<GameManager>()),
          audio(addAudio(root)), ui(root.addComponent<UIManager>()), box(addMessage(root)),
          bar(addLoading(root)) {
        for (Menus m : menus)
            ui._Menus.push_back({"menu", panel(std::string("Menu") + std::to_string(int(m))), m});
        for (Popups p : popups)
            ui._Popups.push_back({"popup", panel(std::string("Popup") + std::to_string(int(p))), p});
        ui.TopBar = &panel("TopBar");
        ui.Message = &box.entity();
        // The rig keeps only the bar, so the loading screen is reached as the bar's parent, which
        // addLoading() made it.
        ui.LoadingScreen = &bar.entity().transform().parent()->entity();
    }

    static engine::World& world() { return engine::World::get(); }

    // Returns a panel of that name if there is one, in whatever state it is, so a value listed
    // twice yields two entries that share one panel.
    engine::Entity& panel(const std::string& name) {
        if (engine::Entity* existing = world().findByPath("Managers/" + name))
            return *existing;
        engine::Entity& e = world().createEntity(name, &root);
        e.setActive(false);
        return e;
    }
    // Null when the menu wasn't asked for; shown() takes that as not showing.
    engine::Entity* menu(Menus m) { return world().findByPath("Managers/Menu" + std::to_string(int(m))); }
    engine::Entity* popup(Popups p) { return world().findByPath("Managers/Popup" + std::to_string(int(p))); }
    // Looks at the object's own switch and not at its parents, so a panel counts as shown even if
    // the managers' object is inactive.
    bool shown(engine::Entity* e) const { return e && e->activeSelf(); }
    bool shown(Menus m) { return shown(menu(m)); }
    bool shown(Popups p) { return shown(popup(p)); }
    // Counts entries and not distinct panels. Tests can use it to see that no second menu was left
    // open.
    int menusShown() {
        int n = 0;
        for (const auto& entry : ui._Menus)
            n += shown(entry.Menu.get()) ? 1 : 0;
        return n;
    }
    int popupsShown() {
        int n = 0;
        for (const auto& entry : ui._Popups)
            n += shown(entry.Popup.get()) ? 1 : 0;
        return n;
    }

private:
    // This helper and the two below are static because they run while the rig is still being
    // initialised, so they take `root` as an argument.
    static AudioManager& addAudio(engine::Entity& root) {
        root.addComponent<engine::AudioSource>();
        AudioManager& audio = root.addComponent<AudioManager>();
        audio.Tap_Sound = engine::AudioClip::create("Tap", 0.1);
        // The clip is called "Back" although the field is Play_Button, so a search by clip name
        // has to use "Back".
        audio.Play_Button = engine::AudioClip::create("Back", 0.1);
        audio.Popup_Sound = engine::AudioClip::create("Popup", 0.1);
        audio.Menu_Selection = engine::AudioClip::create("MenuSelection", 0.1);
        return audio;
    }
    static MessageBox& addMessage(engine::Entity& root) {
        engine::Entity& panel = world().createEntity("Message", &root);
        MessageBox& box = panel.addComponent<MessageBox>();
        box.MessageArea = &world().createEntity("Text", &panel).addComponent<engine::Text>();
        box.Yes = &world().createEntity("Yes", &panel);
        box.No = &world().createEntity("No", &panel);
        box.Close = &world().createEntity("Close", &panel);
        // Hidden last, after its text and buttons are in place; panel() hides its objects as soon
        // as they are created.
        panel.setActive(false);
        return box;
    }
    static engine::Image& addLoading(engine::Entity& root) {
        engine::Entity& screen = world().createEntity("LoadingScreen", &root);
        engine::Image& bar = world().createEntity("Bar", &screen).addComponent<engine::Image>();
        LoadingMenu& loading = screen.addComponent<LoadingMenu>();
        loading.loadingBar = &bar;
        screen.setActive(false);
        return bar;
    }
};
