#include "engine/ui/Graphic.h"

namespace engine {

// The default hit shape: the whole box, whatever the point.
bool Graphic::acceptsHit(glm::vec2) const {
    return true;
}

} // namespace engine
