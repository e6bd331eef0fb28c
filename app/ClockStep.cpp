/*
 * Installs the "advanceClock" scenario step, which checks the hours, moves the wall clock on and
 * records the new time in the trace; the string it returns is the error, empty on success.
 */
#include "app/ClockStep.h"

#include "engine/core/Trace.h"
#include "engine/device/WallClock.h"
#include "engine/scenario/Scenario.h"

#include <fmt/format.h>

namespace app {

namespace {
constexpr double MaxHours = 8760; // a year
}

void addClockStep() {
    engine::Scenario::addStepKind("advanceClock", [](const engine::Value& step) -> std::string {
        const engine::Value* hours = step.member("advanceClock");
        // The range test is a negated positive, so that NaN, which fails both comparisons, is
        // refused too.
        if (!hours || !hours->isNumber() || !(hours->asNumber() >= 0 && hours->asNumber() <= MaxHours))
            return fmt::format("\"advanceClock\" takes hours from 0 to {}", MaxHours);
        engine::WallClock::advance(hours->asNumber());
        engine::Trace::record("clock", "now " + engine::WallClock::now().text());
        return {};
    });
}

} // namespace app
