/*
 * Runs a calendar of daily claims, one button a day, with the count claimed and the day number of
 * the last claim kept in Prefs. onEnable loads and checks that pair, openDay derives the one
 * claimable day from it, and show enables that day's button; Claim advances the pair, saves it and
 * calls show again.
 */
#include "platform/calendar/DailyCalendar.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/device/WallClock.h"
#include "engine/prefs/Prefs.h"

#include <fmt/format.h>
#include <limits>
#include <optional>

namespace calendar {

namespace {
// The stored int, nothing when absent; a value of another type reads as `bad`.
std::optional<int> stored(const std::string& key, bool& bad) {
    if (!engine::Prefs::hasKey(key))
        return std::nullopt;
    constexpr int unlikely = std::numeric_limits<int>::min();
    const int value = engine::Prefs::getInt(key, unlikely);
    // The second read uses another default to tell a stored minimum int from a value that is no
    // int: only the latter's result changes with the default.
    if (value == unlikely && engine::Prefs::getInt(key, 0) != unlikely)
        bad = true;
    return value;
}

std::int64_t today() {
    return engine::WallClock::now().dayNumber();
}
} // namespace

void DailyCalendar::onEnable() {
    load();
    show();
}

void DailyCalendar::load() {
    bool bad = false;
    const auto claimed = stored(KeyPrefix + "Claimed", bad);
    const auto date = stored(KeyPrefix + "Date", bad);
    claimed_ = claimed.value_or(0);
    lastDate_ = date.value_or(-1);
    // The pair must agree: a count of 0 goes with a negative date, and a date after today is
    // refused.
    if (!bad && claimed_ >= 0 && std::size_t(claimed_) <= Days.size() && lastDate_ <= today() &&
        (claimed_ == 0) == (lastDate_ < 0))
        return;
    engine::Log::error(
        fmt::format("DailyCalendar: stored days claimed {} and date {} under \"{}\" do not fit "
                    "{} days; the calendar starts again",
                    claimed ? std::to_string(*claimed) : "none", date ? std::to_string(*date) : "none",
                    KeyPrefix, Days.size()));
    claimed_ = 0;
    lastDate_ = -1;
    engine::Prefs::setInt(KeyPrefix + "Claimed", 0);
    engine::Prefs::setInt(KeyPrefix + "Date", -1);
}

// With 3 of 7 days claimed this gives 4 on a later day, however many were skipped, and 0 on the
// day of the last claim. Once all 7 are claimed it stays 0.
int DailyCalendar::openDay() const {
    if (lastDate_ == today() || std::size_t(claimed_) >= Days.size())
        return 0;
    return claimed_ + 1;
}

void DailyCalendar::show() {
    const int open = openDay();
    for (std::size_t i = 0; i < Days.size(); ++i)
        if (engine::Button* button = Days[i].get())
            button->setInteractable(int(i) + 1 == open);
}

void DailyCalendar::Claim(int day) {
    // Day 0 needs its own test, since openDay returns 0 when nothing is open and would match it.
    if (day < 1 || day != openDay())
        return;
    claimed_ = day;
    lastDate_ = today();
    engine::Prefs::setInt(KeyPrefix + "Claimed", claimed_);
    engine::Prefs::setInt(KeyPrefix + "Date", int(lastDate_));
    engine::Prefs::flush();
    engine::Trace::record("calendar", fmt::format("claim {}", day));
    show();
}

void DailyCalendar::registerType() {
    engine::Registry::add<DailyCalendar>("DailyCalendar")
        .field("Days", &DailyCalendar::Days)
        .field("KeyPrefix", &DailyCalendar::KeyPrefix)
        .operation("Claim", &DailyCalendar::Claim);
}

void registerCalendar() {
    // The static local makes repeated calls register the type once.
    static const bool done = (DailyCalendar::registerType(), true);
    (void)done;
}

} // namespace calendar
