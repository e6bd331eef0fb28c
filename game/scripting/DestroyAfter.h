#pragma once

#include "engine/core/Component.h"

// Each enabling schedules one step `Delay` seconds later; disabling cancels it, and the next enabling
// waits the whole delay again. The step hides the object (`HideOnly`) or destroys it. [Units: Delay s]
class DestroyAfter : public engine::Component {
public:
    static void registerType();

    float Delay = 0;
    bool HideOnly = false;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void step();
};
