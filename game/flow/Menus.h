#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Full-screen menus of the menu scene.
enum class Menus : std::int32_t {
    None = 0,
    MainMenu = 1,
    LevelSelection = 2,
    MissionSelection = 3,
    PlayerSelection = 4,
    ModeSelection = 5,
    MainStore = 6,
    InApp = 7,
    Dailyreward = 8,
};

// Member names in value order, as content writes them.
inline constexpr std::array<std::string_view, 9> MenusNames{
    "None",          "MainMenu",  "LevelSelection", "MissionSelection", "PlayerSelection",
    "ModeSelection", "MainStore", "InApp",          "Dailyreward"};
