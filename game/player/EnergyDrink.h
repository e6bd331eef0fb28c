#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// A drink placed in a level: consuming it grants stamina, plays its sound and removes the drink once
// the sound has played. What lets the player consume it is level content (an interaction's event list).
// Main thread only; safe from inside any hook or event list (the drink goes at the end of a frame).
class EnergyDrink : public engine::Component {
public:
    engine::Ref<engine::AudioSource> mSource; // the source on the drink's own object, cached when created
    engine::AudioClipPtr consumeSound;        // set in content

    // Raises ConsumeEnegy(_amount), plays consumeSound and destroys the drink's object after the sound's
    // length. An amount of 0 or less is refused with one error line naming the drink: nothing is raised
    // and the drink stays. [Limit: > 0]
    void ConsumeEnergyDrink(int _amount);

    // "EnergyDrink": consumeSound; ConsumeEnergyDrink (int) for content to bind.
    static void registerType();

protected:
    void onCreate() override;
};
