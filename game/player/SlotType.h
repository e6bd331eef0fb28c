#pragma once

#include <cstdint>

// The grid of an inventory-screen slot.
enum class SlotType : std::int32_t {
    Inventory = 0,
    Bag = 1,
};
