#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>

// The wrong-direction warning overlay: a tinted full-screen image, a text and a sound that fade in while
// the player is in a wrong-direction zone and out once it has left. From its start, a loop steps the fade
// level once per frame by the previous frame's scaled duration: up by that over `totalFadeTime`, down by
// twice that, clamped to 0..1; the sound's volume and both alphas follow it (the colours otherwise keep
// what they had when the loop started). A frozen game freezes the fade.
//
// It destroys itself when EventsManager.OnLevelFailed is raised (listening while enabled).
//
// Trace (kind "route"): "overlay destroy" when it goes; "wrong true|false" when isPlayerWrong changes;
// "level <a>" when the fade level passes a tenth (0, 0.1 ... 1; the last one passed in that step).
class WrongDirectionUI : public engine::Component {
public:
    engine::Ref<engine::Image> fading;
    engine::Ref<engine::Text> alertTxt;
    engine::Ref<engine::AudioSource> mSource; // default: the overlay's own
    bool isPlayerWrong = false;
    float totalFadeTime = 10; // [Units: s] [Limit: > 0]
    bool stopFading = false;  // ends the fade loop at its next step

    // Ignored when the state does not change. A fade loop ended by stopFading starts again.
    void SetIsPlayerGoingWrong(bool _state);
    // Listener of EventsManager.OnLevelFailed: destroys the overlay at the end of the frame.
    void DestroyUI();

    float fadeLevel() const { return level_; } // 0..1

    // "WrongDirectionUI": the fields above; SetIsPlayerGoingWrong (bool) and DestroyUI as operations.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void startFadeLoop();
    engine::Task FadeLoop();
    void stepFade(float frameDuration);

    float level_ = 0;
    int tenth_ = 0;              // the last tenth the level passed
    std::uint64_t fadeLoop_ = 0; // the running loop's sequence
};
