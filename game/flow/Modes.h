#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Game mode. The value is also the build index of the scene the mode loads (0: the menu scene);
// MainMenu doubles as "no mode".
enum class Modes : std::int32_t { MainMenu = 0, Story = 1, Quiz = 2, Cycle = 3, Fighting = 4, Dance = 5 };

// Member names in value order, as content writes them and as the saved progress keys spell them.
inline constexpr std::array<std::string_view, 6> ModesNames{"MainMenu", "Story",    "Quiz",
                                                            "Cycle",    "Fighting", "Dance"};

// The member name, or the decimal value for a value that names no member.
std::string modeName(Modes mode);
