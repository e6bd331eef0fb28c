/*
 * Saves the chosen character as 0 or 1 under a single preference key, so a later choice replaces
 * the earlier one; the component itself holds no state.
 */
#include "game/ui/PlayerSelection.h"

#include "engine/core/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"

void PlayerSelection::MaleSelected() {
    engine::Prefs::setInt(PrefKeys::CharacterSelected, 0);
}

void PlayerSelection::FemaleSelected() {
    engine::Prefs::setInt(PrefKeys::CharacterSelected, 1);
}

void PlayerSelection::registerType() {
    engine::Registry::add<PlayerSelection>("PlayerSelection")
        .operation("MaleSelected", &PlayerSelection::MaleSelected)
        .operation("FemaleSelected", &PlayerSelection::FemaleSelected);
}
