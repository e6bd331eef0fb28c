#pragma once

#include "engine/core/Component.h"

// A talking character's animation cycler: when it starts it sets the animator integer "talking_Id" of its
// object to `Anim_number`; Animchange() advances the number (from `totalanims`, or past it, back to 1;
// otherwise + 1) and sets the parameter again. Without an animator on its object: one error line per call.
class Play_Animation : public engine::Component {
public:
    static void registerType();

    int totalanims = 0;
    int Anim_number = 0;

    void Animchange();

protected:
    void onStart() override;

private:
    void apply();
};
