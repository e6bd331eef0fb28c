#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"

// A countdown popup: while armed (`counter` 3 and `countercheck` set) it shows "3", "2", "1", "0" a second
// apart (scaled game time), then an image interstitial (when one is ready), hides `triggerpopup` and shows
// `CloseButton`. A countdown cut short (its object went inactive) re-arms when the object is enabled again.
//
// Trace: "countdown <path> <text>" for each count shown, <path> this component's object.
class CLoseAdbutton : public engine::Component {
public:
    CLoseAdbutton();

    engine::Ref<engine::Entity> CloseButton;  // shown after the interstitial
    float counter = 3;                        // the countdown starts while this is 3
    engine::Ref<engine::Text> countertext;    // the count shown
    engine::Ref<engine::Entity> triggerpopup; // hidden after the interstitial

    // Re-arms the countdown: it runs again from the next frame.
    void Changecounter();

    bool countercheck() const { return countercheck_; }

    // "CLoseAdbutton": the fields above; content may bind Changecounter.
    static void registerType();

protected:
    void onEnable() override;
    void onUpdate() override;

private:
    engine::Task countdown();
    void show(const char* count);

    bool countercheck_ = true;
    bool counting_ = false; // a countdown started and has not reached its end
};
