#pragma once

#include "engine/content/ContentFault.h"
#include "engine/core/Value.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A headless run: a scene (or a build index, or the game's first scene) and a timed list of steps. Steps run
// in order; "advance" runs frames, every other step acts at once at the current game time:
//   {"advance": 2.5}                                   run frames for 2.5 s of unscaled time [Limit: 0..3600]
//   {"call": "Path", "component": "Type", "operation": "Op", "argument": 3}
//   {"setActive": "Path", "active": false}
//   {"move": "Path", "to": [x, y, z]}                  at once
//   {"move": "Path", "to": [x, y, z], "speed": 2}      over the next frames, at 2 m/s [Limit: > 0, <= 1000]
// and the input steps of InputSteps.h. Other modules may add step kinds. Faults name the file and pointer.
// Every number is finite and within its limit; one out of bounds is a fault of the file or of its step.
class Scenario {
public:
    static constexpr double maxAdvance = 3600;    // [Units: s] one step; a longer run takes several
    static constexpr double minFrameTime = 0.001; // [Units: s]
    static constexpr double maxFrameTime = 1;     // [Units: s]
    static constexpr double maxSpeed = 1000;      // [Units: m/s] of a "move" step
    static constexpr int maxBuildIndex = 1000;

    struct Settings {
        std::string scene;              // a scene file under the content root
        std::optional<int> buildIndex;  // else this build index; neither: the game's first scene
        float frameTime = 1.0f / 60.0f; // [Units: s] [Limit: minFrameTime..maxFrameTime]
        std::optional<std::uint64_t> seed;
        std::vector<Value> steps;
        std::vector<std::pair<std::string, Value>> extras; // members read by added setting kinds
    };

    // A step handler returns an error message, or an empty string when the step ran.
    using StepHandler = std::function<std::string(const Value& step)>;
    // Registers the step kind whose object has the member `key`. Program wiring; not reset.
    static void addStepKind(std::string key, StepHandler handler);

    // A scenario-level member other modules read: `check` returns an error message for a bad value (at
    // reading), `apply` puts a good one in force before the scene loads. Program wiring; not reset.
    struct SettingKind {
        std::function<std::string(const Value& member)> check;
        std::function<void(const Value& member)> apply;
    };
    static void addSettingKind(std::string key, SettingKind kind);

    static std::optional<Settings> read(const std::filesystem::path& file, ContentFaults& faults);
    // Lets `stealth validate` check the scenario files under the content root's Scenarios/ folder.
    static void addContentChecker();
    // Loads the scene and runs every step; returns false (with error lines in the log) on a fault.
    static bool run(const Settings& settings);
    // Frames of the run in progress, for handlers that need them.
    static float frameTime();
};

} // namespace engine
