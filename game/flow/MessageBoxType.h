#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Kind of message box request.
enum class MessageBoxType : std::int32_t {
    Quit = 0,
    Purchase = 1,
    NotEnoughCoins = 2,
    Reward = 3,
    GemsReward = 4,
    CashReward = 5,
    Message = 6,
};

// Member names in value order, as content writes them.
inline constexpr std::array<std::string_view, 7> MessageBoxTypeNames{
    "Quit", "Purchase", "NotEnoughCoins", "Reward", "GemsReward", "CashReward", "Message"};
