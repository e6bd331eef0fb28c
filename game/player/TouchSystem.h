#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

// Switches the first-person look by the first finger on the screen: while it rests the view stops
// turning ("StopRotating " in the log, every frame), while it moves the view turns ("Start rotating",
// every frame). A finger that begins, ends or is cancelled changes nothing. Acts on the kit's live player.
// Main thread only.
class TouchSystem : public engine::Component {
public:
    // Kept from the original layout; only xAngle and yAngle are written (0 at start), nothing reads them.
    glm::vec3 FirstPoint{0.0f};
    glm::vec3 SecondPoint{0.0f};
    float xAngle = 0;
    float yAngle = 0;
    float xAngleTemp = 0;
    float yAngleTemp = 0;
    float ymax = 0;
    float ymin = 0;

    // Writes the pointer position to the log. Nothing calls it; content may.
    void TouchPad();

    // "TouchSystem": the fields above; TouchPad for content to bind.
    static void registerType();

    TouchSystem();

protected:
    void onStart() override;
    void onUpdate() override;
};
