/*
 * Names a mode by using its value as an index into ModesNames; values outside the table, such as 9
 * or -1, come back as decimal text.
 */
#include "game/flow/Modes.h"

std::string modeName(Modes mode) {
    const auto value = static_cast<std::int32_t>(mode);
    if (value >= 0 && std::size_t(value) < ModesNames.size())
        return std::string(ModesNames[std::size_t(value)]);
    return std::to_string(value);
}
