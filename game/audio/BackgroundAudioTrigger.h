#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

#include <string>

// A one-shot trigger volume that switches the background music: the first collider tagged `detectedTag`
// to enter raises currentBgMusicEvent(newBgClipID, startingTime, delay) and OnTriggerEntered, then the
// trigger's own object is destroyed (at the end of the frame; it ignores every later entry meanwhile).
// The volume needs a trigger collider, and the entering object a body, as every trigger does.
class BackgroundAudioTrigger : public engine::Component {
public:
    int newBgClipID = 0;     // track index
    float startingTime = 0;  // [Units: s] into the track
    float delay = 0.1f;      // [Units: s] fade duration
    std::string detectedTag; // the tag that fires the trigger
    engine::EventList OnTriggerEntered;

    // "BackgroundAudioTrigger": the five fields above.
    static void registerType();

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;

private:
    bool fired_ = false;
};
