#pragma once

#include "engine/core/Component.h"

// The character screen's choice, saved as int "CharacterSelected" (0 male, 1 female); nothing reads it.
class PlayerSelection : public engine::Component {
public:
    void MaleSelected();
    void FemaleSelected();

    // "PlayerSelection": MaleSelected, FemaleSelected as operations content may bind.
    static void registerType();
};
