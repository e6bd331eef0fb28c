#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

// Switches the pause button on in the story scene: from the first frame while the active scene is build
// index 1, it shows `pausebutton` once and is done; in any other scene it never shows it.
//
// Trace (kind "ui"): "show <path> true" when it shows the button.
class TurnOnPause : public engine::Component {
public:
    static constexpr int StoryBuildIndex = 1;

    engine::Ref<engine::Entity> pausebutton;
    bool pausebool = false; // set when the component is created; cleared once the button is shown

    TurnOnPause();

    // "TurnOnPause": pausebutton as a content field.
    static void registerType();

protected:
    void onCreate() override;
    void onUpdate() override;
};
