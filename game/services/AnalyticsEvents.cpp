/*
 * Builds the analytics texts that carry a variable part from the constants of the class.
 */
#include "game/services/AnalyticsEvents.h"

#include <fmt/format.h>

std::string AnalyticsEvents::levelTask(int level, int task) {
    // fmt::runtime turns off the compile-time format check, so a placeholder in LevelTask that
    // does not fit the two ints throws at run time. Level 3 and task 2 give " Level3 Task is 2".
    return fmt::format(fmt::runtime(LevelTask), level, task);
}

std::string AnalyticsEvents::levelProgression(int levelID) {
    return fmt::format("{}{}", LevelProgression, levelID);
}

std::string AnalyticsEvents::eventTriggered(std::string_view text) {
    return fmt::format("{}{}", text, EventTriggered);
}
