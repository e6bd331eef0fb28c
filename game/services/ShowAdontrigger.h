#pragma once

#include "engine/core/Component.h"

// An image interstitial (when one is ready) the first time an object tagged Tags::Player enters this
// trigger volume; then this object goes inactive, so it shows one ad at most.
class ShowAdontrigger : public engine::Component {
public:
    // "ShowAdontrigger", no fields; nothing to bind
    static void registerType();

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;

private:
    bool shown_ = false; // two colliders entering in one physics step still make one ad
};
