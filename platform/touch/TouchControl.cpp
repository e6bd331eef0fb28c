/*
 * Tracks the one finger or mouse that holds an on-screen element. onPointerDown takes it and
 * releaseFinger drops it, both for a lift and for a disable, and each change is reported through
 * fingerChanged. Only the id is stored: position and motion are looked up in the current input on
 * each call.
 */
#include "platform/touch/TouchControl.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace touch {

namespace {
// Null when the finger is not among the current touches; callers turn that into no position or
// zero motion.
const engine::Touch* touchOf(int fingerId) {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}
} // namespace

void TouchControl::onPointerDown(const engine::PointerEvent& event) {
    // The first finger wins. A second one landing on a held control is ignored, and its lift does
    // not match `finger_`, so the hold goes on.
    if (finger_ || !isActiveAndEnabled())
        return;
    finger_ = event.pointerId;
    fingerChanged();
}

void TouchControl::onPointerUp(const engine::PointerEvent& event) {
    if (finger_ == event.pointerId)
        releaseFinger();
}

void TouchControl::releaseFinger() {
    if (!finger_)
        return;
    // Cleared before the callback, so an override of fingerChanged already sees finger() empty.
    finger_.reset();
    fingerChanged();
}

std::optional<glm::vec2> TouchControl::fingerPosition() const {
    if (!finger_)
        return std::nullopt;
    if (*finger_ == engine::PointerEvent::Mouse)
        return engine::Input::mousePosition();
    const engine::Touch* t = touchOf(*finger_);
    return t ? std::optional<glm::vec2>(t->position) : std::nullopt;
}

glm::vec2 TouchControl::fingerDelta() const {
    // A mouse hold has a position but reports no motion here.
    if (!finger_ || *finger_ == engine::PointerEvent::Mouse)
        return glm::vec2(0.0f);
    const engine::Touch* t = touchOf(*finger_);
    return t && t->phase != engine::Touch::Phase::Began ? t->deltaPosition : glm::vec2(0.0f);
}

std::optional<glm::vec2> TouchControl::screenCentre() const {
    if (auto frame = engine::UiRect::frameOf(entity()))
        return frame->box.centre();
    return std::nullopt;
}

float TouchControl::screenRadius() const {
    // A 200 by 120 px box gives 60. Without a frame the result is 0, so test it before dividing by
    // it.
    if (auto frame = engine::UiRect::frameOf(entity()))
        return std::min(frame->box.size().x, frame->box.size().y) * 0.5f;
    return 0.0f;
}

void TouchControl::onEnable() {
    if (everEnabled_)
        engine::Trace::record("touch", entity().path() + " on");
    everEnabled_ = true;
}

void TouchControl::onDisable() {
    releaseFinger();
    // Going away with its scene is no switch the player sees.
    if (!isDestroying() && !entity().isDestroying())
        engine::Trace::record("touch", entity().path() + " off");
}

} // namespace touch
