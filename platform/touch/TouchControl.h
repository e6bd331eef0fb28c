#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace touch {

// An on-screen control on a canvas element (the element needs a raycast-target graphic to be hit). A
// finger that goes down on the element drives the control until it is lifted, wherever it moves. The
// control gives nothing while disabled (component off or entity inactive): a held finger is let go when
// it is switched off. Switching a control off, and on again, traces "touch <path> off" and "touch <path>
// on" (not its first enabling, nor its going away with its object).
//
// Scripted holds: with no finger on it, a control reads the virtual input its subclass names (the move
// and look axes, a virtual button), so a scenario works it as a finger would.
class TouchControl : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler {
public:
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

    // The finger holding the control, if any (a touch's finger id, or PointerEvent::Mouse).
    std::optional<int> finger() const { return finger_; }
    // Where that finger is this frame. [Units: screen px]
    std::optional<glm::vec2> fingerPosition() const;
    // How far it moved since the previous frame; 0 in the frame it went down. [Units: screen px]
    glm::vec2 fingerDelta() const;
    // Element box on the screen; nullopt under no canvas.
    std::optional<glm::vec2> screenCentre() const;
    float screenRadius() const; // half the smaller side of the box [Units: screen px]

protected:
    void onEnable() override;
    void onDisable() override;
    // A finger took the control, or let go of it (lifted, cancelled, or the control was switched off).
    virtual void fingerChanged() {}
    void releaseFinger();

private:
    std::optional<int> finger_;
    bool everEnabled_ = false;
};

// The use hooks of one control type, called in the order added from the control's every-frame hook. For
// whoever watches the controls (the game's tutorial); program wiring, added once when the game registers,
// kept across resets. A hook may change anything but must not add hooks.
template <class Control>
class UseHooks {
public:
    using Hook = std::function<void(Control&)>;
    static void add(Hook hook) { list().push_back(std::move(hook)); }
    static void run(Control& control) {
        for (const Hook& hook : list())
            hook(control);
    }

private:
    static std::vector<Hook>& list() {
        static std::vector<Hook> hooks;
        return hooks;
    }
};

} // namespace touch
