/*
 * Produces date-times either from the system's local time or by adding elapsed unscaled game
 * seconds to a set start. For the latter, now() turns the start's date into a day number, carries
 * whole days out of the seconds and converts back, so month ends and leap years need no cases of
 * their own. The advanced seconds and the trace flag are cleared by a reset; the start and the
 * system switch are held apart from them and survive it.
 */
#include "engine/device/WallClock.h"

#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <fmt/format.h>

namespace engine {

namespace {
struct WallClockState {
    double advanced = 0; // [Units: s]
    bool traced = false;
};
WallClockState& wallClockState() {
    static WallClockState s;
    return s;
}
// The unchecked dereference relies on DefaultStart being text that parse() accepts.
WallClock::DateTime& start() {
    static WallClock::DateTime s = *WallClock::parse(WallClock::DefaultStart);
    return s;
}
bool& system() {
    static bool s = false;
    return s;
}
const bool wallClockRegistered = (Reset::add([] { wallClockState() = WallClockState{}; }), true);

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last. For
    // 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 gives day 0.
    y -= m <= 2;
    // Subtracting 399 makes a negative year round down instead of towards zero: -1 falls in era -1
    // with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months here run from March as 0, so mp 10 is January; the lines below map it back and add
    // the year taken off for January and February.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

// Succeeds only when the conversion uses up exactly `length` characters, so "1x" fails. The span
// must lie inside the text; parse() checks the size first.
bool number(std::string_view text, std::size_t at, std::size_t length, int& out) {
    const char* first = text.data() + at;
    const char* last = first + length;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}
} // namespace

std::string WallClock::DateTime::text() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::int64_t WallClock::DateTime::dayNumber() const {
    return daysFromCivil(year, unsigned(month), unsigned(day));
}

std::optional<WallClock::DateTime> WallClock::parse(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!number(text, 0, 4, t.year) || !number(text, 5, 2, t.month) || !number(text, 8, 2, t.day) ||
        !number(text, 11, 2, t.hour) || !number(text, 14, 2, t.minute) || !number(text, 17, 2, t.second))
        return std::nullopt;
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    // Round trip that catches days past the month's end: 2026-02-30 comes back as 2026-03-02,
    // differs, and is refused.
    civilFromDays(t.dayNumber(), y, m, d);
    if (y != t.year || m != t.month || d != t.day)
        return std::nullopt;
    return t;
}

WallClock::DateTime WallClock::now() {
    (void)wallClockRegistered;
    WallClockState& s = wallClockState();
    if (system()) {
        const std::time_t raw = std::time(nullptr);
        std::tm local{};
        localtime_r(&raw, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
    }
    if (!s.traced) {
        s.traced = true;
        Trace::record("clock", "start " + start().text());
    }
    const DateTime& from = start();
    // A start at 09:00:00 is 32400 s; 55800 s later the sum is 88200, which is one day and 1800 s,
    // so the next day at 00:30:00.
    const auto seconds = std::int64_t(std::floor(Time::unscaledTime() + s.advanced)) + from.hour * 3600 +
                         from.minute * 60 + from.second;
    const std::int64_t days = from.dayNumber() + seconds / 86400;
    const std::int64_t inDay = seconds % 86400;
    DateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = int(inDay / 3600);
    t.minute = int(inDay / 60 % 60);
    t.second = int(inDay % 60);
    return t;
}

void WallClock::setStart(const DateTime& from) {
    start() = from;
}

void WallClock::advance(double hours) {
    // NaN fails the comparison and infinity the second test; either would otherwise stay in the
    // sum until a reset.
    if (hours > 0 && std::isfinite(hours))
        wallClockState().advanced += hours * 3600;
}

void WallClock::useSystem(bool on) {
    system() = on;
}

} // namespace engine
