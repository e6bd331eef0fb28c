#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Overlay panels, both in menus and in gameplay.
enum class Popups : std::int32_t {
    None = 0,
    Pause = 1,
    Settings = 2,
    LevelComplete = 3,
    LevelFail = 4,
    Rewards = 5,
    Inapp = 6,
    HUD = 7,
    Instruction = 8,
    Store = 9,
    Inventory = 10,
    Bag = 11,
    MissionComplete = 12,
    LevelRequirment = 13,
};

// Member names in value order, as content writes them.
inline constexpr std::array<std::string_view, 14> PopupsNames{
    "None", "Pause",       "Settings", "LevelComplete", "LevelFail", "Rewards",         "Inapp",
    "HUD",  "Instruction", "Store",    "Inventory",     "Bag",       "MissionComplete", "LevelRequirment"};
