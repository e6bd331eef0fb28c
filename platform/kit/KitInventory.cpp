/*
 * Keeps the stored items in one file-level list behind static functions. New items go to the back
 * and searches start at the front, which makes the oldest match the one removed.
 */
#include "platform/kit/KitInventory.h"

#include "engine/core/Reset.h"

#include <algorithm>

namespace kit {

namespace {
std::vector<KitInventory::Item> stored;
// Registers the clearing during static initialisation; the comma expression then supplies the true
// that is stored.
const bool kitInventoryRegistered = (engine::Reset::add([] { stored.clear(); }), true);
} // namespace

const std::vector<KitInventory::Item>& KitInventory::items() {
    return stored;
}

void KitInventory::add(std::string name, ItemType type) {
    (void)kitInventoryRegistered;
    stored.push_back({std::move(name), type});
}

bool KitInventory::has(ItemType type) {
    return std::any_of(stored.begin(), stored.end(), [type](const Item& i) { return i.type == type; });
}

bool KitInventory::remove(ItemType type) {
    auto it = std::find_if(stored.begin(), stored.end(), [type](const Item& i) { return i.type == type; });
    if (it == stored.end())
        return false;
    // Keeps the order of the rest, but invalidates references and iterators into items() from this
    // point on.
    stored.erase(it);
    return true;
}

} // namespace kit
