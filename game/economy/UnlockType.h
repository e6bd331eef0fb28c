#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The kind of button a ButtonUnlocker sits on.
enum class UnlockType : std::int32_t {
    None = 0,
    MiniLevelMode = 1,
};

// Member names in value order, as content writes them.
inline constexpr std::array<std::string_view, 2> UnlockTypeNames{"None", "MiniLevelMode"};
