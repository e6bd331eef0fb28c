#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class Graphic;

// Which UI elements lie under a screen point. Candidates are the enabled graphics of active entities
// under an enabled canvas, that are raycast targets, whose box holds the point and that accept the hit
// there (an image's alpha threshold). Draw order decides which is on top: canvases by sort order (then
// creation), and within a canvas depth first, a parent below its children and earlier siblings below
// later ones. Graphics of one entity stack in the order they were added. Main thread only; the returned
// pointers live inside the current call.
class UiRaycaster {
public:
    // Topmost first. [Units: screen px, origin bottom-left]
    static std::vector<Graphic*> raycastAll(glm::vec2 screenPoint);
    // The topmost, or nullptr.
    static Graphic* raycast(glm::vec2 screenPoint);
};

} // namespace engine
