#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The local date and time. A windowed run reads the system clock; a headless run (the default, and every
// test) starts from a set date-time and advances with unscaled game time, plus whatever advance() adds, so
// a run shows the same dates every time. The start is traced once per reset, at the first read, as
// "clock start <YYYY-MM-DDTHH:MM:SS>" (kind "clock").
class WallClock {
public:
    struct DateTime {
        int year = 2026;
        int month = 1; // [Range: 1..12]
        int day = 1;   // [Range: 1..31]
        int hour = 9;  // [Range: 0..23]
        int minute = 0;
        int second = 0;
        // "YYYY-MM-DDTHH:MM:SS"
        std::string text() const;
        // The calendar date as days since 1970-01-01 (negative before it).
        std::int64_t dayNumber() const;
    };

    static constexpr std::string_view DefaultStart = "2026-01-01T09:00:00";

    // Reads "YYYY-MM-DDTHH:MM:SS" (a valid date from year 1970 to 9999); nothing for any other text.
    static std::optional<DateTime> parse(std::string_view text);

    static DateTime now();
    // Headless start (kept across resets until set again; the default is DefaultStart).
    static void setStart(const DateTime& start);
    // Moves the headless clock on by `hours` [Limit: >= 0].
    static void advance(double hours);
    // Reads the system's local time instead (windowed runs).
    static void useSystem(bool system);
};

} // namespace engine
