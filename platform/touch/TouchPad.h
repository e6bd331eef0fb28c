#pragma once

#include "platform/touch/TouchControl.h"

namespace touch {

// The look pad: its output is the motion of the finger holding it since the previous frame. With no
// finger on it, the virtual look axes (engine::Input::LookX, LookY) stand in for that motion. Disabled:
// nothing. [Units: screen px per frame]
class TouchPad : public TouchControl {
public:
    static void registerType();

    // Read live: this frame's input.
    glm::vec2 look() const;
    // A finger holds it (moving or resting), or the stand-in axes move, while it is enabled.
    bool touched() const;

    // Called every frame the pad is touched (see UseHooks).
    using UseHook = UseHooks<TouchPad>::Hook;
    static void addUseHook(UseHook hook) { UseHooks<TouchPad>::add(std::move(hook)); }

    TouchPad();

protected:
    void onUpdate() override;
};

} // namespace touch
