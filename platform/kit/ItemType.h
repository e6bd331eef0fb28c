#pragma once

#include <string_view>

namespace kit {

// Kinds of item the kit's inventory holds; keys open the doors that name their kind. Content writes the
// member's name. Stored and passed as 32-bit ints, contiguous from 0.
enum class ItemType : int { SIMPLEKEY, SILVERKEY, GOLDKEY, KEYCARD, ITEM };

std::string_view itemTypeName(ItemType type);
// Makes content and trace lines read ItemType by member name. Idempotent.
void registerItemTypeNames();

} // namespace kit
