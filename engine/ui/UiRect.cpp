/*
 * Works out where an element lies on the screen, from its own anchor, pivot, position and size or
 * from its layout group's slot. A frame, which is a screen box with a scale, starts at the nearest
 * canvas and is narrowed child by child down to the element. frameOf makes this walk and the
 * screen queries build on it, so without a canvas they have no frame to work from. Frames are not
 * stored here; each query walks the tree again.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

#include <vector>

namespace engine {

namespace {
// The frame holding `entity`'s pivot: its parent's frame (the element itself is laid out inside it).
std::optional<UiRect::Frame> parentFrameOf(const Entity& entity) {
    const Transform* parent = entity.transform().parent();
    if (!parent)
        return std::nullopt;
    return UiRect::frameOf(parent->entity());
}
} // namespace

UiRect::Frame UiRect::canvasFrame(const Canvas& canvas) {
    return {canvas.screenBox(), glm::vec2(canvas.scaleFactor())};
}

UiRect::Frame UiRect::childFrame(const Frame& parent, const Entity& child) {
    return childFrame(parent, child, child.getComponent<UiRect>());
}

UiRect::Frame UiRect::childFrame(const Frame& parent, const Entity& child, const UiRect* rect) {
    // An entity without a UiRect adds no layout of its own: its children are placed in the frame
    // it was given.
    if (!rect)
        return parent;
    return placed(parent, child, rect->placement(parent));
}

std::optional<UiRect::Frame> UiRect::frameOf(const Entity& entity) {
    // Up to the nearest canvas, then down again.
    std::vector<const Entity*> chain;
    const Entity* at = &entity;
    const Canvas* canvas = nullptr;
    while (at) {
        // The entity's own canvas counts too: the chain is then empty and the canvas frame is the
        // result.
        if ((canvas = at->getComponent<Canvas>()))
            break;
        chain.push_back(at);
        const Transform* parent = at->transform().parent();
        at = parent ? &parent->entity() : nullptr;
    }
    if (!canvas)
        return std::nullopt;
    Frame frame = canvasFrame(*canvas);
    // The chain runs from the element upwards, so it is read in reverse to place each parent
    // before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        frame = childFrame(frame, **it);
    return frame;
}

std::optional<UiBox> UiRect::screenBox() const {
    std::optional<Frame> frame = frameOf(entity());
    if (!frame)
        return std::nullopt;
    return frame->box;
}

LayoutGroup::Placement UiRect::placement(const Frame& parent) const {
    // A slot in a layout group takes precedence over the element's own fields.
    if (auto laidOut = LayoutGroup::placementOf(entity(), parent.innerSize()))
        return *laidOut;
    return {anchor_, pivot_, position_, size_};
}

glm::vec2 UiRect::screenPosition() const {
    std::optional<Frame> parent = parentFrameOf(entity());
    // With no parent frame, or on an entity that is itself a canvas, the stored position comes
    // back unconverted.
    if (!parent || entity().getComponent<Canvas>())
        return position_;
    const LayoutGroup::Placement at = placement(*parent);
    // With a parent box from (100, 50) of size (200, 100), anchor (0.5, 0.5), position (10, -10)
    // and scale 2, this gives (220, 80).
    return parent->box.min + at.anchor * parent->box.size() + at.position * parent->scale;
}

void UiRect::setScreenPosition(glm::vec2 screenPoint) {
    std::optional<Frame> parent = parentFrameOf(entity());
    if (!parent || entity().getComponent<Canvas>())
        return;
    const glm::vec2 anchorPoint = parent->box.min + anchor_ * parent->box.size();
    // A parent scaled to nothing leaves no room to move in.
    if (parent->scale.x == 0 || parent->scale.y == 0)
        return;
    // Undoes the sum in screenPosition: with the same numbers, (220, 80) less the anchor point
    // (200, 100) is (20, -20), and dividing by 2 gives (10, -10).
    position_ = (screenPoint - anchorPoint) / parent->scale;
}

std::optional<glm::vec2> UiRect::screenCentreOf(std::string_view path) {
    const Entity* entity = World::get().findByPath(path);
    if (!entity)
        return std::nullopt;
    std::optional<Frame> frame = frameOf(*entity);
    if (!frame)
        return std::nullopt;
    return frame->box.centre();
}

void UiRect::registerType() {
    Registry::add<UiRect>("UiRect")
        .field("anchor", &UiRect::anchor_)
        .field("pivot", &UiRect::pivot_)
        .field("position", &UiRect::position_)
        .field("size", &UiRect::size_);
}

} // namespace engine
