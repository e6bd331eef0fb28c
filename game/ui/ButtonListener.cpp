/*
 * Turns button clicks into calls on the UI, audio and ads managers, each looked up at click time.
 * The menu or popup to load comes from the component's own fields, so one type serves many
 * buttons.
 */
#include "game/ui/ButtonListener.h"

#include "engine/core/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIManager.h"

namespace {
void tapSound() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->TapSound();
}
} // namespace

void ButtonListener::MenuClick() {
    if (UIManager* ui = UIManager::instance.get())
        ui->LoadMenu(MenuType);
    // Outside the check, so the tap still sounds when there is no UI manager.
    tapSound();
}

void ButtonListener::PopupClick() {
    if (UIManager* ui = UIManager::instance.get())
        ui->LoadPopup(PopupType);
    tapSound();
}

void ButtonListener::OnSkipClick() {
    if (AdsManager* ads = AdsManager::live())
        ads->ShowVideoInterstitial();
}

void ButtonListener::registerType() {
    engine::Registry::add<ButtonListener>("ButtonListener")
        .field("MenuType", &ButtonListener::MenuType)
        .field("PopupType", &ButtonListener::PopupType)
        .operation("MenuClick", &ButtonListener::MenuClick)
        .operation("PopupClick", &ButtonListener::PopupClick)
        .operation("OnSkipClick", &ButtonListener::OnSkipClick);
}
