#pragma once

#include "platform/kit/ItemType.h"

#include <string>
#include <vector>

namespace kit {

// The kit's own inventory: the items the player stored, oldest first. Doors look their keys up here.
// Program state, emptied by a reset. Main thread only.
class KitInventory {
public:
    struct Item {
        std::string name; // the stored object's name
        ItemType type = ItemType::ITEM;
    };

    static const std::vector<Item>& items();
    static void add(std::string name, ItemType type);
    static bool has(ItemType type);
    // Removes the oldest item of this type; false when there is none.
    static bool remove(ItemType type);
};

} // namespace kit
