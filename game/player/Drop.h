#pragma once

#include "engine/core/Component.h"
#include "engine/ui/DropHandler.h"
#include "game/player/SlotType.h"

#include <cstdint>
#include <string>

// A slot of the inventory screen: takes a dragged item icon when empty (the icon's Drag). A move saves the
// source entry (cleared), then the target entry (the icon's name), and traces "ui drop <icon> <slot>"
// with both paths. A filled slot, a dragged element without a Drag, or a drag whose screen is gone is
// ignored. Main thread only; runs inside the pointer dispatcher's calls.
class Drop : public engine::Component, public engine::DropHandler {
public:
    std::int32_t SlotPosition = 0; // position in its grid, set when the screen makes it
    std::string SlotName;          // label set in content; nothing reads it
    bool filled = false;           // whether the slot holds an icon
    SlotType currentSlotType = SlotType::Inventory;

    void onDrop(const engine::PointerEvent& event) override;

    // "Drop": SlotName, SlotPosition, currentSlotType.
    static void registerType();
};
