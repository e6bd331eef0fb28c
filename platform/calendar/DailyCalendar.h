#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <string>
#include <vector>

namespace calendar {

// The daily-rewards calendar: a screen of day buttons, Days[0] for day 1 onwards. Today's day is the
// number of days claimed + 1; only its button is interactable, and only when nothing was claimed on
// today's date of the wall clock; after the last day no button is. Claim(day) (bound after the day
// button's rewards) records a claim of today's day. Keys, ints, under KeyPrefix: "<prefix>Claimed" (days
// claimed) and "<prefix>Date" (the wall clock's day number of the last claim; -1 before the first). A stored
// value of another type or out of range (claimed below 0 or above the day count, a date after today) gives
// one error line and the calendar starts again from day 1. Trace (kind "calendar"): "claim <day>".
class DailyCalendar : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> Days;
    std::string KeyPrefix = "DailyCalendar/";

    // Records today's claim when `day` is today's day and nothing was claimed today; else nothing.
    void Claim(int day);
    // Today's day from 1, or 0 when today's claim is done or every day is claimed.
    int openDay() const;

    // "DailyCalendar": the fields above as content fields; Claim (int) as an operation.
    static void registerType();

protected:
    void onEnable() override;

private:
    void load();
    void show();

    std::int32_t claimed_ = 0;
    std::int64_t lastDate_ = -1; // no claim yet
};

// Registers the calendar's components. Idempotent.
void registerCalendar();

} // namespace calendar
