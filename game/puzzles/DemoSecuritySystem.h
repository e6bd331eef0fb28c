#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "platform/kit/Door.h"

#include <string>
#include <vector>

// A wall keypad: a four-digit code drawn when it starts (digits 0 to 8), typed with EnterDigit; a correct
// code unlocks `doorsToControl`, a wrong one shows the error light for `resultDuration` seconds.
// Trace: "keypad <entity> display <digits>" each time the display changes ("" when cleared).
// Main thread only; EnterDigit and ClearCode are safe from inside button callbacks and event lists.
class DemoSecuritySystem : public engine::Component {
public:
    std::vector<engine::Ref<kit::Door>> doorsToControl;
    std::vector<int> doorCode = std::vector<int>(4, 0); // exactly 4 entries
    engine::AudioClipPtr correctCodeSound;
    engine::AudioClipPtr incorrectCodeSound;
    engine::DataAsset<engine::Material> statusLightNeutral;
    engine::DataAsset<engine::Material> statusLightOkay;
    engine::DataAsset<engine::Material> statusLightError;
    engine::Ref<engine::AudioSource> securitySpeaker;
    int numberOfDigitsEntered = 0;                    // 0..4
    std::vector<int> digits = std::vector<int>(4, 0); // exactly 4 entries
    std::string digitCode;
    engine::Ref<engine::Text> displayText;
    engine::Ref<engine::MeshRenderer> statusLight;
    bool haveResult = false;
    float resultDuration = 1.5f; // [Units: s]
    float resultCounter = 0;     // [Units: s]
    bool isDoorUnlockATask = false;
    engine::EventList OnDoorUnlocked;
    engine::EventList OnWrongCodeEntered;

    // One key press. [Limit: 0..9] another digit is refused with one error line; the entry is unchanged.
    void EnterDigit(int nextDigit);
    void ClearCode();
    // Removes this component from the scene (at the end of the frame).
    void RemoveSecurity();

    // "DemoSecuritySystem": the fields above that content sets; EnterDigit (int), ClearCode, RemoveSecurity.
    static void registerType();

    DemoSecuritySystem() { wantHooks(engine::HookUpdate); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void RefreshCode();
    void refreshDisplay();
    void showDisplay(const std::string& text);
    void setLight(const engine::DataAsset<engine::Material>& material);
    void play(const engine::AudioClipPtr& clip);
};
