#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

// The player's breathing: plays breathSounds[1] on mSource while the controller reports running, and
// silences it when the level ends either way. A playing loop is never restarted. With fewer than two
// clips it logs one error line naming its object when created and never breathes. Main thread only; the
// handlers are safe from inside any raise of the hub.
class PlayerSounds : public engine::Component {
public:
    std::vector<engine::AudioClipPtr> breathSounds; // index 1 is the breathing clip; set in content
    engine::Ref<engine::AudioSource> mSource;       // plays it; set in content

    // PlayerBreathingSoundEvent: (true, false) keeps the breathing playing; anything else stops it.
    void SetBreathSound(bool _canPlayer, bool _state);
    // OnLevelFailed, OnLevelCompleted.
    void StopBreathingSounds();

    // "PlayerSounds": breathSounds, mSource.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};
