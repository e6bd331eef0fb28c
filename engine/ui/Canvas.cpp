#include "engine/ui/Canvas.h"

#include "engine/core/Assert.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/ui/Screen.h"

#include <algorithm>

namespace engine {

namespace {
// Disabling comes before destruction, so the list never holds a destroyed canvas.
std::vector<Canvas*> enabledList;
const bool canvasRegistered = (Reset::add([] { enabledList.clear(); }), true);
} // namespace

const std::vector<Canvas*>& Canvas::enabledCanvases() {
    return enabledList;
}

void Canvas::onEnable() {
    (void)canvasRegistered;
    enabledList.push_back(this);
}

void Canvas::onDisable() {
    std::erase(enabledList, this);
}

void Canvas::setReferenceSize(glm::vec2 size) {
    ENGINE_ASSERT(size.x > 0 && size.y > 0, "a canvas's reference size is positive");
    referenceSize_ = size;
}

float Canvas::scaleFactor() const {
    // Content may write a zero or negative size; such a canvas is laid out unscaled.
    if (referenceSize_.x <= 0 || referenceSize_.y <= 0)
        return 1.0f;
    return std::min(float(Screen::width()) / referenceSize_.x, float(Screen::height()) / referenceSize_.y);
}

UiBox Canvas::screenBox() const {
    return {{0.0f, 0.0f}, {float(Screen::width()), float(Screen::height())}};
}

void Canvas::registerType() {
    Registry::add<Canvas>("Canvas")
        .field("referenceSize", &Canvas::referenceSize_)
        .field("sortOrder", &Canvas::sortOrder_);
}

} // namespace engine
