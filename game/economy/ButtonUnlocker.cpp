/*
 * Brings a mode button and its lock image in line with the saved unlock flag each time the
 * component is enabled. The flag is read again on every call, so UnlockButton can be repeated to
 * pick up a change.
 */
#include "game/economy/ButtonUnlocker.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/playerPref.h"

#include <fmt/format.h>

void ButtonUnlocker::onEnable() {
    playerPref::loadData();
    UnlockButton();
}

void ButtonUnlocker::UnlockButton() {
    // Each known type returns from its own case, so reaching the error below means that the stored
    // value matches none of them.
    switch (buttonType) {
    case UnlockType::None:
        return;
    case UnlockType::MiniLevelMode: {
        // A missing key reads as 0 and counts as locked, as does any value other than 1.
        const bool open = engine::Prefs::getInt("miniLevelModeUnlocked", 0) == 1;
        if (engine::Button* button = miniLevelModeBtn.get()) {
            button->setInteractable(open);
            engine::Trace::record("ui",
                                  "interactable " + button->entity().path() + (open ? " true" : " false"));
        }
        if (engine::Entity* lock = lockImage.get())
            lock->setActive(!open);
        if (open)
            OnMiniLevelUnlocked();
        return;
    }
    }
    engine::Log::error(
        fmt::format("ArgumentOutOfRangeException: ButtonUnlocker buttonType = {}", std::int32_t(buttonType)));
}

void ButtonUnlocker::OnMiniLevelUnlocked() {}

void ButtonUnlocker::registerType() {
    engine::Registry::add<ButtonUnlocker>("ButtonUnlocker")
        .field("buttonType", &ButtonUnlocker::buttonType)
        .field("miniLevelModeBtn", &ButtonUnlocker::miniLevelModeBtn)
        .field("lockImage", &ButtonUnlocker::lockImage);
}
