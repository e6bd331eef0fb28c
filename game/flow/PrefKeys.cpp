/*
 * Builds the preference keys that vary by mode or object by appending the name, unaltered, to a
 * fixed prefix; nothing here touches the store.
 */
#include "game/flow/PrefKeys.h"

std::string PrefKeys::level(Modes mode) {
    return std::string(LevelPrefix) + modeName(mode);
}

std::string PrefKeys::dailyReward(std::string_view rewardName) {
    return std::string(DailyRewardPrefix).append(rewardName);
}

std::string PrefKeys::rewardTime(std::string_view rewardName) {
    return std::string(RewardTimePrefix).append(rewardName);
}

std::string PrefKeys::unlocChapter(std::string_view buttonName) {
    return std::string(UnlocChapterPrefix).append(buttonName);
}
