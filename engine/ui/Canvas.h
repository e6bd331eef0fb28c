#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiBox.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// The root of a tree of UI elements. A canvas always covers the whole screen; its elements are laid out
// in canvas pixels, a rectangle of the reference size scaled uniformly to fit inside the screen (so one
// axis may show more than the reference). Canvases with a higher sort order draw, and take pointer
// hits, above lower ones; with equal orders the one enabled later is on top.
class Canvas : public Component {
public:
    glm::vec2 referenceSize() const { return referenceSize_; } // [Units: canvas px] default 1920 x 1080
    void setReferenceSize(glm::vec2 size);                     // [Limit: > 0 each]
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // Screen pixels per canvas pixel.
    float scaleFactor() const;
    // The whole screen. [Units: screen px]
    UiBox screenBox() const;

    // Enabled canvases of active entities, in the order they were enabled. Main thread only; valid until
    // a canvas is enabled or disabled.
    static const std::vector<Canvas*>& enabledCanvases();

    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec2 referenceSize_{1920.0f, 1080.0f};
    int sortOrder_ = 0;
};

} // namespace engine
