#pragma once

#include "engine/core/Component.h"

// Applies the music switch to the audio source of its own object (a music source other than the audio
// manager's): each time it is enabled, the source is muted exactly when the saved Music is not 1
// (reloading the saved-data cache first), and while enabled each AudioManager.MusicToggle mutes it
// (off) or unmutes it (on) at once. An object without an audio source is left alone.
class Audio : public engine::Component {
public:
    // "Audio"; no fields, no operations.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void apply(bool musicOn);
};
