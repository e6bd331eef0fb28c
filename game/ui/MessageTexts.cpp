/*
 * Builds the two message texts that carry an amount, such as "You have earned 50 Coins".
 */
#include "game/ui/MessageTexts.h"

#include <fmt/format.h>

std::string MessageTexts::earnedCoins(int amount) {
    return fmt::format("You have earned {} Coins", amount);
}

std::string MessageTexts::earnedReward(int amount) {
    return fmt::format("You earned reward of : {}", amount);
}
