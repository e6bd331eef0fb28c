// Scenario files: every key and step checked as `stealth validate` and `stealth scenario` read them.
#include "engine/scenario/Scenario.h"
#include "tests/fuzz/FuzzRoot.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::freshRun("Scenarios/Fuzz.json", data, size);
    engine::ContentFaults faults;
    const auto settings = engine::Scenario::read(file, faults);
    // Settings and faults exclude each other: a scenario with even one fault must not be returned.
    fuzz::require(settings.has_value() == faults.empty(), "a scenario both read and faulty");
    if (!settings)
        return 0;
    fuzz::require(settings->frameTime >= engine::Scenario::minFrameTime &&
                      settings->frameTime <= engine::Scenario::maxFrameTime,
                  "a frame time out of its limits");
    for (const engine::Value& step : settings->steps) {
        // This check has to come first, as front() below needs a non-empty object and require()
        // aborts otherwise.
        fuzz::require(step.isObject() && !step.asObject().empty(), "a step that is no object");
        // The first key names the kind of step, so {"advance": 2} gives the kind "advance" and the
        // value 2, which must lie between 0 and maxAdvance.
        const auto& [kind, value] = step.asObject().front();
        if (kind == "advance")
            fuzz::require(std::isfinite(value.asNumber()) && value.asNumber() >= 0 &&
                              value.asNumber() <= engine::Scenario::maxAdvance,
                          "an advance out of its limits");
    }
    return 0;
}
