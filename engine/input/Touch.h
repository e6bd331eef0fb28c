#pragma once

#include <glm/vec2.hpp>

namespace engine {

// One finger on the screen during one frame. [Units: screen px, origin bottom-left, y up]
struct Touch {
    enum class Phase {
        Began,      // touched down since the previous frame
        Moved,      // moved since the previous frame
        Stationary, // resting
        Ended,      // lifted since the previous frame (last frame it is listed)
        Canceled,   // taken away by the system (last frame it is listed)
    };

    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; // since the previous frame
    Phase phase = Phase::Began;
};

} // namespace engine
