#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace kit {

// The kit's virtual buttons: interact, inventory and drop. A press (from a HUD button bound to one of the
// operations, or from the hub) holds for the frame it happens in and the next one, or until the
// interaction manager takes it, whichever comes first. Subscribes, while enabled, InteractButtonPressed to
// the hub's OnInteractButtonPressed and ShowInventory to OnShowInventoryBtn.
class InputManager : public engine::Component {
public:
    static void registerType();

    void InteractButtonPressed();
    void ShowInventory();
    void DropButtonPressed();

    // Takes a pending press: true once per press.
    bool takeInteract() { return take(interact_); }
    bool takeInventory() { return take(inventory_); }
    bool takeDrop() { return take(drop_); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static constexpr std::int64_t kNone = -10;
    static void press(std::int64_t& button);
    static bool take(std::int64_t& button);

    std::int64_t interact_ = kNone; // frame of the pending press
    std::int64_t inventory_ = kNone;
    std::int64_t drop_ = kNone;
};

} // namespace kit
