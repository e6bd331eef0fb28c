/*
 * Opens a three-day reward screen repeatedly while moving the wall clock, and checks which button
 * can be pressed. Progress lives in the stored preferences, a claim count and a date, and opening
 * the screen works out from them which day is claimable. Stored values that make no sense must log
 * one error and start the calendar over.
 */
#include "platform/calendar/DailyCalendar.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/WallClock.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::World;

class DailyCalendarTest : public testing::Test {
protected:
    engine::Entity& screen = World::get().createEntity("Dailyreward");
    std::vector<engine::Button*> days;

    DailyCalendarTest() {
        calendar::registerCalendar();
        screen.setActive(false);
        for (int d = 1; d <= 3; ++d)
            days.push_back(&World::get()
                                .createEntity("Day" + std::to_string(d), &screen)
                                .addComponent<engine::Button>());
    }

    // Switching the screen off and on makes each call a fresh opening. On the first call the
    // component is added while the screen is inactive, so its Days are filled before it is
    // enabled. Later calls return the same component, so a reference kept from the first stays
    // usable.
    calendar::DailyCalendar& open() {
        screen.setActive(false);
        auto* c = screen.getComponent<calendar::DailyCalendar>();
        if (!c) {
            c = &screen.addComponent<calendar::DailyCalendar>();
            for (engine::Button* b : days)
                c->Days.emplace_back(b);
        }
        screen.setActive(true);
        return *c;
    }
    std::vector<bool> interactable() const {
        std::vector<bool> out;
        for (const engine::Button* b : days)
            out.push_back(b->interactable());
        return out;
    }
};

TEST_F(DailyCalendarTest, OneClaimPerDateInOrderAndNothingAfterTheLastDay) {
    calendar::DailyCalendar& c = open();
    EXPECT_EQ(interactable(), (std::vector<bool>{true, false, false}));
    c.Claim(2); // not today's day
    EXPECT_FALSE(engine::Prefs::hasKey("DailyCalendar/Claimed"));
    c.Claim(1);
    EXPECT_EQ(interactable(), (std::vector<bool>{false, false, false}));
    // 0 means that no day can be claimed now.
    EXPECT_EQ(c.openDay(), 0);
    c.Claim(2); // the same date
    EXPECT_EQ(engine::Prefs::getInt("DailyCalendar/Claimed"), 1);

    // The clock starts at 09:00, so 14 hours lead to 23:00 and two more to 01:00. Day 2 opens
    // then, 16 hours after the first claim: the change of date counts, not a full 24 hours.
    engine::WallClock::advance(14); // 23:00, still the first date
    open();
    EXPECT_EQ(c.openDay(), 0);
    engine::WallClock::advance(2); // past midnight
    open();
    EXPECT_EQ(interactable(), (std::vector<bool>{false, true, false}));
    c.Claim(2);
    engine::WallClock::advance(24);
    open();
    c.Claim(3);
    engine::WallClock::advance(24);
    open();
    EXPECT_EQ(c.openDay(), 0);
    EXPECT_EQ(interactable(), (std::vector<bool>{false, false, false}));
    // Five claims were tried; the two refused ones leave no trace row.
    EXPECT_EQ(engine::Trace::find("calendar", "claim").size(), 3u);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(DailyCalendarTest, ACorruptKeyStartsTheCalendarAgain) {
    struct Case {
        const char* name;
        void (*store)();
    };
    const Case cases[] = {
        {"text", [] { engine::Prefs::setString("DailyCalendar/Claimed", "two"); }},
        {"too many", [] { engine::Prefs::setInt("DailyCalendar/Claimed", 9); }},
        {"negative", [] { engine::Prefs::setInt("DailyCalendar/Claimed", -1); }},
        {"future date",
         [] {
             // One claim is a valid count, so the date five days ahead is what makes this case
             // corrupt.
             engine::Prefs::setInt("DailyCalendar/Claimed", 1);
             engine::Prefs::setInt("DailyCalendar/Date", int(engine::WallClock::now().dayNumber() + 5));
         }},
        {"claims without a date", [] { engine::Prefs::setInt("DailyCalendar/Claimed", 2); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Removes the date left by the case before. The last case relies on it, since it stores
        // claims and no date of its own.
        engine::Prefs::setInt("DailyCalendar/Date", -1);
        k.store();
        // The log grows from case to case, so each one is measured against the count just before
        // its opening.
        const std::size_t errors = engine::Log::errorCount();
        calendar::DailyCalendar& c = open();
        EXPECT_EQ(engine::Log::errorCount(), errors + 1);
        EXPECT_EQ(c.openDay(), 1);
        EXPECT_EQ(engine::Prefs::getInt("DailyCalendar/Claimed"), 0);
        EXPECT_EQ(interactable(), (std::vector<bool>{true, false, false}));
    }
}

} // namespace
