/*
 * Gives item kinds their names from one table, used both for trace text and for the registry.
 */
#include "platform/kit/ItemType.h"

#include "engine/core/Registry.h"

#include <array>

namespace kit {

namespace {
// Indexed by the enum's value, so the order must match ItemType: GOLDKEY is 2 and reads the third
// name.
constexpr std::array<std::string_view, 5> names{"SIMPLEKEY", "SILVERKEY", "GOLDKEY", "KEYCARD", "ITEM"};
}

std::string_view itemTypeName(ItemType type) {
    // A negative value becomes a huge index here, so it also yields "?".
    const auto i = std::size_t(type);
    return i < names.size() ? names[i] : std::string_view("?");
}

void registerItemTypeNames() {
    engine::Registry::enumeration<ItemType>({names.begin(), names.end()});
}

} // namespace kit
